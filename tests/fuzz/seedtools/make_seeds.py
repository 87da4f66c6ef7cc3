#!/usr/bin/env python3
"""Writes the fuzz seeds that come from the project's test data:
containers (the known-answer vectors and a few more made by the same
independent reference, sbk_reference.py), the hand-written PE listing,
and the text inputs. Run by make_seeds.sh."""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
fuzz = os.path.dirname(here)
tests = os.path.dirname(fuzz)
vectors = os.path.join(tests, "engine", "vectors")
sys.path.insert(0, vectors)
import sbk_reference as ref  # noqa: E402

seeds = os.path.join(fuzz, "seeds")


def write(target, name, data):
    folder = os.path.join(seeds, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- containers: one byte that picks the password (fuzz_container.cpp), then the container
PASSWORDS = {
    0: ("correct horse battery staple", b"correct horse battery staple"),
    1: ("비밀번호", "비밀번호".encode("cp949")),
    2: ("비밀번호 password", b"???? password"),
    3: ("", b""),
    4: ("x" * 300, None),
}
for name, selector in [("legacy_empty.sbk", 0), ("legacy_1000.sbk", 0), ("legacy_ko_949.sbk", 1),
                       ("v5_empty.sbk", 0), ("v5_1000.sbk", 0), ("v5_ko_1000.sbk", 2)]:
    with open(os.path.join(vectors, name), "rb") as f:
        write("container", "vector-" + name, bytes([selector]) + f.read())

signature = b"Sealbrook 2.4 By admin@example.org"
container_id = b"0123456789ABCDEF0123456789"
salt = bytes.fromhex("5a17b00c0ffee0ddba11ab1ec0ded00d")
iv = bytes.fromhex("00112233445566778899aabbccddeeff")


def plain(size):
    return bytes((i * 7 + 3) & 0xFF for i in range(size))


# Chunk edges: N = 16, 512 (one whole chunk), 528 (a chunk and a block).
for size in (1, 496, 512):
    write("container", "legacy-%d" % size,
          bytes([0]) + ref.legacy_container(PASSWORDS[0][1], salt, iv, signature, container_id, plain(size)))
    write("container", "v5-%d" % size,
          bytes([0]) + ref.format5_container(PASSWORDS[0][0].encode(), salt, iv, 10, signature, container_id,
                                             plain(size)))
# Version byte 0x13 reads as 3; the empty password; a password only format 5 can take.
write("container", "legacy-version-13",
      bytes([0]) + ref.legacy_container(PASSWORDS[0][1], salt, iv, signature, container_id, plain(20), 0x13))
write("container", "legacy-empty-password",
      bytes([3]) + ref.legacy_container(b"", salt, iv, signature, container_id, plain(40)))
write("container", "v5-empty-password",
      bytes([3]) + ref.format5_container(b"", salt, iv, 10, signature, container_id, plain(40)))
write("container", "v5-long-password",
      bytes([4]) + ref.format5_container(PASSWORDS[4][0].encode(), salt, iv, 10, signature, container_id, plain(40)))

# One job, several containers (fuzz_container.cpp's separator): two of one
# encryption job (one salt: the keys are derived once), legacy between
# format 5, and a refused container between two of the same salt.
NEXT = b"#SBK-NEXT#"


def vector(name):
    with open(os.path.join(vectors, name), "rb") as f:
        return f.read()


write("container", "job-v5-same-salt", bytes([0]) + vector("v5_empty.sbk") + NEXT + vector("v5_1000.sbk"))
write("container", "job-mixed",
      bytes([0]) + vector("legacy_empty.sbk") + NEXT + vector("v5_1000.sbk") + NEXT + vector("legacy_1000.sbk"))
v5_small = ref.format5_container(PASSWORDS[0][0].encode(), salt, iv, 10, signature, container_id, plain(40))
refused = v5_small[:4] + b"\x02" + v5_small[5:]
write("container", "job-refused-between", bytes([0]) + v5_small + NEXT + refused + NEXT + v5_small)
# Selector 5: the first password, with the plain files already there (replaced on success, kept on failure).
write("container", "replace-job", bytes([5]) + vector("legacy_1000.sbk") + NEXT + refused + NEXT + v5_small)

# Format 6: the known answers, chunk edges (a whole chunk; a chunk and one
# byte), the empty password, one job's containers (one salt, own fileSalts),
# the first chunk alone (not flagged last), another chunk size, and a
# container of the same job cut into by another's chunk.
for name, selector in [("v6_0.sbk", 0), ("v6_1.sbk", 0), ("v6_ko_1000.sbk", 2)]:
    write("container", "vector-" + name, bytes([selector]) + vector(name))
file_salt = bytes.fromhex("f11e5a17f11e5a17f11e5a17f11e5a17")
other_salt = bytes.fromhex("0f11e5a17f11e5a17f11e5a17f11e5a1")


def v6(password, size, fs=file_salt):
    return ref.format6_container(password.encode(), salt, fs, 10, signature, container_id, plain(size))


for size in (1, 1000, 65536, 65537):
    write("container", "v6-%d" % size, bytes([0]) + v6(PASSWORDS[0][0], size))
write("container", "v6-empty-password", bytes([3]) + v6("", 40))
write("container", "job-v6-same-salt",
      bytes([0]) + vector("v6_0.sbk") + NEXT + vector("v6_65535.sbk")[:1179] + NEXT + vector("v6_1.sbk"))
two = v6(PASSWORDS[0][0], 65537)
write("container", "v6-first-chunk-only", bytes([0]) + two[:163 + 65536 + 16])
write("container", "v6-chunk-shift-17", bytes([0]) + two[:6] + b"\x11" + two[7:])
other = v6(PASSWORDS[0][0], 65537, other_salt)
write("container", "job-v6-chunk-from-another",
      bytes([0]) + two[:163] + other[163:163 + 65552] + two[163 + 65552:] + NEXT + two)

# --- PE: the hand-written listing of the platform tests
def hex_listing(path):
    data = bytearray()
    with open(path) as f:
        for line in f:
            for word in line.split("#", 1)[0].split():
                if word.endswith(":"):
                    assert int(word[:-1], 16) == len(data), word
                else:
                    data.append(int(word, 16))
    return bytes(data)


write("peversion", "hand-7.300.65535.1",
      hex_listing(os.path.join(tests, "update", "data", "version-7.300.65535.1.hex")))

# --- the update version text
for name, text in [("version-and-address", b"2413|https://www.example.org/download"),
                   ("more-fields", b"2413|https://x.example/|more|fields"),
                   ("three-characters", b"241|u"),
                   ("korean", "한국어|u".encode()),
                   ("blanks-sign", b" \t-2147483649|u"),
                   ("zero-byte", b"2413|u\0tail"),
                   ("long", b"2413|" + b"a" * 520)]:
    write("remoteversion", name, text)

# --- the banner flag
for name, text in [("on", b"1"), ("off", b"0"), ("zero-byte", b"1\0x"), ("line-end", b"1\r\n"),
                   ("bom", b"\xef\xbb\xbf1")]:
    write("bannerflag", name, text)

# --- command lines: arguments separated by zero bytes
for name, args in [("encrypt-file", ["SealbrookEx", "-e", "a.txt"]),
                   ("decrypt-folder", ["SealbrookEx", "-d", "folder", "missing"]),
                   ("first-missing", ["SealbrookEx", "-x", "missing", "a.txt"]),
                   ("upper-case", ["SealbrookEx", "-E", "a.txt"]),
                   ("longer-switch", ["SealbrookEx", "-dx", "folder/b.sbk"]),
                   ("switch-only", ["SealbrookEx", "-m"]),
                   ("program-only", ["SealbrookEx"]),
                   ("links", ["SealbrookEx", "-e", "link", "dangling", "fifo"]),
                   ("dangling", ["SealbrookEx", "-e", "dangling"]),
                   ("absolute", ["SealbrookEx", "-m", "/dev/null", "-e"])]:
    write("commandline", name, b"\0".join(a.encode() for a in args))
