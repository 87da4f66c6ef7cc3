#!/usr/bin/env python3
"""Builds the format 5 known-answer containers with sbk_reference.py
(hashlib.scrypt, hmac and the cryptography package), independently of
Sealbrook's code. Run it from anywhere; it rewrites the files beside it.
The plain inputs come from make_legacy.sh."""

import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sbk_reference as ref  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
signature = b"Sealbrook 2.4 By admin@example.org"

with open(os.path.join(here, "plain_1000.bin"), "rb") as f:
    plain_1000 = f.read()

# Two containers of one job (same salt and cost), cost 10 so that tests stay
# fast; the Korean password is hashed as its UTF-8 bytes.
salt = bytes.fromhex("c0ffee00deadbeef0123456789abcdef")
vectors = [
    ("v5_empty.sbk", "correct horse battery staple", salt, bytes.fromhex("000102030405060708090a0b0c0d0e0f"),
     b"00112233445566778899AABBCC", b""),
    ("v5_1000.sbk", "correct horse battery staple", salt, bytes.fromhex("fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0"),
     b"DDEEFF00112233445566778899", plain_1000),
    ("v5_ko_1000.sbk", "비밀번호 password", bytes.fromhex("00112233445566778899aabbccddeeff"),
     bytes.fromhex("1f2e3d4c5b6a79880123456789abcdef"), b"0A0B0C0D0E0F10111213141516", plain_1000),
]
for name, password, salt_bytes, iv, container_id, plain in vectors:
    data = ref.format5_container(password.encode("utf-8"), salt_bytes, iv, 10, signature, container_id, plain)
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
    print(name, len(data), "bytes")
