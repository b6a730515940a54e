#!/usr/bin/env bash
# Builds the x86_64 program with the sample product's distribution folder (setup.exe, the
# language libraries, setup.cfg, setup.fil, the licence texts, the advertisement file) and
# installs the sample, Zolan Pad, with the real wizard under wine, in a private wine prefix
# inside the build tree (build/x86_64/run-wineprefix, made afresh on every run).
#
# With an X display ($DISPLAY) the wizard appears there and is yours to click through.
# Without one it runs on a private Xvfb display, where tools/wizardwalk goes through every
# page with the defaults (it checks the licence box before Next) and a screenshot of every
# page and message box is saved in build/x86_64/run-screens/.
# Either way the script ends by showing what the installation left behind: the uninstall
# entry, the installed files, the program group, the desktop link and the file type.
#
# Extra arguments go to setup.exe; the log goes to the terminal (/LOGIT:STDERR). The exit
# code of setup.exe is the script's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZOLAN_BUILD_ROOT:-$root/build}
dir=$build_root/x86_64

drive=1
if [ -n "${DISPLAY:-}" ] && [ -z "${ZOLAN_DISPLAY:-}" ]; then
  export ZOLAN_DISPLAY=$DISPLAY
fi
[ -z "${ZOLAN_DISPLAY:-}" ] || drive=0

"$root/scripts/deps.sh"
openssl=$("$root/scripts/openssl.sh" x86_64)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DZOLAN_OPENSSL_ROOT="$openssl" >/dev/null
fi
# Only the distribution folder (and the wizard walker when it drives); the tests are built
# by scripts/test.sh.
targets=(sample_dist)
[ "$drive" = 0 ] || targets+=(wizardwalk)
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

. "$root/scripts/wine-session.sh"
trap wine_session_stop EXIT
# Interrupted or terminated: end through the EXIT trap, so no wine process stays behind.
trap "exit 130" INT TERM
# A prefix of its own: a test run in the same build tree may be using "wineprefix".
wine_session_start "$dir" run-wineprefix

# Cuts the screen to the rectangle in a ".rect" file that the walker wrote, saves it as
# ".png" and answers with ".done".
shoot_pending() {
  local rect x y w h stem
  for rect in "$shots"/*.rect; do
    [ -e "$rect" ] || continue
    stem=${rect%.rect}
    read -r x y w h <"$rect"
    # The walker waited for the page to settle; let the last paint land.
    sleep 0.3
    import -window root "$shots/screen.png"
    convert "$shots/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$stem.png"
    rm -f "$rect"
    touch "$stem.done"
    echo "Saved $stem.png" >&2
  done
}

# The value of one setup.cfg key as written in the file (before escapes and language variants).
cfg_value() {
  sed -n "s/^$1=//p" "$dir/dist/setup.cfg" | tr -d '\r' | head -n 1
}

reg_value() {
  { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p" | head -n 1
}

# Prints a registry key with its values and subkeys (wine's reg lists values by name).
show_key() {
  local text
  text=$(wine reg query "$1" /s 2>/dev/null) || return 0
  printf '%s\n' "$text" | tr -d '\r' | sed '/^$/d' >&2
}

# Lists a folder given by its Windows name, relative to it.
show_folder() {
  local unix
  unix=$(winepath -u "$1" 2>/dev/null) || return 0
  [ -d "$unix" ] || return 0
  echo "$1" >&2
  (cd "$unix" && find . -mindepth 1 | sort | sed 's|^\./|    |') >&2
}

report_installation() {
  local key uninstall folder
  key=$(cfg_value IniKey)
  uninstall="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key"
  folder=$(reg_value "$uninstall" UninstallPath)
  echo >&2
  if [ -z "$folder" ]; then
    echo "No uninstall entry $uninstall: nothing was installed." >&2
    return 0
  fi
  echo "Uninstall entry:" >&2
  show_key "$uninstall"
  echo "Installation folder:" >&2
  show_folder "$folder"
  folder=$(reg_value "$uninstall" UninstallStartmenu)
  if [ -n "$folder" ]; then
    echo "Program group:" >&2
    show_folder "$folder"
  fi
  if [ -n "$(reg_value "$uninstall" UninstallDesktopFiles)" ]; then
    echo "Desktop:" >&2
    show_folder "$( { wine cmd /c 'echo %USERPROFILE%\Desktop' 2>/dev/null || true; } | tr -d '\r')"
  fi
  echo "File types (UninstallRootClasses):" >&2
  local class
  for class in $(reg_value "$uninstall" UninstallRootClasses | tr '|' ' '); do
    show_key "HKCR\\$class"
  done
}

cd "$dir/dist"
rc=0
if [ "$drive" = 0 ]; then
  echo "Starting $dir/dist/setup.exe /LOGIT:STDERR $*" >&2
  wine setup.exe /LOGIT:STDERR "$@" || rc=$?
else
  wine_session_screenshot_desktop
  shots=$dir/run-screens
  rm -rf "$shots"
  mkdir -p "$shots"
  echo "No display: the wizard runs on a private X display; screenshots go to $shots" >&2
  wine "$dir/tools/wizardwalk.exe" "$(winepath -w "$dir/dist/setup.exe")" "$(winepath -w "$shots")" \
       /LOGIT:STDERR "$@" &
  walker=$!
  while kill -0 "$walker" 2>/dev/null; do
    shoot_pending
    sleep 0.1
  done
  wait "$walker" || rc=$?
  shoot_pending
  # The installer ends by opening the program group in the shell: the whole screen shows it.
  sleep 3
  import -window root "$shots/zz-desktop.png"
  echo "Saved $shots/zz-desktop.png" >&2
  rm -f "$shots"/*.done "$shots/screen.png"
fi
echo "setup.exe ended with exit code $rc" >&2
report_installation
# The installer ends by opening the program group: on the user's display, let the user try the
# product before the session (and every window of it) ends.
if [ "$drive" = 0 ] && [ -t 0 ]; then
  echo "Press Enter to end the Wine session." >&2
  read -r _ || true
fi
exit $rc
