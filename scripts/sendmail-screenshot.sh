#!/usr/bin/env bash
# Makes docs/screenshots/senddialog-<language>.png: the send-mail dialog (template 2090) of
# each language library with a sample order mail, shown in Wine's virtual desktop on a
# private X display and cut to the dialog's frame.
#   scripts/sendmail-screenshot.sh [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZOLAN_BUILD_ROOT:-$root/build}
out=${1:-$root/docs/screenshots}
dir=$build_root/x86_64

# The dependencies include Wine's own fonts: Tahoma for the dialog font, Marlett for the
# caption buttons.
"$root/scripts/deps.sh"
# Configured every time: a build tree made before the tool existed learns about it.
openssl=$("$root/scripts/openssl.sh" x86_64)
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DZOLAN_OPENSSL_ROOT="$openssl" >/dev/null
cmake --build "$dir" -j 2 --target sendmailshot setupenglish setupgerman setupfrench setuphungarian >/dev/null

. "$root/scripts/wine-session.sh"
work=$(mktemp -d)
cleanup() { wine_session_stop; rm -rf "$work"; }
trap cleanup EXIT
wine_session_start "$dir"
wine_session_screenshot_desktop
mkdir -p "$out"

for entry in english:9 german:7 french:12 hungarian:14; do
  language=${entry%%:*}
  id=${entry##*:}
  rm -f "$work/rect.txt"
  wine "$dir/tools/sendmailshot.exe" "$(winepath -w "$dir/dist/setup$language.dll" 2>/dev/null)" "$id" \
    "$(winepath -w "$work/rect.txt" 2>/dev/null)" >/dev/null 2>&1 </dev/null &
  shown=$!
  for _ in $(seq 1 300); do
    [ -s "$work/rect.txt" ] && break
    sleep 0.1
  done
  [ -s "$work/rect.txt" ] || { echo "The $language dialog did not come up." >&2; exit 1; }
  read -r x y w h <"$work/rect.txt"
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$out/senddialog-$language.png"
  echo "Wrote $out/senddialog-$language.png (${w}x${h})"
  # The dialog runs until it is closed: end this one before the next language shows its own.
  kill "$shown" 2>/dev/null || true
  wait "$shown" 2>/dev/null || true
done
