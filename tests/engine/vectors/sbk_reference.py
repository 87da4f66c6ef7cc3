"""Independent reference of the .sbk container formats, built only from
Python's hashlib/hmac and the `cryptography` package (python3-cryptography).
Used to make the format 5 known-answer containers and to check containers
that Sealbrook wrote, field by field."""

import hashlib
import hmac

from cryptography.hazmat.primitives import hashes, padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

HKDF_INFO = b"Sealbrook container 5"

# (name, offset, length) of the fields before the ciphertext.
FIELDS = [
    ("fixed bytes", 0, 7),
    ("signature", 7, 34),
    ("containerId", 41, 26),
    ("iv", 67, 16),
    ("salt", 83, 16),
    ("passwordCheck", 99, 64),
]


def aes_cbc_pkcs7(key, iv, data):
    padder = padding.PKCS7(128).padder()
    padded = padder.update(data) + padder.finalize()
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return encryptor.update(padded) + encryptor.finalize()


def format5_keys(password_utf8, salt, cost):
    master = hashlib.scrypt(password_utf8, salt=salt, n=1 << cost, r=8, p=1, dklen=32,
                            maxmem=256 * 1024 * 1024 + 1024 * 1024 * 2)
    okm = HKDF(algorithm=hashes.SHA256(), length=128, salt=None, info=HKDF_INFO).derive(master)
    return okm[0:32], okm[32:64], okm[64:128]


def legacy_container(password_bytes, salt, iv, signature, container_id, plain, version=0x02):
    check = hashlib.sha512(password_bytes + salt).digest()
    key = check[:32]
    header = b"SBK" + bytes([version, 0x04, 0x01, 0x02]) + signature + container_id + iv + salt + check
    ciphertext = aes_cbc_pkcs7(key, iv, plain) if plain else b""
    digest_block = aes_cbc_pkcs7(key, iv, hashlib.sha1(plain).digest())
    return header + ciphertext + digest_block


def format5_container(password_utf8, salt, iv, cost, signature, container_id, plain):
    enc_key, mac_key, check = format5_keys(password_utf8, salt, cost)
    header = b"SBK" + bytes([0x05, 0x01, cost, 0x02]) + signature + container_id + iv + salt + check
    ciphertext = aes_cbc_pkcs7(enc_key, iv, plain) if plain else b""
    tag = hmac.new(mac_key, header + ciphertext, hashlib.sha256).digest()
    return header + ciphertext + tag


def rebuild(container, password_utf8, plain, codepage=None):
    """The container that the reference writes for the same password, plain
    bytes and the random fields (iv, salt, identifier, signature, cost) found
    in `container`."""
    signature = container[7:41]
    container_id = container[41:67]
    iv = container[67:83]
    salt = container[83:99]
    if container[3] == 0x05:
        return format5_container(password_utf8, salt, iv, container[5], signature, container_id, plain)
    password_bytes = password_utf8.decode("utf-8").encode("cp%d" % codepage, errors="replace")
    return legacy_container(password_bytes, salt, iv, signature, container_id, plain, container[3])
