#!/usr/bin/env python3
"""Builds the format 6 known-answer containers with sbk_reference.py
(hashlib.scrypt, HKDF and AES-GCM from the cryptography package),
independently of Sealbrook's code. All of them belong to one job: one
password, one salt, cost 10 (so that tests stay fast); each has its own
fileSalt and identifier, all fixed so that the bytes are reproducible.

  make_v6.py                 rewrites the committed containers beside it and
                             v6_vectors.sha256 (which also records the large one)
  make_v6.py --large DIR     writes the large container and its plain into DIR
  make_v6.py --plain N FILE  writes the plain of N bytes into FILE

The plain of N bytes is not stored: byte i is bits 24..31 of
(i * 2654435761) mod 2^32, in C++
    std::uint8_t(std::uint32_t(i) * 2654435761u >> 24)
so every 64 KiB chunk of it differs from every other."""

import hashlib
import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sbk_reference as ref  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SIGNATURE = b"Sealbrook 2.4 By admin@example.org"
PASSWORD = "correct horse battery staple"
KOREAN_PASSWORD = "비밀번호 password"
SALT = bytes.fromhex("5eab1e06c0ffee0612345678deadbe06")
COST = 10
LARGE_SIZE = 3 * 1024 * 1024 + 12345          # 48 full chunks and a tail of 12,345 bytes
SUMS = "v6_vectors.sha256"

# (file, password, plain size, fileSalt, containerId)
VECTORS = [
    ("v6_0.sbk", PASSWORD, 0, "f5000000000000000000000000000001", b"60000000000000000000000001"),
    ("v6_1.sbk", PASSWORD, 1, "f5000000000000000000000000000002", b"60000000000000000000000002"),
    ("v6_65535.sbk", PASSWORD, 65535, "f5000000000000000000000000000003", b"60000000000000000000000003"),
    ("v6_65536.sbk", PASSWORD, 65536, "f5000000000000000000000000000004", b"60000000000000000000000004"),
    ("v6_65537.sbk", PASSWORD, 65537, "f5000000000000000000000000000005", b"60000000000000000000000005"),
    ("v6_131072.sbk", PASSWORD, 131072, "f5000000000000000000000000000006", b"60000000000000000000000006"),
    ("v6_ko_1000.sbk", KOREAN_PASSWORD, 1000, "f5000000000000000000000000000007", b"60000000000000000000000007"),
]
LARGE = ("v6_%d.sbk" % LARGE_SIZE, PASSWORD, LARGE_SIZE, "f5000000000000000000000000000008",
         b"60000000000000000000000008")


def pattern(n):
    return bytes((i * 2654435761 & 0xFFFFFFFF) >> 24 for i in range(n))


def container(vector, plain=None):
    _, password, size, file_salt, container_id = vector
    return ref.format6_container(password.encode("utf-8"), SALT, bytes.fromhex(file_salt), COST, SIGNATURE,
                                 container_id, pattern(size) if plain is None else plain)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) == 3 and argv[1] == "--large":
        plain = pattern(LARGE_SIZE)
        write(os.path.join(argv[2], LARGE[0]), container(LARGE, plain))
        write(os.path.join(argv[2], "plain_v6_%d.bin" % LARGE_SIZE), plain)
        return 0
    if len(argv) == 4 and argv[1] == "--plain":
        write(argv[3], pattern(int(argv[2])))
        return 0
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    sums = []
    for vector in VECTORS + [LARGE]:
        data = container(vector)
        if vector is not LARGE:
            write(os.path.join(HERE, vector[0]), data)
        sums.append("%s  %s\n" % (hashlib.sha256(data).hexdigest(), vector[0]))
        print(vector[0], len(data), "bytes")
    with open(os.path.join(HERE, SUMS), "w") as f:
        f.writelines(sums)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
