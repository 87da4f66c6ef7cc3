#!/usr/bin/env bash
# Builds the legacy (format 2) known-answer containers with nothing but the
# OpenSSL command line and coreutils, independently of Sealbrook's code:
#   passwordCheck = SHA-512(password bytes || salt)
#   key           = first 32 bytes of passwordCheck
#   ciphertext    = AES-256-CBC-PKCS#7(key, iv, plain), nothing for an empty file
#   digestBlock   = AES-256-CBC-PKCS#7(key, iv, SHA-1(plain))
# Run it from anywhere; it rewrites the files beside it.
set -euo pipefail
cd "$(dirname "$0")"

hex2bin() { basenc --base16 -d; }
bin2hex() { basenc --base16 -w0 | tr 'A-F' 'a-f'; }

# Plain inputs: deterministic pseudo-random bytes, and a short Korean text.
head -c 1000 /dev/zero | openssl enc -aes-128-ctr -nosalt \
    -K 000102030405060708090a0b0c0d0e0f -iv 00000000000000000000000000000000 > plain_1000.bin
: > plain_empty.bin
printf '짧은 평문 파일입니다.\n' > plain_ko.txt

# container OUT PLAIN PASSWORD_BYTES_FILE SALT_HEX IV_HEX ID_TEXT
container() {
    local out=$1 plain=$2 pwfile=$3 salt=$4 iv=$5 id=$6
    local check key
    check=$( { cat "$pwfile"; printf '%s' "$salt" | tr 'a-f' 'A-F' | hex2bin; } | sha512sum | cut -c1-128)
    key=${check:0:64}
    {
        printf 'SBK\x02\x04\x01\x02'
        printf '%s' 'Sealbrook 2.4 By admin@example.org'
        printf '%s' "$id"
        printf '%s%s%s' "$iv" "$salt" "$check" | tr 'a-f' 'A-F' | hex2bin
        if [ -s "$plain" ]; then
            openssl enc -aes-256-cbc -K "$key" -iv "$iv" -in "$plain"
        fi
        sha1sum "$plain" | cut -c1-40 | tr 'a-f' 'A-F' | hex2bin | openssl enc -aes-256-cbc -K "$key" -iv "$iv"
    } > "$out"
}

# The password as Windows code page 1252 bytes (ASCII here) and as code
# page 949 bytes, the way the legacy format hashes it.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%s' 'correct horse battery staple' > "$tmp/pw1252"
printf '%s' '비밀번호' | iconv -f UTF-8 -t CP949 > "$tmp/pw949"

# Two containers of one job: same salt, their own IVs.
salt=5a17b00c0ffee0ddba11ab1ec0ded00d
container legacy_empty.sbk plain_empty.bin "$tmp/pw1252" "$salt" 00112233445566778899aabbccddeeff \
    0123456789ABCDEF0123456789
container legacy_1000.sbk plain_1000.bin "$tmp/pw1252" "$salt" f0e1d2c3b4a5968778695a4b3c2d1e0f \
    89ABCDEF0123456789ABCDEF01
container legacy_ko_949.sbk plain_ko.txt "$tmp/pw949" 0f1e2d3c4b5a69788796a5b4c3d2e1f0 \
    a0a1a2a3a4a5a6a7a8a9aaabacadaeaf FEDCBA9876543210FEDCBA9876

for f in legacy_empty.sbk legacy_1000.sbk legacy_ko_949.sbk; do
    printf '%s %s bytes\n' "$f" "$(stat -c %s "$f")"
done
