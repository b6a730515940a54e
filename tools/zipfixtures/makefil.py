"""Packs a product's files into a setup archive ("setup.fil") with the writer of zipfixtures.py:

    python3 makefil.py <archive> <member>=<file> ...

Members are deflated and written in the order given, each named as given (folders separated
by "/") and dated with its file's modification time (local time, as the extractor reads it).
They are marked as made on NTFS (host 11), so the extractor keeps the names' case. The archive
is written under a temporary name first and then renamed, so an interrupted build leaves no
half archive behind.
"""
import os
import sys
import time

from zipfixtures import Member, build


def dos_time_date(seconds):
    t = time.localtime(seconds)
    # MS-DOS dates run from 1980 to 2107; a file dated outside gets the nearest end.
    if t.tm_year < 1980:
        return 0, (0 << 9) | (1 << 5) | 1
    if t.tm_year > 2107:
        return (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def member(argument):
    name, sep, path = argument.partition("=")
    if not sep or not name or not path:
        sys.exit("makefil: expected <member>=<file>, got %r" % argument)
    if name.startswith("/") or "\\" in name or ".." in name.split("/"):
        sys.exit("makefil: member names are relative and use \"/\": %r" % name)
    with open(path, "rb") as f:
        data = f.read()
    mtime, mdate = dos_time_date(os.stat(path).st_mtime)
    return Member(name, data, method=8, host=11, time=mtime, date=mdate)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    archive = argv[1]
    members = [member(a) for a in argv[2:]]
    names = [m.name.lower() for m in members]
    if len(set(names)) != len(names):
        sys.exit("makefil: a member name is given twice")
    os.makedirs(os.path.dirname(os.path.abspath(archive)), exist_ok=True)
    partial = archive + ".partial"
    with open(partial, "wb") as f:
        f.write(build(members))
    os.replace(partial, archive)


if __name__ == "__main__":
    main(sys.argv)
