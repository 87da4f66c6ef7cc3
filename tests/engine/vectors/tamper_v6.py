#!/usr/bin/env python3
"""tamper_v6.py DIR

Writes damaged and odd format 6 containers into DIR with a table of the code
a reader must give for each, for the C++ tests and for selftest_v6.py. The
codes are stated here by hand from the format's rules, not taken from the
reference's reader; selftest_v6.py holds the reader to them.

DIR/cases.tsv has one case a line, tab-separated:
    FILE  PASSWORD  CODE  PLAIN  WHAT
FILE is the container (in DIR), PASSWORD UTF-8 text (may be empty), CODE the
expected result (0 sound, 1017 wrong password, 1018 damaged, 3004 fewer than
7 bytes, 3005 not "SBK", 3006 unsupported version, KDF, cost or chunk size,
3025 a size no writer makes), PLAIN the file in DIR that a sound container
decrypts to, or "-" when no output may be produced.

The order in which the reference decides: fewer than 7 bytes (3004), "SBK"
(3005), version byte (3006), KDF id, cost and chunk size (3006), the size
(3025), the password check (1017), then each chunk in order (1018). So a
container that is both truncated and opened with the wrong password gives
3025, and a bad header field wins over everything after it.

All containers come from one job (password "correct horse battery staple",
cost 10, one salt); A and B hold the same plain of 2 x 65,536 + 1,000 bytes
(three chunks, the last shorter), F holds 131,072 bytes (two full chunks),
E is the container of an empty file."""

import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_v6  # noqa: E402
import sbk_reference as ref  # noqa: E402

PASSWORD = "correct horse battery staple"
SALT = bytes.fromhex("7a3e5e1d0b1e5a1700112233445566aa")
COST = 10
SIGNATURE = b"Sealbrook 2.4 By admin@example.org"
CHUNK = ref.V6_CHUNK
SEALED = CHUNK + ref.V6_TAG_SIZE
H = ref.V6_HEADER_SIZE

SOUND, SHORT, NOT_SBK, VERSION, LAYOUT, PASSWORD_MISMATCH, DAMAGED = 0, 3004, 3005, 3006, 3025, 1017, 1018


class Job:
    """One job's containers, sealed here piece by piece so that the writer
    mistakes below can be made on purpose."""

    def __init__(self):
        self.master = ref.format6_master(PASSWORD.encode("utf-8"), SALT, COST)
        self.check = ref.format6_check(self.master)

    def header(self, file_salt, container_id):
        return ref.format6_header(SIGNATURE, container_id, file_salt, SALT, self.check, COST)

    def seal(self, file_salt, container_id, plain, nonce=ref.format6_nonce, aad=None, key=None):
        header = self.header(file_salt, container_id)
        aead = ref.AESGCM(key or ref.format6_file_key(self.master, file_salt))
        chunks = ref.format6_split(plain)
        last = len(chunks) - 1
        body = b"".join(aead.encrypt(nonce(i, i == last), c, header if aad is None else aad(header))
                        for i, c in enumerate(chunks))
        return header + body


def flip(data, offset, mask=0x01):
    b = bytearray(data)
    b[offset] ^= mask
    return bytes(b)


def put(data, offset, value):
    b = bytearray(data)
    b[offset] = value
    return bytes(b)


def chunk(data, i):
    """Chunk i (ciphertext and tag) of a container with full chunks before it."""
    return data[H + i * SEALED:H + (i + 1) * SEALED]


def cases():
    """[(name, password, code, plain or None, what, container bytes)]."""
    job = Job()
    fs_a, id_a = bytes.fromhex("a0" * 16), b"AAAAAAAAAAAAAAAAAAAAAAAAAA"
    fs_b, id_b = bytes.fromhex("b0" * 16), b"BBBBBBBBBBBBBBBBBBBBBBBBBB"
    fs_f, id_f = bytes.fromhex("f0" * 16), b"FFFFFFFFFFFFFFFFFFFFFFFFFF"
    fs_e, id_e = bytes.fromhex("e0" * 16), b"EEEEEEEEEEEEEEEEEEEEEEEEEE"
    plain_a = make_v6.pattern(2 * CHUNK + 1000)
    plain_f = make_v6.pattern(2 * CHUNK)
    a = job.seal(fs_a, id_a, plain_a)
    b = job.seal(fs_b, id_b, plain_a)
    f = job.seal(fs_f, id_f, plain_f)
    e = job.seal(fs_e, id_e, b"")
    key_f = ref.format6_file_key(job.master, fs_f)
    last_a = H + 2 * SEALED                     # where A's last chunk starts

    out = []

    def case(name, code, data, what, password=PASSWORD, plain=None):
        out.append((name, password, code, plain, what, data))

    case("a", SOUND, a, "three chunks, the last 1,000 bytes", plain=plain_a)
    case("b", SOUND, b, "same job and plain as A, own fileSalt and identifier", plain=plain_a)
    case("f", SOUND, f, "two full chunks", plain=plain_f)
    case("e", SOUND, e, "empty file: one empty chunk", plain=b"")
    case("a-signature-other-contact", DAMAGED, a[:24] + b"someone@else.org!" + a[41:],
         "another maker contact in the signature (the header is the chunks' associated data)")

    # The seven fixed bytes.
    case("magic-0", NOT_SBK, put(a, 0, ord("X")), "byte 0 not 'S'")
    case("magic-2", NOT_SBK, put(a, 2, ord("b")), "byte 2 'b'")
    for value in (0x00, 0x01, 0x04, 0x07, 0x16, 0x46, 0xFF):
        case("version-%02x" % value, VERSION, put(a, 3, value), "version byte 0x%02x" % value)
    for value in (0, 2, 0xFF):
        case("kdf-%d" % value, VERSION, put(a, 4, value), "KDF id %d" % value)
    for value in (0, 9, 21, 0xFF):
        case("cost-%d" % value, VERSION, put(a, 5, value), "cost %d out of 10..20" % value)
    case("cost-11", PASSWORD_MISMATCH, put(a, 5, 11), "cost 11: accepted, another master key")
    for value in (0, 15, 17, 0xFF):
        case("chunk-log2-%d" % value, VERSION, put(a, 6, value), "chunk size 2^%d" % value)
    case("cost-9-short", VERSION, put(a, 5, 9)[:100], "bad cost in a 100-byte file: the header decides first")
    case("kdf-2-wrong-password", VERSION, put(a, 4, 2), "bad KDF id and the wrong password",
         password="not the password")

    # The fields after them.
    for name, offset in (("signature", 7), ("signature", 40), ("containerId", 41), ("containerId", 66),
                         ("fileSalt", 67), ("fileSalt", 82)):
        case("%s-%d" % (name, offset), DAMAGED, flip(a, offset), "%s byte %d changed" % (name, offset))
    for name, offset in (("salt", 83), ("salt", 98), ("passwordCheck", 99), ("passwordCheck", 162)):
        case("%s-%d" % (name, offset), PASSWORD_MISMATCH, flip(a, offset), "%s byte %d changed" % (name, offset))
    case("wrong-password", PASSWORD_MISMATCH, a, "wrong password", password="Correct horse battery staple")
    case("empty-password", PASSWORD_MISMATCH, a, "empty password", password="")
    case("e-wrong-password", PASSWORD_MISMATCH, e, "empty file, wrong password", password="x")

    # The chunks.
    case("chunk0-first-byte", DAMAGED, flip(a, H), "first chunk, its first byte")
    case("chunk1-middle-byte", DAMAGED, flip(a, H + SEALED + CHUNK // 2), "middle chunk, a byte inside")
    case("chunk2-last-byte", DAMAGED, flip(a, last_a + 999), "last chunk, its last ciphertext byte")
    case("chunk0-tag", DAMAGED, flip(a, H + CHUNK), "first chunk's tag, first byte")
    case("chunk2-tag", DAMAGED, flip(a, len(a) - 1, 0x80), "last chunk's tag, the container's last byte")
    case("e-tag", DAMAGED, flip(e, H + 5), "empty file, a byte of its only tag")

    # Sizes: the header, and truncation at and between chunk boundaries.
    case("size-0", SHORT, b"", "empty file")
    case("size-6", SHORT, a[:6], "6 bytes")
    case("size-7", LAYOUT, a[:7], "the fixed bytes alone")
    case("size-162", LAYOUT, a[:162], "one byte short of a header")
    case("size-163", LAYOUT, a[:163], "a header and nothing else")
    case("size-178", LAYOUT, a[:178], "header and 15 bytes")
    case("e-cut-1", LAYOUT, e[:-1], "empty file's container less its last byte")
    case("cut-at-chunk-1", DAMAGED, a[:H + SEALED], "cut after the first chunk: it is not flagged last")
    case("cut-at-chunk-2", DAMAGED, a[:last_a], "cut after the second chunk: it is not flagged last")
    for extra, code in ((1, LAYOUT), (15, LAYOUT), (16, LAYOUT), (17, DAMAGED), (1000, DAMAGED)):
        case("cut-chunk-1-plus-%d" % extra, code, a[:H + SEALED + extra],
             "cut %d byte%s into the second chunk%s" % (extra, "s" if extra > 1 else "",
                                                         " (an empty last chunk after others)" if extra == 16 else ""))
    case("cut-1", DAMAGED, a[:-1], "one byte short")
    case("cut-16", DAMAGED, a[:-16], "16 bytes short")
    case("cut-1-wrong-password", LAYOUT, a[:H + SEALED + 1], "truncated and the wrong password: size first",
         password="not the password")

    # Appended bytes and chunks.
    resealed_f = f[:H + SEALED] + ref.AESGCM(key_f).encrypt(ref.format6_nonce(1, False), plain_f[CHUNK:],
                                                            f[:H])
    empty_last = ref.AESGCM(key_f).encrypt(ref.format6_nonce(2, True), b"", f[:H])
    case("f-append-empty-chunk", LAYOUT, resealed_f + empty_last,
         "an empty last chunk appended, sealed with the right key as chunk 2 and flagged last, the chunk "
         "before it resealed as not last")
    case("f-append-16-zero", LAYOUT, f + bytes(16), "16 zero bytes appended after two full chunks")
    case("f-append-chunk", DAMAGED, f + chunk(f, 1), "the last full chunk repeated")
    case("append-1", DAMAGED, a + b"\x00", "one byte appended (the last chunk grows)")
    case("append-16", DAMAGED, a + bytes(16), "16 bytes appended (the last chunk grows)")
    case("e-append-1", DAMAGED, e + b"\x00", "empty file's container with one byte appended")

    # Chunks moved.
    case("swap-0-1", DAMAGED, a[:H] + chunk(a, 1) + chunk(a, 0) + a[last_a:], "first and second chunk swapped")
    case("f-swap-0-1", DAMAGED, f[:H] + chunk(f, 1) + chunk(f, 0), "two full chunks swapped")
    case("drop-middle", DAMAGED, a[:H] + chunk(a, 0) + a[last_a:], "middle chunk left out")
    case("from-b-chunk-1", DAMAGED, a[:H] + chunk(a, 0) + chunk(b, 1) + a[last_a:],
         "middle chunk taken from B (same job, same plain, same place)")
    case("from-b-last", DAMAGED, a[:last_a] + b[last_a:], "last chunk taken from B")
    case("b-header-a-body", DAMAGED, b[:H] + a[H:], "B's header before A's chunks")
    case("b-filesalt", DAMAGED, a[:67] + b[67:83] + a[83:], "B's fileSalt in A")
    case("b-containerid", DAMAGED, a[:41] + b[41:67] + a[67:], "B's identifier in A")

    # Writer mistakes, sealed with the right key otherwise.
    case("resealed", SOUND, job.seal(fs_a, id_a, plain_a), "resealed as the writer does", plain=plain_a)
    case("last-unflagged", DAMAGED, job.seal(fs_a, id_a, plain_a, nonce=lambda i, last: ref.format6_nonce(i, False)),
         "last chunk not flagged last")
    case("all-flagged", DAMAGED, job.seal(fs_a, id_a, plain_a, nonce=lambda i, last: ref.format6_nonce(i, True)),
         "every chunk flagged last")
    case("e-unflagged", DAMAGED, job.seal(fs_e, id_e, b"", nonce=lambda i, last: ref.format6_nonce(i, False)),
         "empty file, its chunk not flagged last")
    case("index-from-1", DAMAGED, job.seal(fs_a, id_a, plain_a, nonce=lambda i, last: ref.format6_nonce(i + 1, last)),
         "chunks numbered from 1")
    case("nonce-little-endian", DAMAGED,
         job.seal(fs_a, id_a, plain_a, nonce=lambda i, last: i.to_bytes(11, "little") + bytes([last])),
         "chunk index little-endian (chunk 0 alike, chunk 1 not)")
    case("flag-first", DAMAGED,
         job.seal(fs_a, id_a, plain_a, nonce=lambda i, last: bytes([last]) + i.to_bytes(11, "big")),
         "flag byte before the index (chunk 0 alike, chunk 1 not)")
    case("aad-none", DAMAGED, job.seal(fs_a, id_a, plain_a, aad=lambda h: b""), "no associated data")
    case("aad-short", DAMAGED, job.seal(fs_a, id_a, plain_a, aad=lambda h: h[:99]),
         "associated data without passwordCheck")
    case("master-key", DAMAGED, job.seal(fs_a, id_a, plain_a, key=job.master), "sealed with the master key")
    case("file-key-no-salt", DAMAGED,
         job.seal(fs_a, id_a, plain_a, key=ref.HKDF(algorithm=ref.hashes.SHA256(), length=32, salt=None,
                                                    info=ref.V6_KEY_INFO).derive(job.master)),
         "file key derived without fileSalt")
    return out


def write_table(directory):
    os.makedirs(directory, exist_ok=True)
    lines = []
    for name, password, code, plain, what, data in cases():
        with open(os.path.join(directory, name + ".sbk"), "wb") as f:
            f.write(data)
        plain_name = "-"
        if plain is not None:
            plain_name = name + ".plain"
            with open(os.path.join(directory, plain_name), "wb") as f:
                f.write(plain)
        lines.append("\t".join([name + ".sbk", password, str(code), plain_name, what]) + "\n")
    with open(os.path.join(directory, "cases.tsv"), "w", encoding="utf-8") as f:
        f.writelines(lines)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    write_table(sys.argv[1])
