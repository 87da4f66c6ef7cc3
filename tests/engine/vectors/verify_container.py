#!/usr/bin/env python3
"""verify_container.py CONTAINER PASSWORD PLAIN [CODEPAGE]
verify_container.py --list FILE

Checks a container that Sealbrook wrote against the independent reference
(sbk_reference.py): rebuilds it from the password, the plain file and the
random fields stored in it (iv or fileSalt, salt, identifier, cost) and
compares every field, for format 6 each chunk's ciphertext and tag too.
CODEPAGE (legacy only, default 1252) turns the password into bytes. With
--list, FILE holds one container a line: CONTAINER, PASSWORD, PLAIN and
CODEPAGE separated by tabs; each gets a line "OK CONTAINER" or "FAIL
CONTAINER: ...". Exit status 0 when every field matches, 1 otherwise (the
differing fields are printed), 2 on a usage error."""

import os
import re
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sbk_reference as ref  # noqa: E402


def check(container_path, password_text, plain_path, codepage):
    """The list of fields that differ from the reference (empty: all match)."""
    with open(container_path, "rb") as f:
        container = f.read()
    with open(plain_path, "rb") as f:
        plain = f.read()
    password = password_text.encode("utf-8")
    v6 = len(container) > 5 and container[3] == 0x06
    shortest = ref.format6_size(0) if v6 else 195
    if len(container) < shortest:
        return ["container too short: %d bytes" % len(container)]
    if v6 and not ref.V6_COST_MIN <= container[5] <= ref.V6_COST_MAX:
        return ["cost %d out of range" % container[5]]

    problems = []
    if not re.fullmatch(rb"Sealbrook 2\.4 By [ -~]{17}", container[7:41]):
        problems.append("signature is not 'Sealbrook 2.4 By ' and 17 printable characters")
    if not re.fullmatch(rb"[0-9A-F]{26}", container[41:67]):
        problems.append("containerId is not 26 upper-case hexadecimal digits")

    expected = ref.rebuild(container, password, plain, codepage)
    if v6:
        fields = ref.format6_fields(len(expected))
    else:
        n = len(expected) - 195
        fields = ref.FIELDS + [("ciphertext", 163, n), ("digestBlock", 163 + n, 32)]
    if len(container) != len(expected):
        problems.append("length %d, expected %d" % (len(container), len(expected)))
    for name, offset, length in fields:
        if container[offset:offset + length] != expected[offset:offset + length]:
            problems.append("%s differs" % name)
    return problems


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        failed = False
        with open(argv[2], encoding="utf-8") as f:
            for line in f:
                if not line.strip():
                    continue
                container, password, plain, codepage = line.rstrip("\n").split("\t")
                problems = check(container, password, plain, int(codepage))
                failed = failed or bool(problems)
                print(("FAIL %s: %s" % (container, "; ".join(problems))) if problems else "OK %s" % container)
        return 1 if failed else 0
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2], argv[3], int(argv[4]) if len(argv) == 5 else 1252)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
