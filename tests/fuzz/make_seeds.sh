#!/usr/bin/env bash
# Rewrites seeds/ from the project's test data: the container vectors
# (tests/engine/vectors) and more containers made by the same independent
# reference, the PE listing and fixture images of the platform tests, and
# hand-picked texts. Needs python3-cryptography and a C++ compiler.
set -euo pipefail
cd "$(dirname "$0")"

python3 seedtools/make_seeds.py

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"${CXX:-c++}" -std=c++20 -I ../update -o "$tmp/pe_seeds" seedtools/pe_seeds.cpp ../update/PeFixture.cpp
"$tmp/pe_seeds" seeds/peversion

for d in seeds/*/; do
  printf '%-24s %3d files %6d bytes\n' "$d" "$(find "$d" -type f | wc -l)" "$(cat "$d"* | wc -c)"
done
