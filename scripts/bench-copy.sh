#!/usr/bin/env bash
# Builds the x86_64 program and runs the copy benchmark under wine: the unzip benchmark's
# 100 MB archive of 249 deflated members, extracted (a) by the extractor alone and (b) by the
# copy engine with its progress bar and removal list; prints both times and the ratio b/a
# measured in this one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZOLAN_BUILD_ROOT:-$root/build}
dir=$build_root/x86_64

"$root/scripts/deps.sh"
"$root/scripts/build.sh" x86_64

. "$root/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$dir"
mkdir -p "$dir/benchrun"
(cd "$dir/benchrun" && wine ../tools/copybench.exe "$@")
