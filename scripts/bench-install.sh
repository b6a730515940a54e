#!/usr/bin/env bash
# Installation benchmark under wine: one payload (100 MiB in 249 files, half text, half random,
# in nested folders, from a fixed seed) packed three ways in this run: our distribution folder
# (deflate), an NSIS installer (makensis, amd64-unicode stub, zlib, with an uninstaller) and an
# MSI package (wixl, 64-bit, one component per folder, embedded cabinet). Each is installed and
# removed unattended, three times, each time in a fresh copy of one warmed-up wine prefix:
#   ours   setup.exe /QUIET /DIR:... /GROUP:NONE /DESKTOP:0, then the uninstall entry's
#          QuietUninstallString
#   NSIS   installer /S, then its uninstaller /S
#   MSI    msiexec /i package /qn, then msiexec /x package /qn
# Times run from the start of the installer until every process it started has ended
# (tools/installbench). Prints the medians in seconds, the ratios ours/NSIS and ours/MSI, and
# whether each installation left exactly the payload's bytes; then the time from the start of
# setup.exe to its first wizard page in an interactive run (ours only).
#
# Environment: ZOLAN_BENCH_RUNS (default 3), ZOLAN_BENCH_PAGE_RUNS (default 7).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZOLAN_BUILD_ROOT:-$root/build}
dir=$build_root/x86_64
work=$dir/benchinstall
runs=${ZOLAN_BENCH_RUNS:-3}
page_runs=${ZOLAN_BENCH_PAGE_RUNS:-7}
packages=$root/tools/installbench/benchpackages.py

"$root/scripts/deps.sh" nsis wixl
"$root/scripts/build.sh" x86_64 >/dev/null

mkdir -p "$work"
log=$work/bench.log
: >"$log"
say() { echo "$*" | tee -a "$log" >&2; }
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
seconds() { awk -v ms="$1" 'BEGIN { printf "%.2f", ms / 1000 }'; }
median() { tr ' ' '\n' | awk NF | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# --- The payload, made once per version of its generator ----------------------------------
payload=$work/payload
stamp=$(sha256sum "$packages" | cut -c1-16)
if [ ! -f "$payload.stamp" ] || [ "$(cat "$payload.stamp")" != "$stamp" ]; then
  say "Making the payload..."
  rm -f "$payload.stamp"
  python3 "$packages" payload "$payload"
  echo "$stamp" >"$payload.stamp"
fi
python3 "$packages" hashes "$payload" >"$work/payload.sha"

# --- Ours: the distribution folder --------------------------------------------------------
ours_dist=$work/dist-zolan
ours_key=ZolanBench
ours_dir_win='C:\Program Files\Zolan Bench'
ours_dir=$work/prefix/drive_c/Program\ Files/Zolan\ Bench
ours_extra=(setup.exe setupenglish.dll setupgerman.dll)
cat >"$work/setup.cfg" <<'EOF'
// The installation benchmark's product: the payload and nothing else to do.
AppName=Zolan Bench
AppVersion=1.00
IniKey=ZolanBench
InstallPath=Zolan Bench
StartmenuName=Zolan Bench
CopyToDest=setup.exe|setupenglish.dll|setupgerman.dll
NoFinalPopup=1
NoCopyComplete=1
EOF
say "Packing ours..."
t=$(now)
rm -rf "$ours_dist"
"$root/scripts/mkdist" build --product "$payload" --config "$work/setup.cfg" --out "$ours_dist" \
  --program "$dir/dist" >>"$log" 2>&1
pack_ours=$(since "$t")
size_ours=$(du -cb "$ours_dist/setup.exe" "$ours_dist/setup.fil" "$ours_dist"/setup*.dll | tail -1 | cut -f1)

# --- NSIS ---------------------------------------------------------------------------------
say "Packing NSIS..."
t=$(now)
mkdir -p "$work/nsis"
python3 "$packages" nsis "$payload" "$work/nsis/bench.nsi"
(cd "$work/nsis" && makensis -V2 bench.nsi >>"$log" 2>&1)
pack_nsis=$(since "$t")
size_nsis=$(stat -c %s "$work/nsis/bench-nsis.exe")
nsis_key=BenchNSIS
nsis_dir=$work/prefix/drive_c/Program\ Files/Bench\ NSIS
nsis_extra=(uninstall.exe)

# --- MSI ----------------------------------------------------------------------------------
say "Packing MSI..."
t=$(now)
mkdir -p "$work/msi"
python3 "$packages" wxs "$payload" "$work/msi/bench.wxs"
(cd "$payload" && wixl -a x64 -o "$work/msi/bench.msi" "$work/msi/bench.wxs" >>"$log" 2>&1)
pack_msi=$(since "$t")
size_msi=$(stat -c %s "$work/msi/bench.msi")
msi_dir=$work/prefix/drive_c/Program\ Files/Bench\ MSI
msi_extra=()

# --- Wine -----------------------------------------------------------------------------------
. "$root/scripts/wine-session.sh"
trap 'wineserver -k 2>/dev/null || true; wine_session_stop' EXIT
bench=$(winpath "$dir/tools/installbench.exe")

# Starts a wine server on a fresh copy of the warmed-up prefix, with its services running.
fresh_prefix() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  export WINEPREFIX=$work/prefix
  rm -rf "$WINEPREFIX"
  cp -a "$warm" "$WINEPREFIX"
  # The copy's writing-back would otherwise fall into the timed run.
  sync
  wineserver -p >/dev/null 2>&1 </dev/null
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

reg_value() {
  wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /v "$2" 2>/dev/null </dev/null |
    tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p" || true
}

# Runs a command line under the stopwatch (time-out in seconds, default 300); prints
# "<ms> <exit code>", or "fail" when it did not end in time.
timed() {
  local out
  out=$(wine "$bench" run "${2:-300}" "$1" 2>>"$log" </dev/null | tr -d '\r' || true)
  echo "  $1: $out" >>"$log"
  echo "$out" | awk '/^elapsed/ { print $2, $4; found = 1 } END { if (!found) print "fail" }'
}

# Compares an installed folder with the payload, leaving out the installer's own files.
verify() {
  local folder=$1
  shift
  if [ ! -d "$folder" ]; then echo missing; return; fi
  python3 "$packages" hashes "$folder" "$@" >"$work/installed.sha"
  if cmp -s "$work/installed.sha" "$work/payload.sha"; then echo identical; else
    diff "$work/payload.sha" "$work/installed.sha" | head -5 >>"$log"; echo DIFFERS; fi
}

remaining() {
  if [ -d "$1" ]; then find "$1" -type f | wc -l; else echo 0; fi
}

wine_session_start "$dir" bench-wineprefix
warm=$WINEPREFIX
say "Warming up the prefix (one untimed installation and removal of each)..."
# Ours is removed unattended only when the uninstall entry names a quiet command and that
# command ends by itself (an uninstaller that still asks would wait for ever).
quiet_remove=0
timed "$(winpath "$ours_dist/setup.exe") /QUIET /GROUP:NONE /DESKTOP:0" >/dev/null
remove=$(reg_value "$ours_key" QuietUninstallString)
if [ -n "$remove" ] && [ "$(timed "$remove" 30)" != fail ]; then quiet_remove=1; fi
timed "$(winpath "$work/nsis/bench-nsis.exe") /S" >/dev/null
timed "\"C:\\Program Files\\Bench NSIS\\uninstall.exe\" /S" >/dev/null
timed "msiexec /i $(winpath "$work/msi/bench.msi") /qn" >/dev/null
timed "msiexec /x $(winpath "$work/msi/bench.msi") /qn" >/dev/null
# What a removal that did not run left behind would make the timed runs updates.
for key in "$ours_key" "$nsis_key"; do
  wine reg delete "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key" /f >/dev/null 2>&1 </dev/null || true
done
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
rm -rf "$warm/drive_c/Program Files/Bench NSIS" "$warm/drive_c/Program Files/Bench MSI" \
       "$warm/drive_c/Program Files/Zolan Bench"

declare -A install uninstall check left
for kind in ours nsis msi; do install[$kind]=""; uninstall[$kind]=""; check[$kind]=""; left[$kind]=""; done

# One installation and removal of one kind: appends the times (ms) and the checks.
measure() {
  local kind=$1 setup remove folder result
  local -a extra
  fresh_prefix
  case $kind in
    ours)
      setup="$(winpath "$ours_dist/setup.exe") /QUIET \"/DIR:$ours_dir_win\" /GROUP:NONE /DESKTOP:0"
      folder=$ours_dir; extra=("${ours_extra[@]}") ;;
    nsis)
      setup="$(winpath "$work/nsis/bench-nsis.exe") /S"
      folder=$nsis_dir; extra=("${nsis_extra[@]}") ;;
    msi)
      setup="msiexec /i $(winpath "$work/msi/bench.msi") /qn"
      folder=$msi_dir; extra=() ;;
  esac
  result=$(timed "$setup")
  if [ "$result" = fail ] || ! [[ "$(cut -d' ' -f2 <<<"$result")" =~ ^(0|3010)$ ]]; then
    check[$kind]+="failed($result) "
    return
  fi
  install[$kind]+="$(cut -d' ' -f1 <<<"$result") "
  check[$kind]+="$(verify "$folder" "${extra[@]}") "
  case $kind in
    ours) remove=""; [ $quiet_remove = 0 ] || remove=$(reg_value "$ours_key" QuietUninstallString) ;;
    nsis) remove=$(reg_value "$nsis_key" QuietUninstallString) ;;
    msi) remove="msiexec /x $(winpath "$work/msi/bench.msi") /qn" ;;
  esac
  if [ -z "$remove" ]; then
    echo "  $kind: no quiet removal" >>"$log"
    return
  fi
  result=$(timed "$remove")
  if [ "$result" != fail ]; then uninstall[$kind]+="$(cut -d' ' -f1 <<<"$result") "; fi
  left[$kind]+="$(remaining "$folder") "
}

kinds=(ours nsis msi)
for ((r = 1; r <= runs; r++)); do
  # Interleaved, so that a slower phase of the machine falls on every kind alike.
  for kind in "${kinds[@]}"; do
    say "Run $r of $runs: $kind"
    measure "$kind"
  done
done

say "First wizard page, $page_runs interactive starts..."
fresh_prefix
pages=$(wine "$bench" firstpage "$page_runs" "$(winpath "$ours_dist/setup.exe")" 2>>"$log" </dev/null | tr -d '\r')
echo "$pages" >>"$log"
page_ready=$(awk '/^firstpage/ { print $5 }' <<<"$pages" | median)
page_visible=$(awk '/^firstpage/ { print $3 }' <<<"$pages" | median)

# --- The table ------------------------------------------------------------------------------
med() { local m; m=$(median <<<"$1"); [ "$m" = n/a ] && echo n/a || seconds "$m"; }
ratio() { if [ "$1" = n/a ] || [ "$2" = n/a ]; then echo n/a; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi; }
verdict() {
  local v=${check[$1]}
  if [ -z "$v" ]; then echo n/a
  elif [[ "$v" =~ ^(identical )+$ ]]; then echo identical
  else echo "${v% }"; fi
}
leftover() { local v=${left[$1]}; [ -z "$v" ] && echo n/a || echo "$(tr ' ' '\n' <<<"$v" | awk NF | sort -n | tail -1) files"; }

declare -A mi mu
for kind in ours nsis msi; do mi[$kind]=$(med "${install[$kind]}"); mu[$kind]=$(med "${uninstall[$kind]}"); done
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1048576 }'; }

echo
echo "Installation benchmark: 100 MiB in 249 files; medians of $runs runs in seconds"
printf '%-22s %12s %12s %12s %10s %10s\n' "" ours NSIS MSI ours/NSIS ours/MSI
printf '%-22s %12s %12s %12s %10s %10s\n' install "${mi[ours]}" "${mi[nsis]}" "${mi[msi]}" \
  "$(ratio "${mi[ours]}" "${mi[nsis]}")" "$(ratio "${mi[ours]}" "${mi[msi]}")"
printf '%-22s %12s %12s %12s %10s %10s\n' uninstall "${mu[ours]}" "${mu[nsis]}" "${mu[msi]}" \
  "$(ratio "${mu[ours]}" "${mu[nsis]}")" "$(ratio "${mu[ours]}" "${mu[msi]}")"
printf '%-22s %12s %12s %12s\n' "installed bytes" "$(verdict ours)" "$(verdict nsis)" "$(verdict msi)"
printf '%-22s %12s %12s %12s\n' "left after uninstall" "$(leftover ours)" "$(leftover nsis)" "$(leftover msi)"
printf '%-22s %12s %12s %12s\n' "package" "$(mb "$size_ours")" "$(mb "$size_nsis")" "$(mb "$size_msi")"
printf '%-22s %12s %12s %12s\n' "packing (s)" "$pack_ours" "$pack_nsis" "$pack_msi"
if [ "$page_ready" = n/a ]; then
  echo "First wizard page (ours, interactive): n/a"
else
  echo "First wizard page (ours, interactive): $(seconds "$page_ready") s ready," \
       "$(seconds "$page_visible") s visible (median of $page_runs starts)"
fi
[ $quiet_remove = 1 ] || echo "(ours: the uninstall entry's quiet removal did not end by itself in the warm-up)"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), $(wine --version)"
echo "Details: $log"
