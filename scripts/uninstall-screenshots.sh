#!/usr/bin/env bash
# Screenshots of the uninstaller's three pages in each language, as the real setup.exe shows
# them while it removes a small demonstration product (tools/wizardwalk walks the wizard with
# the defaults and reports each page's rectangle):
#   docs/screenshots/uninstall-2013-<language>.png  the feedback page
#   docs/screenshots/uninstall-2014-<language>.png  the choice of what to remove
#   docs/screenshots/uninstall-2015-<language>.png  the removal page once everything is removed
#
#   scripts/uninstall-screenshots.sh [language ...]   (english german french hungarian)
#
# The walker only presses Next, which leaves the choice at "program files only". The removal
# page is therefore shot in a second walk, for a product installed below the folder of the
# mobile-device application manager: such a product is removed completely without the choice
# page, after the manager (here a stand-in that ends at once) has run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
outdir=$root/docs/screenshots


. "$root/scripts/screenshot-session.sh"
screenshot_languages "$@"
screenshot_session_start sample_dist wizardwalk progrecorder

# The setup program and its libraries where the first run would have copied them.
runner=$SHOT_WORK/runner
mkdir -p "$runner"
cp "$SHOT_BUILD"/dist/setup.exe "$SHOT_BUILD"/dist/setup*.dll "$runner/"
key=ZolanDemoUninstall
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key"
manager_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe"

# install <folder>: the demonstration product's files and its uninstall entry.
install() {
  mkdir -p "$1"
  printf 'demo' >"$1/zolandemo.exe"
  local dir
  dir=$(winepath -w "$1" 2>/dev/null)
  wine reg add "$entry" /v AppName /d "Zolan Demo" /f >/dev/null 2>&1
  wine reg add "$entry" /v Version /d "2.0" /f >/dev/null 2>&1
  wine reg add "$entry" /v UninstallPath /d "$dir" /f >/dev/null 2>&1
  wine reg add "$entry" /v UninstallFiles /d "zolandemo.exe" /f >/dev/null 2>&1
}

# walk <language> <shot folder>: removes the product as the final run does, shooting each
# page the walker reports as "NN-name.rect" into "NN.png".
walk() {
  local language=$1 shots=$2
  rm -rf "$shots"
  mkdir -p "$shots"
  (cd "$runner" && LC_ALL=${SHOT_LOCALE[$language]} wine "$SHOT_BUILD/tools/wizardwalk.exe" \
    "$(winepath -w "$runner/setup.exe" 2>/dev/null)" "$(winepath -w "$shots" 2>/dev/null)" \
    -remove "$key" -final "/LANG:${SHOT_LANG_OPTION[$language]}" >/dev/null 2>&1 </dev/null) &
  local walker=$!
  local rect
  while :; do
    for rect in "$shots"/*.rect; do
      [ -e "$rect" ] || continue
      local stem=${rect%.rect} x y w h
      read -r x y w h <"$rect"
      # The walker waited for the page to settle; let the last paint land.
      sleep 0.5
      import -window root "$shots/screen.png"
      convert "$shots/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$(basename "$stem" | cut -c1-2).png"
      rm -f "$rect"
      touch "$stem.done"
    done
    kill -0 "$walker" 2>/dev/null || break
    sleep 0.1
  done
  wait "$walker" || true
}

for language in "${SHOT_LANGUAGES[@]}"; do
  install "$SHOT_WORK/Zolan Demo"
  walk "$language" "$SHOT_WORK/shots-$language"
  cp "$SHOT_WORK/shots-$language/01.png" "$outdir/uninstall-2013-$language.png"
  cp "$SHOT_WORK/shots-$language/02.png" "$outdir/uninstall-2014-$language.png"
  echo "Wrote $outdir/uninstall-2013-$language.png and uninstall-2014-$language.png"

  mkdir -p "$SHOT_WORK/Devices"
  cp "$SHOT_BUILD/tools/progrecorder.exe" "$SHOT_WORK/Devices/CEAppMgr.exe"
  wine reg add "$manager_key" /ve /d "$(winepath -w "$SHOT_WORK/Devices/CEAppMgr.exe" 2>/dev/null)" /f >/dev/null 2>&1
  install "$SHOT_WORK/Devices/Zolan Demo"
  walk "$language" "$SHOT_WORK/shots-everything-$language"
  wine reg delete "$manager_key" /f >/dev/null 2>&1
  cp "$SHOT_WORK/shots-everything-$language/02.png" "$outdir/uninstall-2015-$language.png"
  echo "Wrote $outdir/uninstall-2015-$language.png"
done
