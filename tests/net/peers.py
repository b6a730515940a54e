#!/usr/bin/env python3
"""Loopback peers for the net suite, each on its own port of 127.0.0.1.

Writes "<name> <port>" lines to the file given as the first argument once every peer listens,
then serves until killed or, at the latest, after the time limit (seconds, second argument).

  silent   accepts and never answers
  midline  sends the start of a reply line without its end, then closes
  longline sends a 3000-byte line, then "250 after" (both ended by CR LF), then waits
  reset    accepts and, after a moment, resets the connection (no orderly close)
  stall    never accepts, and its backlog is full, so a connect never completes
"""
import os
import socket
import struct
import sys
import threading
import time


def serve(listener, handler):
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handler, args=(conn,), daemon=True).start()


def silent(conn):
    with conn:
        while conn.recv(4096):
            pass


def midline(conn):
    with conn:
        conn.sendall(b"220 half a li")
        time.sleep(0.2)


def longline(conn):
    with conn:
        conn.sendall(b"X" * 3000 + b"\r\n250 after\r\n")
        while conn.recv(4096):
            pass


def reset(conn):
    time.sleep(0.3)
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def listener(backlog=8):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    s.listen(backlog)
    return s


def main():
    out, limit = sys.argv[1], float(sys.argv[2])
    ports = []
    for name, handler in (("silent", silent), ("midline", midline), ("longline", longline),
                          ("reset", reset)):
        s = listener()
        threading.Thread(target=serve, args=(s, handler), daemon=True).start()
        ports.append((name, s.getsockname()[1]))
    # A listener that is never served: once its queue is full, further handshakes go unanswered.
    stall = listener(0)
    fillers = []
    for _ in range(4):
        c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        c.setblocking(False)
        c.connect_ex(stall.getsockname())
        fillers.append(c)
    time.sleep(0.5)
    ports.append(("stall", stall.getsockname()[1]))
    with open(out + ".tmp", "w") as f:
        f.writelines(f"{name} {port}\n" for name, port in ports)
    os.replace(out + ".tmp", out)
    time.sleep(limit)


if __name__ == "__main__":
    main()
