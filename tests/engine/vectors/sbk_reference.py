"""Independent reference of the .sbk container formats, built only from
Python's hashlib/hmac and the `cryptography` package (python3-cryptography).
Used to make the format 5 and 6 known-answer containers, to check containers
that Sealbrook wrote, field by field, and to read format 6 containers with
the codes a reader must give.

Command line (CONTAINER PASSWORD PLAIN in this order, as verify_container.py):
  sbk_reference.py write [options] CONTAINER PASSWORD PLAIN
      --format 2|5|6     container format (default 6)
      --cost N           log2 of scrypt's N, formats 5 and 6 (default 18)
      --salt HEX         16 bytes, the job's salt (default random)
      --file-salt HEX    16 bytes, format 6 fileSalt (default random)
      --iv HEX           16 bytes, legacy and format 5 iv (default random)
      --id TEXT          26 characters, containerId (default random hexadecimal)
      --signature TEXT   34 characters (default "Sealbrook 2.4 By admin@example.org")
      --codepage N       legacy only: code page of the password bytes (default 1252)
  sbk_reference.py read CONTAINER PASSWORD PLAIN
      Reads a format 6 container and writes PLAIN only when every chunk has
      passed. Prints the result code on one line (0 when the container is
      sound). Exit status 0 when sound, 1 for a refused container, 2 on a
      usage error or when the container is legacy or format 5 (which this
      reader leaves to verify_container.py).
The password is given as UTF-8 text."""

import hashlib
import hmac
import os
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes, padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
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
    iv = container[67:83]  # fileSalt in format 6
    salt = container[83:99]
    if container[3] == 0x05:
        return format5_container(password_utf8, salt, iv, container[5], signature, container_id, plain)
    if container[3] == 0x06:
        return format6_container(password_utf8, salt, iv, container[5], signature, container_id, plain)
    password_bytes = password_utf8.decode("utf-8").encode("cp%d" % codepage, errors="replace")
    return legacy_container(password_bytes, salt, iv, signature, container_id, plain, container[3])


# Format 6: scrypt, then per container a file key from fileSalt; the plain
# file in chunks of 65,536 bytes, each sealed with AES-256-GCM, the header as
# associated data, the chunk index and a last-chunk flag as the nonce.

V6_HEADER_SIZE = 163
V6_TAG_SIZE = 16
V6_KDF_SCRYPT = 1
V6_COST_WRITTEN = 18
V6_COST_MIN = 10
V6_COST_MAX = 20
V6_CHUNK_LOG2 = 16
V6_CHUNK = 1 << V6_CHUNK_LOG2
V6_CHECK_INFO = b"Sealbrook container 6 check"
V6_KEY_INFO = b"Sealbrook container 6 key"

V6_FIELDS = [
    ("fixed bytes", 0, 7),
    ("signature", 7, 34),
    ("containerId", 41, 26),
    ("fileSalt", 67, 16),
    ("salt", 83, 16),
    ("passwordCheck", 99, 64),
]

# The codes a reader gives; the names say when.
SOUND = 0
SHORT_HEADER = 3004
NOT_A_CONTAINER = 3005
UNSUPPORTED_VERSION = 3006
BAD_LAYOUT = 3025
PASSWORD_MISMATCH = 1017
DAMAGED = 1018


def format6_master(password_utf8, salt, cost):
    n = 1 << cost
    # scrypt needs 128 * r * N bytes; cost 20 is 1 GiB, more than
    # hashlib's default limit.
    return hashlib.scrypt(password_utf8, salt=salt, n=n, r=8, p=1, dklen=32,
                          maxmem=2 * 128 * 8 * n + 16 * 1024 * 1024)


def format6_check(master):
    return HKDF(algorithm=hashes.SHA256(), length=64, salt=None, info=V6_CHECK_INFO).derive(master)


def format6_file_key(master, file_salt):
    return HKDF(algorithm=hashes.SHA256(), length=32, salt=file_salt, info=V6_KEY_INFO).derive(master)


def format6_header(signature, container_id, file_salt, salt, check, cost):
    header = (b"SBK" + bytes([0x06, V6_KDF_SCRYPT, cost, V6_CHUNK_LOG2]) + signature + container_id
              + file_salt + salt + check)
    if len(header) != V6_HEADER_SIZE:
        raise ValueError("format 6 header of %d bytes" % len(header))
    return header


def format6_nonce(index, last):
    return index.to_bytes(11, "big") + (b"\x01" if last else b"\x00")


def format6_split(plain):
    """The plain chunks: one (empty) for an empty file, else full chunks and
    a shorter last one when the size is not a multiple of the chunk size."""
    if not plain:
        return [b""]
    return [plain[i:i + V6_CHUNK] for i in range(0, len(plain), V6_CHUNK)]


def format6_seal(file_key, header, chunks):
    aead = AESGCM(file_key)
    last = len(chunks) - 1
    return b"".join(aead.encrypt(format6_nonce(i, i == last), c, header) for i, c in enumerate(chunks))


def format6_container(password_utf8, salt, file_salt, cost, signature, container_id, plain):
    master = format6_master(password_utf8, salt, cost)
    header = format6_header(signature, container_id, file_salt, salt, format6_check(master), cost)
    return header + format6_seal(format6_file_key(master, file_salt), header, format6_split(plain))


def format6_size(plain_size):
    chunks = 1 if plain_size == 0 else -(-plain_size // V6_CHUNK)
    return V6_HEADER_SIZE + plain_size + V6_TAG_SIZE * chunks


def format6_layout(container_size):
    """(offset, plain length) of every sealed chunk as the writer places
    them for a container of this size, or None when no writer makes it."""
    body = container_size - V6_HEADER_SIZE
    if body < V6_TAG_SIZE:
        return None
    sealed = V6_CHUNK + V6_TAG_SIZE
    full, rest = divmod(body, sealed)
    if 0 < rest < V6_TAG_SIZE:
        return None                     # a last chunk too short for its tag
    if rest == V6_TAG_SIZE and full > 0:
        return None                     # an empty last chunk after others
    lengths = [V6_CHUNK] * full + ([rest - V6_TAG_SIZE] if rest else [])
    layout, offset = [], V6_HEADER_SIZE
    for n in lengths:
        layout.append((offset, n))
        offset += n + V6_TAG_SIZE
    return layout


def format6_fields(container_size):
    """V6_FIELDS and then each chunk's ciphertext and tag, for a container of
    this size as the writer makes it."""
    fields = list(V6_FIELDS)
    for i, (offset, n) in enumerate(format6_layout(container_size) or []):
        fields.append(("chunk %d ciphertext" % i, offset, n))
        fields.append(("chunk %d tag" % i, offset + n, V6_TAG_SIZE))
    return fields


def fixed_bytes_code(container):
    """What the first seven bytes decide: a code, SOUND for a format 6
    container that may be read on, None for legacy and format 5."""
    if len(container) < 7:
        return SHORT_HEADER
    if container[0:3] != b"SBK":
        return NOT_A_CONTAINER
    version = container[3]
    if (version & 0x0F) in (0x02, 0x03) or version == 0x05:
        return None
    if version != 0x06:
        return UNSUPPORTED_VERSION
    # Checked before the size and before scrypt spends its memory.
    if (container[4] != V6_KDF_SCRYPT or not V6_COST_MIN <= container[5] <= V6_COST_MAX
            or container[6] != V6_CHUNK_LOG2):
        return UNSUPPORTED_VERSION
    return SOUND


def read_container(container, password_utf8):
    """(code, plain): the code a reader gives for these container bytes and
    the password, and the plain bytes, which exist only when the code is
    SOUND. Legacy and format 5 containers give (None, None)."""
    code = fixed_bytes_code(container)
    if code != SOUND:
        return code, None
    layout = format6_layout(len(container))
    if layout is None:
        return BAD_LAYOUT, None
    header = container[:V6_HEADER_SIZE]
    file_salt, salt, stored_check = header[67:83], header[83:99], header[99:163]
    master = format6_master(password_utf8, salt, container[5])
    if not hmac.compare_digest(format6_check(master), stored_check):
        return PASSWORD_MISMATCH, None
    aead = AESGCM(format6_file_key(master, file_salt))
    plain = []
    last = len(layout) - 1
    for i, (offset, n) in enumerate(layout):
        try:
            plain.append(aead.decrypt(format6_nonce(i, i == last), container[offset:offset + n + V6_TAG_SIZE],
                                      header))
        except InvalidTag:
            return DAMAGED, None
    return SOUND, b"".join(plain)


def _random_id():
    return os.urandom(13).hex().upper().encode("ascii")


def _hex16(text):
    value = bytes.fromhex(text)
    if len(value) != 16:
        raise ValueError("expected 16 bytes of hexadecimal, got %d" % len(value))
    return value


def write_container(options, password_utf8, plain):
    """The container that `write` makes; options as parsed by main."""
    signature = options.signature.encode("ascii")
    container_id = options.id.encode("ascii") if options.id is not None else _random_id()
    if len(signature) != 34 or len(container_id) != 26:
        raise ValueError("the signature takes 34 characters and the identifier 26")
    salt = _hex16(options.salt) if options.salt else os.urandom(16)
    if options.format == 6:
        file_salt = _hex16(options.file_salt) if options.file_salt else os.urandom(16)
        if not V6_COST_MIN <= options.cost <= V6_COST_MAX:
            raise ValueError("format 6 takes a cost of %d to %d" % (V6_COST_MIN, V6_COST_MAX))
        return format6_container(password_utf8, salt, file_salt, options.cost, signature, container_id, plain)
    iv = _hex16(options.iv) if options.iv else os.urandom(16)
    if options.format == 5:
        return format5_container(password_utf8, salt, iv, options.cost, signature, container_id, plain)
    password_bytes = password_utf8.decode("utf-8").encode("cp%d" % options.codepage, errors="replace")
    return legacy_container(password_bytes, salt, iv, signature, container_id, plain)


def main(argv):
    import argparse

    parser = argparse.ArgumentParser(prog="sbk_reference.py", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    write = commands.add_parser("write")
    write.add_argument("--format", type=int, choices=(2, 5, 6), default=6)
    write.add_argument("--cost", type=int, default=V6_COST_WRITTEN)
    write.add_argument("--salt")
    write.add_argument("--file-salt")
    write.add_argument("--iv")
    write.add_argument("--id")
    write.add_argument("--signature", default="Sealbrook 2.4 By admin@example.org")
    write.add_argument("--codepage", type=int, default=1252)
    read = commands.add_parser("read")
    for p in (write, read):
        p.add_argument("container")
        p.add_argument("password")
        p.add_argument("plain")
    options = parser.parse_args(argv[1:])
    password = options.password.encode("utf-8")

    if options.command == "write":
        with open(options.plain, "rb") as f:
            plain = f.read()
        try:
            data = write_container(options, password, plain)
        except ValueError as e:
            print("sbk_reference.py: %s" % e, file=sys.stderr)
            return 2
        with open(options.container, "wb") as f:
            f.write(data)
        return 0

    with open(options.container, "rb") as f:
        container = f.read()
    code, plain = read_container(container, password)
    if code is None:
        print("sbk_reference.py: format %d is not read here; see verify_container.py" % container[3],
              file=sys.stderr)
        return 2
    print(code)
    if code != SOUND:
        return 1
    with open(options.plain, "wb") as f:
        f.write(plain)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
