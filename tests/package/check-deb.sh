#!/usr/bin/env bash
# Builds the Debian package (tools/make-deb.sh) or takes the one given, and
# checks it without installing it: the control fields, no maintainer
# scripts, every file in place under /usr and nothing elsewhere, no
# generated cache, no path of the build inside, the programs running from
# an extracted copy, the AppStream metadata valid, and no lintian error.
#
#   tests/package/check-deb.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ $# -ge 1 ]; then
  deb=$1
else
  deb=$(tools/make-deb.sh)
fi
[ -f "$deb" ] || { echo "check-deb: no package at '$deb'" >&2; exit 1; }

failures=0
fail() { echo "check-deb: $*" >&2; failures=$((failures + 1)); }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = sealbrook ] || fail "package name is '$(field Package)'"
version=$(field Version)
arch=$(field Architecture)
[ "$(basename "$deb")" = "sealbrook_${version}_${arch}.deb" ] || fail "file name $(basename "$deb") does not match $version/$arch"
depends=$(field Depends)
for dep in libc6 libssl3 libqt6core6 libqt6widgets6 xdg-utils qt6-qpa-plugins qt6-translations-l10n; do
  [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done

# Only the control file and the checksums: the caches are the triggers' job.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | sort > "$root/control-files"
[ "$(paste -sd' ' "$root/control-files")" = "control md5sums" ] ||
  fail "control area holds $(paste -sd' ' "$root/control-files")"

# Every path under /usr.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | sed '/^$/d' | sort > "$root/files"
outside=$(grep -v -E '^/(usr(/.*)?)?$' "$root/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

expected=(
  /usr/bin/sealbrook /usr/bin/SealbrookEx /usr/bin/sealbrook-integration
  /usr/lib/sealbrook/SealbrookEx /usr/lib/sealbrook/Update /usr/lib/sealbrook/Sealbrook.dll
  /usr/lib/sealbrook/sealbrook-open
  /usr/share/applications/sealbrook.desktop
  /usr/share/mime/packages/sealbrook.xml
  /usr/share/icons/hicolor/48x48/apps/sealbrook.png
  /usr/share/icons/hicolor/48x48/mimetypes/application-x-sealbrook-container.png
  /usr/share/kio/servicemenus/sealbrook.desktop /usr/share/kio/servicemenus/sealbrook-containers.desktop
  /usr/share/kio/servicemenus/sealbrook-mail.desktop
  /usr/share/nemo/actions/sealbrook-1-encrypt.nemo_action /usr/share/nemo/actions/sealbrook-2-encrypt-mail.nemo_action
  /usr/share/nemo/actions/sealbrook-3-decrypt.nemo_action /usr/share/nemo/actions/sealbrook-4-mail.nemo_action
  /usr/share/man/man1/sealbrook.1.gz /usr/share/man/man1/SealbrookEx.1.gz
  /usr/share/man/man1/sealbrook-integration.1.gz
  /usr/share/bash-completion/completions/sealbrook /usr/share/zsh/vendor-completions/_sealbrook
  /usr/share/doc/sealbrook/copyright /usr/share/doc/sealbrook/changelog.gz
)
for f in "${expected[@]}"; do
  grep -qxF "$f" "$root/files" || fail "missing $f"
done
grep -qE '^/usr/share/metainfo/[^/]+\.metainfo\.xml$' "$root/files" || fail "missing the AppStream metainfo"
caches=$(grep -E '^/usr/share/(mime/[^/]+|applications/mimeinfo\.cache|icons/.*/icon-theme\.cache)$' "$root/files" |
         grep -v -E '^/usr/share/mime/packages$' || true)
[ -z "$caches" ] || fail "generated caches in the package: $caches"

# The files as they would lie on the system.
dpkg -x "$deb" "$root/fs"
staged=$(grep -rlI -e "_CPack_Packages" -e "$PWD" "$root/fs" || true)
[ -z "$staged" ] || fail "files naming the build or its staging folder: $staged"
grep -q '^Exec="/usr/lib/sealbrook/SealbrookEx" -d %F$' "$root/fs/usr/share/applications/sealbrook.desktop" ||
  fail "the desktop entry does not start /usr/lib/sealbrook/SealbrookEx"
grep -q "exec '/usr/lib/sealbrook/SealbrookEx'" "$root/fs/usr/bin/SealbrookEx" ||
  fail "the SealbrookEx launcher does not start /usr/lib/sealbrook/SealbrookEx"
for program in usr/bin/sealbrook usr/lib/sealbrook/SealbrookEx usr/lib/sealbrook/Update; do
  ! readelf -S "$root/fs/$program" | grep -q '\.symtab' || fail "$program is not stripped"
done
help=$(LC_ALL=C "$root/fs/usr/bin/sealbrook" --help) || true
[[ $help == "Usage: sealbrook encrypt"* ]] || fail "sealbrook --help does not run"
help=$(LC_ALL=C "$root/fs/usr/bin/sealbrook-integration" --help) || true
[[ $help == "usage: sealbrook-integration"* ]] || fail "sealbrook-integration --help does not run"
appstreamcli validate --no-net "$root"/fs/usr/share/metainfo/*.metainfo.xml >/dev/null || fail "the metainfo does not validate"

if command -v lintian >/dev/null; then
  # Errors fail the check; its warnings are printed.
  lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
else
  fail "lintian is missing (tools/install-deps.sh installs it)"
fi

if [ "$failures" -ne 0 ]; then
  echo "check-deb: $failures problem(s) in $deb" >&2
  exit 1
fi
echo "check-deb: $deb is sound ($(wc -l < "$root/files") paths)"
