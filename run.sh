#!/usr/bin/env bash
# Builds a release SealbrookEx and starts it with the given switch and paths,
# e.g. `./run.sh -e FILE...`. Without arguments it encrypts a sample file in
# a temporary folder.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DSEALBROOK_BUILD_TESTS=OFF \
      -DSEALBROOK_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target SealbrookEx

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  sample_dir=$(mktemp -d)
  printf 'Sealbrook sample file, made %s.\n' "$(date)" > "$sample_dir/sample.txt"
  echo "Sample file: $sample_dir/sample.txt"
  args=(-e "$sample_dir/sample.txt")
fi

program="$PWD/build-release/SealbrookEx/SealbrookEx"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop: run it on a virtual screen so it can still be driven.
  exec xvfb-run -a "$program" "${args[@]}"
fi
exec "$program" "${args[@]}"
