#!/usr/bin/env bash
# Encryption and decryption speed of `sealbrook` beside cp, age (key file),
# gpg -c and openssl enc, on the same files in /dev/shm, in one go.
#
#   bench/compare_tools.sh [SEALBROOK] [SMALL_MIB] [LARGE_MIB]
#
# Each tool runs on a small and a large file (0.5 and 2.5 GiB by default);
# the rate is the extra bytes over the extra time, so that fixed costs
# (start-up, scrypt, age's and gpg's key handling) cancel. Before each timed
# run as much memory as the run will write is touched and freed: on a
# virtual machine that hands freed pages back to its host, the first touch
# of a page otherwise costs a host fault and swamps the tools' own work.
# Also: the peak resident memory of sealbrook (GNU time), and the cost per
# file of a job of 1,000 files of 10 KB.
#
# Goal: sealbrook encryption and decryption each >= 0.5 x cp and
# >= 1.3 x age. Run on a quiet machine (see `uptime`), best of REPEAT runs.
set -euo pipefail

SEALBROOK=${1:-build/cli/sealbrook}
SMALL_MIB=${2:-512}
LARGE_MIB=${3:-2560}
REPEAT=${REPEAT:-3}
DIR=${BENCH_DIR:-/dev/shm/sealbrook-bench}
PASSWORD="bench password"

for tool in age age-keygen gpg openssl python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x "$SEALBROOK" ] || { echo "missing: $SEALBROOK" >&2; exit 2; }
SEALBROOK=$(readlink -f "$SEALBROOK")

rm -rf "$DIR"
mkdir -p "$DIR"
trap 'rm -rf "$DIR"' EXIT
cd "$DIR"
printf '%s\n' "$PASSWORD" > pw
age-keygen -o key.txt 2>/dev/null
recipient=$(age-keygen -y key.txt)

# Incompressible data without /dev/urandom's cost.
make_file() {
  # openssl ends on the closed pipe: not a failure.
  { openssl enc -aes-128-ctr -nosalt -pass pass:bench -pbkdf2 -in /dev/zero 2>/dev/null || true; } |
    head -c $(($2 * 1024 * 1024)) > "$1"
}
make_file small "$SMALL_MIB"
make_file large "$LARGE_MIB"

warm() { python3 -c "b = b'\1' * $1; del b"; }

# Seconds of the best of REPEAT runs of: $1 = input, rest = command with
# IN and OUT replaced by the input and output paths.
best_time() {
  local input=$1; shift
  local best=
  for _ in $(seq "$REPEAT"); do
    rm -f out out.sbk "$input.sbk" dec/*
    local size
    size=$(stat -c %s "$input")
    warm $((size + size / 64 + 65536))
    local args=()
    for a in "$@"; do
      case $a in IN) args+=("$input") ;; OUT) args+=(out) ;; *) args+=("$a") ;; esac
    done
    local t0 t1
    t0=$(date +%s.%N)
    "${args[@]}" >/dev/null 2>&1
    t1=$(date +%s.%N)
    local t
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

extra_bytes=$(( (LARGE_MIB - SMALL_MIB) * 1024 * 1024 ))
declare -A rate
measure() {
  local name=$1 small_in=$2 large_in=$3; shift 3
  local ts tl
  ts=$(best_time "$small_in" "$@")
  tl=$(best_time "$large_in" "$@")
  rate[$name]=$(echo "$extra_bytes / ($tl - $ts) / 1000000" | bc -l)
  printf '%-28s %8.3f s %8.3f s %9.0f MB/s\n' "$name" "$ts" "$tl" "${rate[$name]}"
}

# Containers and ciphertexts to decrypt, made outside the timed runs.
for f in small large; do
  "$SEALBROOK" encrypt -q -y --password-file pw -o "$DIR" "$f"
  mv "$f.sbk" "$f.in.sbk"
  age -r "$recipient" -o "$f.age" "$f"
done

mkdir -p dec

printf '%-28s %10s %10s %14s\n' "" "${SMALL_MIB} MiB" "${LARGE_MIB} MiB" "rate"
measure cp small large cp IN OUT
measure "sealbrook encrypt" small large "$SEALBROOK" encrypt -q -y --password-file pw IN
measure "sealbrook decrypt" small.in.sbk large.in.sbk "$SEALBROOK" decrypt -q -y --password-file pw -o "$DIR/dec" IN
measure "age encrypt (key file)" small large age -r "$recipient" -o OUT IN
measure "age decrypt (key file)" small.age large.age age -d -i key.txt -o OUT IN
measure "gpg -c" small large gpg --batch --yes --pinentry-mode loopback --passphrase-file pw \
  --compress-algo none --symmetric -o OUT IN
measure "openssl enc -aes-256-cbc" small large openssl enc -aes-256-cbc -pbkdf2 -pass file:pw -in IN -out OUT

ratio() { echo "${rate[$1]} / ${rate[$2]}" | bc -l; }
echo
for op in encrypt decrypt; do
  c=$(ratio "sealbrook $op" cp)
  a=$(ratio "sealbrook $op" "age $op (key file)")
  verdict=$( [ "$(echo "$c >= 0.5 && $a >= 1.3" | bc -l)" = 1 ] && echo met || echo "NOT met")
  printf 'sealbrook %-8s %.2f x cp, %.2f x age   (goal >= 0.5 x cp and >= 1.3 x age: %s)\n' "$op" "$c" "$a" "$verdict"
done

echo
for op in encrypt decrypt; do
  rm -f large.sbk dec/*
  if [ $op = encrypt ]; then
    /usr/bin/time -f '%M' -o rss "$SEALBROOK" encrypt -q -y --password-file pw large
  else
    /usr/bin/time -f '%M' -o rss "$SEALBROOK" decrypt -q -y --password-file pw -o "$DIR/dec" large.in.sbk
  fi
  # scrypt's own buffer at cost 18: 128 x 8 x 2^18 bytes = 256 MiB.
  kib=$(tail -1 rss)
  printf 'peak memory, %s %s MiB: %d KiB, %d KiB beside scrypt'"'"'s 262,144 KiB (goal < 32 MiB)\n' \
    $op "$LARGE_MIB" "$kib" $((kib - 262144))
done
rm -f small large small.* large.* dec/*

# The cost of a file, not of its bytes: 1,000 files of 10 KB in one job,
# less one file's job (scrypt and start-up).
mkdir -p many
for i in $(seq 1000); do head -c 10000 /dev/zero > "many/f$i"; done
ls many/f* > list
t_one=$(best_time many/f1 "$SEALBROOK" encrypt -q -y --password-file pw IN)
t_many=$( { t0=$(date +%s.%N); xargs -a list "$SEALBROOK" encrypt -q -y --password-file pw >/dev/null 2>&1;
           t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; } )
printf '1,000 files of 10 KB: %.2f s, %.2f ms a file beyond the first\n' "$t_many" \
  "$(echo "($t_many - $t_one) / 999 * 1000" | bc -l)"
