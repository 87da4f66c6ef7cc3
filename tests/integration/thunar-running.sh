#!/usr/bin/env bash
# Install and uninstall with a Thunar that runs, against the real Thunar.
# Run by hand (it needs an X display, thunar, dbus-run-session and xdotool):
#
#   tests/integration/thunar-running.sh PREFIX [SHOTS_DIR]
#
# PREFIX holds an installation (cmake --install build --prefix PREFIX). The
# script makes a fresh HOME and a D-Bus session of its own, so the Thunar of
# the person running it is never touched. With SHOTS_DIR it leaves a picture
# of Thunar's context menu on a file after install and after uninstall.
# Prints PASS or the first check that failed.
set -euo pipefail
prefix=$(cd "${1:?usage: $0 PREFIX [SHOTS_DIR]}" && pwd)
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(cd "$shots" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "needs an X display" >&2; exit 2; }
for tool in thunar dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

if [ -z "${SEALBROOK_THUNAR_INNER:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_DIRS="$prefix/share:/usr/share" LC_ALL=C.UTF-8
  mkdir -p "$HOME/files" "$XDG_CONFIG_HOME"
  echo "some text" > "$HOME/files/letter.txt"
  SEALBROOK_THUNAR_INNER=1 exec dbus-run-session -- "$0" "$prefix" "$shots"
fi

uca="$XDG_CONFIG_HOME/Thunar/uca.xml"
fail() { echo "FAIL: $*"; pkill_ours; exit 1; }
thunar_pids() { pgrep -u "$(id -u)" -x thunar || true; }
pkill_ours() { for p in $(thunar_pids); do [ "$(cat /proc/$p/environ 2>/dev/null | tr '\0' '\n' | grep -c "^HOME=$HOME\$")" = 1 ] && kill "$p"; done; true; }
start_thunar() {
  thunar --daemon >/dev/null 2>&1 &
  for _ in $(seq 50); do [ -n "$(thunar_pids)" ] && break; sleep 0.1; done
  [ -n "$(thunar_pids)" ] || fail "thunar did not start"
  sleep 2
}
ours() { local n; n=$(grep -c '<unique-id>sealbrook-' "$uca" 2>/dev/null) || true; echo "${n:-0}"; }
menu_shot() {
  [ -n "$shots" ] || return 0
  thunar "$HOME/files" >/dev/null 2>&1 &
  sleep 3
  win=$(xdotool search --onlyvisible --name files | head -1)
  [ -n "$win" ] || return 0
  # The file selected, then its context menu, from the keyboard.
  xdotool windowactivate --sync "$win" mousemove --window "$win" 400 300 click 1 key ctrl+a sleep 0.3 key shift+F10
  sleep 1
  import -window root "$shots/thunar-$1.png"
  xdotool key Escape
  # Closed as a user closes it: destroying the window would end Thunar.
  xdotool windowactivate --sync "$win" key ctrl+w
  sleep 1
}

start_thunar
out=$("$prefix/bin/sealbrook-integration" install) || fail "install: $out"
echo "$out"
echo "$out" | grep -q "asked to quit" || fail "install did not say Thunar was asked to quit"
[ -z "$(thunar_pids)" ] || fail "Thunar still runs after install"
[ "$(ours)" = 4 ] || fail "uca.xml does not hold the 4 actions after install"

# The next Thunar reads them, and its own rewrite of the file keeps them.
start_thunar
menu_shot install
[ "$(ours)" = 4 ] || fail "Thunar's rewrite lost the actions"

out=$("$prefix/bin/sealbrook-integration" uninstall) || fail "uninstall: $out"
echo "$out"
echo "$out" | grep -q "asked to quit" || fail "uninstall did not say Thunar was asked to quit"
[ -z "$(thunar_pids)" ] || fail "Thunar still runs after uninstall"
[ "$(ours)" = 0 ] || fail "uca.xml still holds actions after uninstall"
start_thunar
menu_shot uninstall
[ "$(ours)" = 0 ] || fail "a Thunar started after uninstall brought the actions back"
pkill_ours
echo PASS
