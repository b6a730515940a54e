#!/usr/bin/python3
"""Loopback SMTP peers for the net suite, started by the tests (also from Wine, as a Unix
program) and always ending by themselves.

  smtppeer.py aiosmtpd FOLDER   a real SMTP server (aiosmtpd) that requires AUTH LOGIN as
                                zolan/secret; each message lands in FOLDER/msg-N.eml with
                                its envelope in FOLDER/msg-N.json; ends when FOLDER/stop
                                appears, or after 15 minutes
  smtppeer.py SCENARIO FOLDER   a scripted server for one connection; every line the client
                                sends is written to FOLDER/transcript.txt, then FOLDER/done

Both write the port they listen on (127.0.0.1 only) to FOLDER/port once they accept calls.
FOLDER may be given as a Wine path (Z:\\...).
"""
import base64
import hmac
import json
import os
import socket
import sys
import time

USER, PASSWORD = "zolan", "secret"
CRAM_USER, CRAM_SECRET = "tim", "tanstaaftanstaaf"
CRAM_CHALLENGE = "<1896.697170952@postoffice.reston.mci.net>"


def unix_path(path):
    if len(path) > 2 and path[1] == ":" and path[0] in "zZ":
        return path[2:].replace("\\", "/")
    return path


def write_atomic(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run_aiosmtpd(folder):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword

    class Handler:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            Handler.count += 1
            base = os.path.join(folder, "msg-%d" % Handler.count)
            write_atomic(base + ".eml", envelope.original_content)
            meta = {"from": envelope.mail_from, "to": envelope.rcpt_tos,
                    "login": session.auth_data.login.decode() if session.auth_data else ""}
            write_atomic(base + ".json", json.dumps(meta).encode())
            return "250 OK message %d accepted" % Handler.count

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == USER.encode()
              and auth_data.password == PASSWORD.encode())
        # handled=False: the server itself answers a refusal with 535.
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    port = free_port()
    controller = Controller(Handler(), hostname="127.0.0.1", port=port,
                            authenticator=authenticator, auth_required=True,
                            auth_require_tls=False)
    controller.start()
    try:
        write_atomic(os.path.join(folder, "port"), str(port).encode())
        deadline = time.time() + 900
        while time.time() < deadline and not os.path.exists(os.path.join(folder, "stop")):
            time.sleep(0.1)
    finally:
        controller.stop()


# Replies of the scripted server: command key word -> reply lines. A scenario replaces some.
DEFAULT = {
    "GREETING": ["220 scripted ESMTP"],
    "EHLO": ["250-scripted greets you", "250-SIZE 1000000", "250 HELP"],
    "HELO": ["250 scripted"],
    "MAIL": ["250 sender ok"],
    "RCPT": ["250 receiver ok"],
    "DATA": ["354 end with <CRLF>.<CRLF>"],
    "END": ["250 message queued"],
    "QUIT": ["221 bye"],
}
AUTH_LINE = ["250-scripted greets you", "250-AUTH PLAIN LOGIN", "250 HELP"]
SCENARIOS = {
    "plain": {},
    "auth-continuation": {"EHLO": AUTH_LINE},
    "auth-final-line": {"EHLO": ["250-scripted greets you", "250 AUTH LOGIN"]},
    "auth-535": {"EHLO": AUTH_LINE, "PASSWORD": ["535 5.7.8 Authentication credentials invalid"]},
    "cram": {"EHLO": ["250-scripted", "250-AUTH LOGIN CRAM-MD5", "250 HELP"]},
    "ehlo-502": {"EHLO": ["502 5.5.2 command not recognized"]},
    "rcpt-550-first": {"RCPT": [["550 5.1.1 first: no such user"], ["250 receiver ok"]]},
    "rcpt-550-last": {"RCPT": [["250 receiver ok"], ["550 5.1.1 second: no such user"]]},
    "multiline-mail": {"MAIL": ["250-sender ok", "250-second line", "250 last line"]},
    "long-reply": {"MAIL": ["250 " + "x" * 600], "RCPT": ["550 " + "y" * 600]},
    "no-code": {"EHLO": ["hello there"], "HELO": ["what?"], "MAIL": ["nonsense"]},
    "greeting-554": {"GREETING": ["554 no service here"]},
    "stall-greeting": {"GREETING": None},
    "stall-mail": {"MAIL": None},
    "drop-mid-ehlo": {"EHLO": ["250-scripted greets you"], "DROP": "EHLO"},
    "drop-at-rcpt": {"RCPT": [], "DROP": "RCPT"},
}


def run_scripted(name, folder):
    scenario = dict(DEFAULT)
    scenario.update(SCENARIOS[name])
    transcript = []
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(60)
    write_atomic(os.path.join(folder, "port"), str(listener.getsockname()[1]).encode())
    try:
        conn, _ = listener.accept()
    except socket.timeout:
        conn = None
    if conn:
        conn.settimeout(60)
        try:
            converse(conn, scenario, transcript)
        except (OSError, socket.timeout) as e:
            transcript.append("! %s" % e)
        conn.close()
    listener.close()
    write_atomic(os.path.join(folder, "transcript.txt"), "\n".join(transcript).encode("latin-1"))
    write_atomic(os.path.join(folder, "done"), b"")


def converse(conn, scenario, transcript):
    reader = conn.makefile("rb")
    counts = {}

    def reply(key):
        lines = scenario[key]
        if lines is None:  # stall: hold the connection and say nothing until the client goes
            while reader.readline():
                pass
            return False
        if lines and isinstance(lines[0], list):
            n = counts.get(key, 0)
            counts[key] = n + 1
            lines = lines[min(n, len(lines) - 1)]
        conn.sendall(b"".join(l.encode("latin-1") + b"\r\n" for l in lines))
        return scenario.get("DROP") != key

    def line():
        raw = reader.readline()
        if not raw:
            return None
        text = raw.decode("latin-1")
        transcript.append(text[:-2] if text.endswith("\r\n") else "?" + text)
        return text.rstrip("\r\n")

    if not reply("GREETING"):
        return
    while True:
        cmd = line()
        if cmd is None:
            return
        word = cmd.split(" ")[0].upper()
        if word == "AUTH" and cmd.upper() == "AUTH LOGIN":
            conn.sendall(b"334 VXNlcm5hbWU6\r\n")
            if line() is None:
                return
            conn.sendall(b"334 UGFzc3dvcmQ6\r\n")
            given = line()
            if given is None:
                return
            ok = base64.b64decode(given) == PASSWORD.encode()
            conn.sendall(("\r\n".join(scenario.get("PASSWORD", ["235 2.7.0 ok" if ok else "535 wrong"])) + "\r\n").encode())
        elif word == "AUTH" and cmd.upper() == "AUTH CRAM-MD5":
            conn.sendall(b"334 " + base64.b64encode(CRAM_CHALLENGE.encode()) + b"\r\n")
            given = line()
            if given is None:
                return
            digest = hmac.new(CRAM_SECRET.encode(), CRAM_CHALLENGE.encode(), "md5").hexdigest()
            ok = base64.b64decode(given) == ("%s %s" % (CRAM_USER, digest)).encode()
            conn.sendall(b"235 2.7.0 ok\r\n" if ok else b"535 5.7.8 bad digest\r\n")
        elif word == "DATA":
            if not reply("DATA"):
                return
            while True:
                data = line()
                if data is None:
                    return
                if data == ".":
                    break
            if not reply("END"):
                return
        elif word in scenario and word not in ("GREETING", "END", "DROP", "PASSWORD"):
            if not reply(word):
                return
            if word == "QUIT":
                return
        else:
            conn.sendall(b"500 5.5.1 unknown command\r\n")


def main():
    name, folder = sys.argv[1], unix_path(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    sys.stdout = sys.stderr = open(os.path.join(folder, "peer.log"), "w")
    if name == "aiosmtpd":
        run_aiosmtpd(folder)
    else:
        run_scripted(name, folder)


if __name__ == "__main__":
    main()
