"""Builds the distributions the madedist suite installs, each with mkdist:

    python3 makedists.py <output folder> <program folder>

<output>/<name>/product is the product folder as it is to be installed, <output>/<name>/dist
the distribution mkdist makes of it with the setup.exe and libraries of <program folder>.

  rich    nested folders, an empty folder, an empty file, blanks, mixed case and a Windows-1252
          letter in names, binary content
  limits  the largest package the setup's archive reader takes: as many members as its table
          holds, the longest name, and that name's installed path at the longest path
"""
import os
import random
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MKDIST = os.path.join(ROOT, "tools", "mkdist", "mkdist.py")
sys.path.insert(0, os.path.dirname(MKDIST))
import mkdist  # noqa: E402  (the reader's limits, from the same source as mkdist's checks)

COPIED = "CopyToDest=setup.exe|setupenglish.dll|setupgerman.dll\n"
# Installed below C:\ so that the limits product can fill the path to the last character.
RICH_FOLDER = "C:\\madedist\\rich"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def limits_folder():
    """The installation folder whose length leaves exactly room for the longest name."""
    limits = mkdist.reader_limits()
    length = limits["path"] - 1 - limits["name"]
    base = "C:\\madedist\\limits-"
    return base + "x" * (length - len(base))


def limits_product(folder, members):
    """members files: one with the longest name the reader takes, the rest short."""
    limits = mkdist.reader_limits()
    long_name = "long-" + "n" * (limits["name"] - len("long-") - len(".txt")) + ".txt"
    write(os.path.join(folder, long_name), b"the longest name\r\n")
    for i in range(members - 1):
        write(os.path.join(folder, "m%03d" % (i // 100), "f%03d.txt" % i), b"member %d\r\n" % i)


def rich_product(folder):
    r = random.Random(16)
    write(os.path.join(folder, "app.exe"), bytes(r.getrandbits(8) for _ in range(70000)))
    write(os.path.join(folder, "Read me.txt"), b"Made by mkdist.\r\n" * 50)
    write(os.path.join(folder, "Caf\u00e9.txt"), b"caf\xe9\r\n")
    write(os.path.join(folder, "Mixed Case.TXT"), b"")
    write(os.path.join(folder, "data", "deeper", "table.bin"), bytes(range(256)) * 64)
    write(os.path.join(folder, "data", "words.txt"), b" ".join(b"word%d" % r.randint(0, 50) for _ in range(5000)))
    os.makedirs(os.path.join(folder, "logs"), exist_ok=True)


def config(name, folder, extra=""):
    return ("AppName=%s\nAppVersion=1.00\nInstallPath=*%s\nStartmenuName=%s\nNoFinalPopup=1\n%s"
            % (name, folder.replace("\\", "\\\\"), name, extra))


def make(out, name, program, fill, cfg):
    top = os.path.join(out, name)
    shutil.rmtree(top, ignore_errors=True)
    product = os.path.join(top, "product")
    os.makedirs(product)
    fill(product)
    write(os.path.join(top, "setup.cfg"), cfg.encode("cp1252"))
    result = subprocess.run([sys.executable, MKDIST, "build", "--product", product, "--config",
                             os.path.join(top, "setup.cfg"), "--out", os.path.join(top, "dist"),
                             "--program", program], capture_output=True, text=True)
    sys.stderr.write(result.stderr)
    if result.returncode != 0 or result.stderr:
        sys.exit("makedists: mkdist did not build %s cleanly" % name)


def main(out, program):
    make(out, "rich", program, rich_product,
         config("Made Dist", RICH_FOLDER, "IniKey=ZolanMadeDist\n" + COPIED + "StartmenuOpts=App;app.exe\n"))
    members = mkdist.reader_limits()["members"]
    make(out, "limits", program, lambda f: limits_product(f, members), config("Made Limits", limits_folder()))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
