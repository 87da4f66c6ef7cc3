#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need,
# only those that are missing. Needs root (or sudo) when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libssl-dev openssl
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-webengine-dev
  qt6-qpa-plugins qt6-translations-l10n
  fonts-noto-cjk fonts-dejavu-core
  xvfb xauth xdotool imagemagick
  xdg-utils desktop-file-utils shared-mime-info libfile-mimeinfo-perl libglib2.0-bin
  python3 python3-cryptography
  groff-base appstream lintian
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
