#!/usr/bin/env bash
# Makes docs/screenshots/wizard-<language>.png: the wizard frame of each language library on a
# sample folder page, shown in Wine's virtual desktop on a private X display (in the
# language's code page) and cut to the frame.
#   scripts/wizard-screenshots.sh [language ...]     (english german french hungarian)
# With WIZARD_DPI=120 (or another resolution) the screen is set to that many dots per inch and
# the files are named wizard-<language>-<dpi>dpi.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZOLAN_BUILD_ROOT:-$root/build}
outdir=$root/docs/screenshots
dir=$build_root/x86_64
dpi=${WIZARD_DPI:-96}
suffix=""
[ "$dpi" = 96 ] || suffix="-${dpi}dpi"
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(english german french hungarian)

# language id and a locale whose ANSI code page is the language library's
declare -A language_id=([english]=9 [german]=7 [french]=12 [hungarian]=14)
declare -A locale=([english]=en_US.UTF-8 [german]=de_DE.UTF-8 [french]=fr_FR.UTF-8
                   [hungarian]=hu_HU.UTF-8)
for language in "${languages[@]}"; do
  [ -n "${language_id[$language]:-}" ] || { echo "Unknown language: $language" >&2; exit 2; }
done

# The dependencies include Wine's own fonts: Tahoma for the dialog font, Marlett for the
# caption buttons.
"$root/scripts/deps.sh"
# Configured every time: a build tree made before the tool existed learns about it.
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "$(nproc)" --target wizardshot \
      setupenglish setupgerman setupfrench setuphungarian >/dev/null

. "$root/scripts/wine-session.sh"
work=$(mktemp -d)
cleanup() { wine_session_stop; rm -rf "$work"; }
trap cleanup EXIT
wine_session_start "$dir"
# A prefix made before the fonts were installed lacks them in its font folder.
cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# Wine's own desktop window draws the frames that a window manager would otherwise draw.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
mkdir -p "$outdir"

for language in "${languages[@]}"; do
  rect=$work/rect-$language.txt
  out=$outdir/wizard-$language$suffix.png
  LC_ALL=${locale[$language]} wine "$dir/tools/wizardshot.exe" \
    "$(winepath -w "$dir/dist/setup$language.dll" 2>/dev/null)" "${language_id[$language]}" \
    "$(winepath -w "$rect" 2>/dev/null)" >/dev/null 2>&1 </dev/null &
  shot=$!
  for _ in $(seq 1 300); do
    [ -s "$rect" ] && break
    sleep 0.1
  done
  [ -s "$rect" ] || { echo "The $language wizard did not come up." >&2; exit 1; }
  read -r x y w h <"$rect"
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$out"
  # The tool ends once its rectangle file is gone.
  rm -f "$rect"
  wait "$shot" || true
  echo "Wrote $out (${w}x${h})"
done
