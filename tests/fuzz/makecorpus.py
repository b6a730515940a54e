"""Writes the seed corpora of the fuzzers: python3 makecorpus.py <output folder>.

One folder per fuzzer: unzip every archive of the extractor's tests (tools/zipfixtures)
and a small archive per compression method and variant; hash configuration files as the
setup and the order form read them, the order form's samples among them; escape and base64
texts of both forms; smtp server dialogues; order the order form's distributor files with
orders for their rules. Every build writes the same bytes.
"""
import base64
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "zipfixtures"))
import zipfixtures  # noqa: E402
from zipfixtures import Member, build, text, binary, varied  # noqa: E402


def write(folder, name, content):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def archives(folder):
    with tempfile.TemporaryDirectory() as fixtures:
        zipfixtures.main(fixtures)
        for name in sorted(os.listdir(fixtures)):
            path = os.path.join(fixtures, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    write(folder, name, f.read())
    # Small members, so that mutations reach every decoder's paths quickly.
    variants = [("stored", 0, 0), ("shrunk", 1, 0), ("reduced1", 2, 0), ("reduced2", 3, 0),
                ("reduced3", 4, 0), ("reduced4", 5, 0), ("imploded4k2", 6, 0), ("imploded4k3", 6, 4),
                ("imploded8k2", 6, 2), ("imploded8k3", 6, 6), ("deflated", 8, 0)]
    for name, method, flags in variants:
        for n, data in enumerate((text(100 + method, 700), varied(200 + method, 1500) + binary(300, 64))):
            write(folder, "method-%s-%d.zip" % (name, n),
                  build([Member("%s.txt" % name, data, method, flags=flags)]))
    write(folder, "folders.zip", build([Member("a/", b"", method=0, attributes=0x10),
                                        Member("a/b/c.txt", text(400, 300)),
                                        Member("A/B/D.TXT", text(401, 200), host=0)]))


def configs(folder):
    setup = (b"// setup.cfg of the sample product\r\n"
             b"AppName=Zolan Sample\r\nAppVersion=2.1\r\nInstallPath=C:\\\\Program Files\\\\Zolan\\\\Sample\r\n"
             b"StartmenuName=Zolan Sample\r\nDesktopIcon=1\r\nAskOverwrite=sample.ini;the settings\r\n"
             b"ProtectedFiles=*.dat|user.cfg\r\nWelcomeMsg=Welcome!\\r\\nThis installs \\x22Sample\\x22.\r\n"
             b"FileTypes=.smp;Sample document\r\nAddToFirewall=sample.exe\r\n# \r\n#\r\n\r\n")
    write(folder, "setup.cfg", setup)
    order = (b"#Handle=3\n#Key=ABCD-1234\nProduct1=Sample;49.00;1\nProduct2=Manual;9.50;0\n"
             b"Currency=EUR\nUserName=\nUserPayCreditcard=={{U2VjcmV0IGNhcmQ=}}\n"
             b"Comment=two\\nlines \\x3d equal\\z\n"
             b"Distributors=one|two|three\n")
    write(folder, "order.cfg", order)
    write(folder, "escapes.cfg", b"Key\\x41=a\\0b\\tc\nEmpty=\nOdd=\\q\\x4\nTrailing=\\\n=novalue\nnoequals\n")
    for name, content in samples().items():
        write(folder, "sample-" + name, content)
    write(folder, "keyline.cfg", b"#Key=C:\\\\key\n#Key=two\\nlines\n#Handle=-12\nB==={{}}\nb=2\nA=1\na=0\n")


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def samples():
    """The order form's sample files: order.cfg and the distributor files."""
    folder = os.path.join(ROOT, "order", "sample")
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read().replace(b"\r\n", b"\n")
    return out


def orders(folder):
    # Distributor, a line "--", the customer's order, a line "--", today.
    files = samples()
    order = files.pop("order.cfg")
    amounts = [b"Amt0=1\nAmt1=1\nAmt2=2\n", b"Amt2=1\nAmt3=1\nAmt4=1\n", b"Amt3=2\nAmt5=999\n",
               b"Amt0=0\nAmt1=-1\nAmt2=12x\nAmt4=1\n"]
    for name, distributor in files.items():
        for n, amount in enumerate(amounts):
            write(folder, "%s-%d" % (name, n), distributor + b"\n--\n" + order + amount + b"\n--\n2026-12-13")
    rules = (b"Prod0=A\nPrice0=1.00|2\nProd1=B\nPrice1=2.50\nRule1=X0|T2020-01-01|S|U|Q\nProd2=C\n"
             b"Price2=*\nRule2=I0;1;7\nProd3=D\nPrice3=0.005|x\nRule3=D2;3|T2099-12-31\nExpire=2020-02-30\n")
    write(folder, "rules", rules + b"\n--\nAmt0=1\nAmt1=3\nAmt3=1\n\n--\n2026-12-13")


def escapes(folder):
    # First byte: extra characters (bits 0-1) and keeping unknown escapes (bit 2).
    samples = [b"\x00plain text", b"\x01a=b{c}", b"\x04back\\slash \\q unknown",
               b"\x00\\0\\r\\n\\t\\z\\\\\\x41\\x7e\\xff", b"\x00\\x4", b"\x00\\xg1", b"\x05ends with \\",
               b"\x02quote \" and \x7f\x80\xff", b"\x03a;b|c\r\n"]
    for i, s in enumerate(samples):
        write(folder, "escape%d" % i, s)


def base64s(folder):
    samples = [b"\x00" + base64.b64encode(b"any carnal pleasure."), b"\x01" + base64.b64encode(binary(500, 200)),
               b"\x00QQ==", b"\x00QUI=", b"\x00Q", b"\x00QU\r\nJD\r\n", b"\x00!@#$%^&*()", b"\x01",
               b"\x00PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+"]
    for i, s in enumerate(samples):
        write(folder, "base64-%d" % i, s)


def dialogues(folder):
    # First byte: the largest piece a read hands over.
    ehlo = (b"220 mail.example.test ESMTP ready\r\n"
            b"250-mail.example.test greets you\r\n250-SIZE 10240000\r\n250-8BITMIME\r\n"
            b"250-AUTH LOGIN CRAM-MD5 PLAIN\r\n250 HELP\r\n"
            b"334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n"
            b"235 2.7.0 Authentication successful\r\n250 OK\r\n250 Accepted\r\n"
            b"354 End data with <CR><LF>.<CR><LF>\r\n250 OK queued\r\n221 Bye\r\n")
    write(folder, "session", b"\x07" + ehlo)
    write(folder, "session-bytewise", b"\x00" + ehlo)
    write(folder, "session-lf", b"\xff" + ehlo.replace(b"\r\n", b"\n"))
    write(folder, "login", b"\x20220 ready\r\n250-x\r\n250-auth=login\r\n250 ok\r\n334 VXNlcm5hbWU6\r\n")
    write(folder, "overlong", b"\x3f220-" + b"x" * 600 + b"\r\n220 " + b"y" * 300 + b"\n554 no\r\n")
    write(folder, "noise", b"\x11\r\r\n\n-\n12\n999999999999 big\n2x0 bad\n\x00\x01\n334 \n334")


def main(out):
    archives(os.path.join(out, "unzip_fuzz"))
    configs(os.path.join(out, "hash_fuzz"))
    escapes(os.path.join(out, "escape_fuzz"))
    base64s(os.path.join(out, "base64_fuzz"))
    dialogues(os.path.join(out, "smtp_fuzz"))
    orders(os.path.join(out, "order_fuzz"))


if __name__ == "__main__":
    main(sys.argv[1])
