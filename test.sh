#!/usr/bin/env bash
# Builds and runs every test. `./test.sh --sanitize` does the same in its own
# build folder with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done

./tools/install-deps.sh

jobs=$(nproc)
# Each library compiled as one unit: Qt's headers are read once per library
# rather than once per source file.
common=(-G Ninja -DSEALBROOK_WERROR=ON -DCMAKE_UNITY_BUILD=ON)
if [ "$sanitize" = 1 ]; then
  build=build-sanitize
  # Line tables are all a sanitizer report needs, at a fraction of the cost
  # of full debug information.
  cmake -S . -B "$build" "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DSEALBROOK_SANITIZE=ON \
        -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DSEALBROOK_BUILD_BENCH=OFF
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  build=build
  # Optimised without debug information: the quickest build that still runs
  # the tests as users get the code.
  cmake -S . -B "$build" "${common[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
fi
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"
