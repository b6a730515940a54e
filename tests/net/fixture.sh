#!/bin/sh
# Run by CTest in the suite's working folder: "start" before the suite, "stop" after it.
# start: the loopback peers (peers.py; ports in peers.txt) and the expected Blowfish-CBC
# bytes from the native openssl command (bf-cbc.key, bf-cbc.plain, bf-cbc.expected).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
case ${1:-} in
start)
  # Key, and a plain text of 40 bytes that the suite encrypts in two pieces.
  key=0123456789abcdeff0e1d2c3b4a59687
  printf '%s' "$key" > bf-cbc.key
  printf 'Forty bytes of plain text for the CBC..' > bf-cbc.plain
  printf '!' >> bf-cbc.plain
  openssl enc -bf-cbc -K "$key" -iv 0000000000000000 -nopad -provider legacy -provider default \
    -in bf-cbc.plain -out bf-cbc.expected
  rm -f peers.txt
  # The peers end by themselves after 15 minutes, even when "stop" never comes.
  python3 "$here/peers.py" peers.txt 900 >peers.log 2>&1 &
  echo $! > peers.pid
  i=0
  while [ ! -f peers.txt ]; do
    i=$((i + 1))
    [ $i -le 100 ] || { echo "peers.py did not start" >&2; cat peers.log >&2; exit 1; }
    sleep 0.1
  done
  ;;
stop)
  if [ -f peers.pid ]; then
    kill "$(cat peers.pid)" 2>/dev/null || true
    rm -f peers.pid
  fi
  ;;
*)
  echo "usage: fixture.sh start|stop" >&2
  exit 2
  ;;
esac
