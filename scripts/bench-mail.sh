#!/usr/bin/env bash
# Mail benchmark: one mail with a 10 MB attachment sent to a real SMTP server on loopback
# (aiosmtpd with AUTH LOGIN) by (a) EMAIL under wine (composing and sending) and (b) Python's
# smtplib sending the very same message bytes to the same server in the same run (login and
# send only). Prints the best of five runs of each and the ratio a/b (target: at most 1.5).
#   scripts/bench-mail.sh [attachment MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZOLAN_BUILD_ROOT:-$root/build}
dir=$build_root/x86_64
megabytes=${1:-10}
python=/usr/bin/python3

"$root/scripts/deps.sh"
"$root/scripts/build.sh" x86_64 >/dev/null

. "$root/scripts/wine-session.sh"
work=$(mktemp -d)
cleanup() {
  touch "$work/stop"
  wine_session_stop
  sleep 0.5
  rm -rf "$work"
}
trap cleanup EXIT
wine_session_start "$dir"

"$python" "$root/tests/net/smtppeer.py" aiosmtpd "$work" &
for _ in $(seq 1 300); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
[ -s "$work/port" ] || { echo "The SMTP server did not start." >&2; exit 1; }
port=$(cat "$work/port")

best() { sort -n | head -1; }
ours=()
for _ in 1 2 3 4 5; do
  out=$(wine "$dir/tools/mailbench.exe" "127.0.0.1:$port" zolan secret "$megabytes" \
        "$(winepath -w "$work/message.eml" 2>/dev/null)")
  echo "$out" | sed 's/^/  EMAIL /' >&2
  ours+=("$(echo "$out" | awk '$1 == "total" { print $2 }')")
done

theirs=()
for _ in 1 2 3 4 5; do
  t=$("$python" - "$port" "$work/message.eml" <<'PY'
import smtplib, sys, time
port, path = int(sys.argv[1]), sys.argv[2]
message = open(path, "rb").read()
start = time.perf_counter()
with smtplib.SMTP("127.0.0.1", port) as s:
    s.login("zolan", "secret")
    s.sendmail("bench@zolansoft.com", ["orders@example.com"], message)
print("%.3f" % (time.perf_counter() - start))
PY
)
  echo "  smtplib total $t" >&2
  theirs+=("$t")
done

a=$(printf '%s\n' "${ours[@]}" | best)
b=$(printf '%s\n' "${theirs[@]}" | best)
echo "EMAIL (compose + send, wine): ${a} s"
echo "smtplib (send only, native):  ${b} s"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio a/b: %.2f (target <= 1.5)\n", a / b }'
