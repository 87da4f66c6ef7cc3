#!/usr/bin/env python3
"""selftest_v6.py: holds the format 6 reference (sbk_reference.py) to the
format's rules and its known answers. Exit status 0 when everything holds;
each failure is printed.

- HKDF as the reference calls it equals RFC 5869 written out with hmac;
- the size rule: a container size is accepted exactly when a writer makes it;
- the accepted costs, and version bytes left to the older readers;
- every committed v6_*.sbk is what make_v6.py makes and what
  v6_vectors.sha256 records, reads back to its plain and refuses a wrong
  password; the large container, made here, too;
- every case of tamper_v6.py gives its stated code, and output only when 0;
- the command line: write, read, a refused container leaving no output, and
  verify_container.py on format 6;
- the legacy and format 5 known answers are still made byte for byte."""

import hashlib
import hmac
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, HERE)
import make_v6  # noqa: E402
import sbk_reference as ref  # noqa: E402
import tamper_v6  # noqa: E402

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL", what)


def read_file(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


def hkdf_by_hand(ikm, salt, info, length):
    prk = hmac.new(salt or bytes(32), ikm, hashlib.sha256).digest()
    okm, block, counter = b"", b"", 1
    while len(okm) < length:
        block = hmac.new(prk, block + info + bytes([counter]), hashlib.sha256).digest()
        okm += block
        counter += 1
    return okm[:length]


def test_hkdf():
    master = bytes(range(32))
    expect(ref.format6_check(master) == hkdf_by_hand(master, None, b"Sealbrook container 6 check", 64),
           "passwordCheck is HKDF-SHA-256(master, no salt, 'Sealbrook container 6 check', 64)")
    salt = bytes(range(100, 116))
    expect(ref.format6_file_key(master, salt) == hkdf_by_hand(master, salt, b"Sealbrook container 6 key", 32),
           "file key is HKDF-SHA-256(master, fileSalt, 'Sealbrook container 6 key', 32)")


def test_size_rule():
    chunk = ref.V6_CHUNK
    made = {ref.format6_size(n) for n in range(0, 3 * chunk + 200)}
    largest = ref.format6_size(3 * chunk + 199)
    wrong = [s for s in range(0, largest + 1) if (ref.format6_layout(s) is not None) != (s in made)]
    expect(not wrong, "size rule: accepted exactly the writer's sizes (first wrong: %s)" % wrong[:5])
    for n in (0, 1, chunk - 1, chunk, chunk + 1, 2 * chunk, 2 * chunk + 1000):
        lengths = [length for _, length in ref.format6_layout(ref.format6_size(n))]
        expect(lengths == [len(c) for c in ref.format6_split(bytes(n))], "layout of %d plain bytes" % n)


def test_fixed_bytes():
    # Scrypt at cost 20 takes 1 GiB, so the accepted ends are checked here
    # without reading on; the tamper table holds the refused values.
    for cost in (10, 18, 20):
        expect(ref.fixed_bytes_code(b"SBK\x06\x01" + bytes([cost]) + b"\x10") == 0, "cost %d accepted" % cost)
    for version in (0x02, 0x03, 0x12, 0x05):
        expect(ref.fixed_bytes_code(b"SBK" + bytes([version]) + b"\x04\x01\x02") is None,
               "version byte 0x%02x left to the older readers" % version)


def test_vectors():
    sums = {}
    for line in read_file(make_v6.SUMS).decode("ascii").splitlines():
        digest, name = line.split("  ")
        sums[name] = digest
    for vector in make_v6.VECTORS + [make_v6.LARGE]:
        name, password, size, _, _ = vector
        plain = make_v6.pattern(size)
        made = make_v6.container(vector, plain)
        data = made if vector is make_v6.LARGE else read_file(name)
        expect(data == made, "%s is what make_v6.py makes" % name)
        expect(hashlib.sha256(data).hexdigest() == sums.get(name), "%s matches %s" % (name, make_v6.SUMS))
        expect(len(data) == ref.format6_size(size), "%s is %d bytes" % (name, ref.format6_size(size)))
        expect(data[:7] == b"SBK\x06\x01\x0a\x10", "%s: fixed bytes" % name)
        expect(data[83:99] == make_v6.SALT, "%s: the job's salt" % name)
        code, back = ref.read_container(data, password.encode("utf-8"))
        expect(code == 0 and back == plain, "%s reads back to its plain" % name)
        code, back = ref.read_container(data, b"not the password")
        expect(code == 1017 and back is None, "%s refuses a wrong password" % name)
    checks = {read_file(v[0])[99:163] for v in make_v6.VECTORS if v[1] == make_v6.PASSWORD}
    expect(len(checks) == 1, "one job, one passwordCheck")
    file_salts = {read_file(v[0])[67:83] for v in make_v6.VECTORS}
    expect(len(file_salts) == len(make_v6.VECTORS), "each container its own fileSalt")


def test_tamper_table():
    cases = tamper_v6.cases()
    names = [c[0] for c in cases]
    expect(len(names) == len(set(names)), "tamper case names are unique")
    by_name = {c[0]: c for c in cases}
    expect(by_name["resealed"][5] == by_name["a"][5], "the tamper job's sealing equals the reference writer's")
    for name, password, code, plain, what, data in cases:
        try:
            got, back = ref.read_container(data, password.encode("utf-8"))
        except Exception as e:  # noqa: BLE001 - a crash is one more failure to list
            got, back = repr(e), None
        expect(got == code, "tamper %s (%s): code %s, expected %d" % (name, what, got, code))
        expect(back == plain, "tamper %s: output only for a sound container, and the right one" % name)


def run(*arguments):
    return subprocess.run([sys.executable] + list(arguments), capture_output=True, text=True)


def test_command_line():
    with tempfile.TemporaryDirectory() as tmp:
        path = lambda name: os.path.join(tmp, name)  # noqa: E731
        plain = make_v6.pattern(70000)
        with open(path("plain"), "wb") as f:
            f.write(plain)
        made = run(os.path.join(HERE, "sbk_reference.py"), "write", "--format", "6", "--cost", "10",
                   "--salt", "00" * 16, "--file-salt", "11" * 16, "--id", "2" * 26, path("c.sbk"), "pw",
                   path("plain"))
        expect(made.returncode == 0, "write: %s" % made.stderr)
        data = open(path("c.sbk"), "rb").read()
        expect(data == ref.format6_container(b"pw", bytes(16), bytes([0x11] * 16), 10,
                                             b"Sealbrook 2.4 By admin@example.org", b"2" * 26, plain),
               "write --format 6 with fixed fields")
        back = run(os.path.join(HERE, "sbk_reference.py"), "read", path("c.sbk"), "pw", path("back"))
        expect(back.returncode == 0 and back.stdout.strip() == "0", "read: %s %s" % (back.stdout, back.stderr))
        expect(os.path.exists(path("back")) and open(path("back"), "rb").read() == plain, "read writes the plain")

        verified = run(os.path.join(HERE, "verify_container.py"), path("c.sbk"), "pw", path("plain"))
        expect(verified.returncode == 0, "verify_container.py accepts format 6: %s" % verified.stdout)

        with open(path("bad.sbk"), "wb") as f:
            f.write(tamper_v6.flip(data, len(data) - 20))
        refused = run(os.path.join(HERE, "sbk_reference.py"), "read", path("bad.sbk"), "pw", path("none"))
        expect(refused.returncode == 1 and refused.stdout.strip() == "1018", "read refuses a changed last chunk")
        expect(not os.path.exists(path("none")), "no output for a refused container")
        verified = run(os.path.join(HERE, "verify_container.py"), path("bad.sbk"), "pw", path("plain"))
        expect(verified.returncode == 1 and "chunk 1 ciphertext differs" in verified.stdout,
               "verify_container.py names the changed chunk: %s" % verified.stdout)

        random = run(os.path.join(HERE, "sbk_reference.py"), "write", "--cost", "10", path("r.sbk"), "비밀번호",
                     path("plain"))
        expect(random.returncode == 0, "write with random fields: %s" % random.stderr)
        verified = run(os.path.join(HERE, "verify_container.py"), path("r.sbk"), "비밀번호", path("plain"))
        expect(verified.returncode == 0, "verify_container.py on random fields: %s" % verified.stdout)
        legacy = run(os.path.join(HERE, "sbk_reference.py"), "read", os.path.join(HERE, "v5_1000.sbk"), "x",
                     path("none"))
        expect(legacy.returncode == 2, "read leaves format 5 to verify_container.py")


def test_older_formats_unchanged():
    signature = b"Sealbrook 2.4 By admin@example.org"
    plain = read_file("plain_1000.bin")
    v5 = ref.format5_container(b"correct horse battery staple", bytes.fromhex("c0ffee00deadbeef0123456789abcdef"),
                               bytes.fromhex("fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0"), 10, signature,
                               b"DDEEFF00112233445566778899", plain)
    expect(v5 == read_file("v5_1000.sbk"), "format 5 known answer unchanged")
    legacy = read_file("legacy_1000.sbk")
    expect(ref.rebuild(legacy, b"correct horse battery staple", plain, 1252) == legacy,
           "legacy known answer unchanged")


def main():
    for test in (test_hkdf, test_size_rule, test_fixed_bytes, test_vectors, test_tamper_table, test_command_line,
                 test_older_formats_unchanged):
        before = len(failures)
        test()
        print("%s %s" % ("ok  " if len(failures) == before else "FAIL", test.__name__))
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
