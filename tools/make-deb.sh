#!/usr/bin/env bash
# Builds the Debian package from a release build of its own, in
# build-deb/, and prints the package's path (the build's progress goes to
# the error output, so that a caller can take the path from the output):
#
#   tools/make-deb.sh                  build-deb/sealbrook_VERSION_ARCH.deb
#   tools/make-deb.sh --build-dir DIR  the build (and the package) in DIR
#
# The compiler and linker flags are Debian's own (dpkg-buildflags, with every
# hardening feature); the programs are stripped when packaged. JOBS sets the
# parallel jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build-deb
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    *) echo "usage: tools/make-deb.sh [--build-dir DIR]" >&2; exit 2 ;;
  esac
done

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS: the preprocessor flags (_FORTIFY_SOURCE) go with
# the compiler flags.
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# The flags above are read when the build folder is first configured.
cmake -S . -B "$build_dir" "${generator[@]}" "${launcher[@]}" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_UNITY_BUILD=ON \
      -DSEALBROOK_BUILD_TESTS=OFF -DSEALBROOK_BUILD_BENCH=OFF >&2
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" >&2
rm -f "$build_dir"/sealbrook_*.deb
(cd "$build_dir" && cpack -G DEB >&2)
(cd "$build_dir" && ls "$PWD"/sealbrook_*.deb)
