#!/usr/bin/env python3
"""mkdist: builds, checks and signs a distribution folder of Zolan Setup.

  mkdist build --product DIR --config FILE --out DIST [--custom DIR] [--extra FILE ...]
               [--program DIR] [--sign CERT KEY]
  mkdist check DIST            (also: mkdist --check DIST)
  mkdist --help

build packs the product folder (the files laid out as they are installed) into "setup.fil"
and the optional custom folder into "custom.fil", and writes them into DIST beside setup.exe,
its language libraries (from --program), setup.cfg and the --extra files (licence texts, the
advertisement file, a hook library ...). Nothing is written when a check finds an error.
check runs the same checks on an existing distribution folder and reads its archives back
with the setup's own archive reader (tools/unzipcheck, built natively on first use).

Messages go to standard error as FILE:LINE: error: TEXT or FILE:LINE: warning: TEXT (LINE 0
when no line applies). Exit code 0 without errors (warnings alone give 0), 1 with errors, 2 for
a wrong command line.
"""
import argparse
import datetime
import difflib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The keys the setup engine reads from setup.cfg.
KNOWN_KEYS = [
    "AppName", "AppVersion", "IniKey", "InstallPath", "CheckDll", "ActiveSyncInstall",
    "DeleteAfterExtract", "NoFinalPopup", "WelcomeMsg", "WelcomeWarning", "IdIcon", "Advertise",
    "FinishMsg", "AskOverwrite", "ProtectedFiles", "CopyToDest", "FileTypes", "UninstallIcon",
    "StartmenuName", "AddToFirewall", "UninstallEmail", "NoCopyComplete", "StartmenuOpts",
    "DesktopIcon", "StartmenuUninstall", "HelpUrl",
]
NUMBER_KEYS = ["ActiveSyncInstall", "NoFinalPopup", "IdIcon", "NoCopyComplete", "DesktopIcon", "StartmenuUninstall"]
LANGUAGES = ["english", "german", "french", "hungarian"]
LANGUAGE_SUFFIX_ID = 2980  # the language library's text that names its key suffix
# The folder a 32-bit program sees as the program-files folder on 64-bit Windows: the longest
# usual one, so that a name that fits there fits everywhere.
PROGRAM_FILES = "C:\\Program Files (x86)\\"
CODE_PAGE = "cp1252"
SPLIT_PARTS = 12  # key_0 ... key_11 continue a value


class Messages:
    def __init__(self):
        self.seen = set()
        self.errors = 0
        self.warnings = 0

    def say(self, kind, file, line, text):
        key = (kind, file, line, text)
        if key in self.seen:
            return
        self.seen.add(key)
        if kind == "error":
            self.errors += 1
        else:
            self.warnings += 1
        sys.stderr.write("%s:%d: %s: %s\n" % (file, line, kind, text))

    def error(self, file, line, text):
        self.say("error", file, line, text)

    def warning(self, file, line, text):
        self.say("warning", file, line, text)


# ------------------------------------------------------------------------------------------
# The archive reader's limits, read from its own headers.

def reader_limits():
    values = {}
    for header in ("unzip/ziptable.h", "unzip/zipmapname.h", "unzip/zipextract.h"):
        with open(os.path.join(ROOT, header), encoding="ascii") as f:
            for m in re.finditer(r"^#define\s+(\w+)\s+(\d+)\s*$", f.read(), re.M):
                values[m.group(1)] = int(m.group(2))
    return {
        "members": values["UNZIPTABLE_SLOTS"] - 1,    # an empty slot ends the table
        "name": values["UNZIPTABLE_NAMESIZE"] - 1,    # with its terminating zero
        "path": values["ZIP_PATHSIZE"] - 1,           # MAX_PATH with its terminating zero
        "argument": values["ZIP_ARGMAX"],             # archive, member and folder arguments
    }


# ------------------------------------------------------------------------------------------
# setup.cfg

class Entry:
    def __init__(self, key, raw, line):
        self.key = key
        self.raw = raw
        self.line = line
        self.value = raw


def unescape(raw, report):
    """The setup's decoding of a value; report(text) for what it would assert on."""
    out = []
    i = 0
    while i < len(raw):
        c = raw[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(raw):
            report('the value ends in a single backslash (write "\\\\" for one)')
            break
        n = raw[i + 1]
        i += 2
        simple = {"0": "\0", "\\": "\\", "n": "\n", "r": "\r", "t": "\t", "z": "\x1a"}
        if n in simple:
            out.append(simple[n])
        elif n == "x":
            digits = re.match(r"[0-9A-Fa-f]{0,2}", raw[i:i + 2]).group(0)
            if len(digits) < 2:
                report('"\\x" needs two hexadecimal digits')
            out.append(chr(int(digits, 16)) if digits else "\0")
            i += len(digits)
        else:
            report('"\\%s" is no escape (write "\\\\" for a backslash)' % n)
            out.append(n)
    return "".join(out)


def read_config(path, name, msgs):
    """The entries of setup.cfg in file order (text decoded byte for byte, as Latin-1)."""
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        msgs.error(name, 1, "setup.cfg starts with a UTF-8 byte order mark, which the setup reads as part of "
                            "the first key; save it in the ANSI code page without one")
        data = data[3:]
    entries = []
    for number, line in enumerate(data.replace(b"\r\n", b"\n").split(b"\n"), 1):
        if any(b >= 0x80 for b in line):
            try:
                decoded = line.decode("utf-8")
            except UnicodeDecodeError:
                decoded = None
            if decoded is not None:
                sample = next(c for c in decoded if ord(c) >= 0x80)
                msgs.error(name, number, 'the line is written in UTF-8 ("%s"); the setup reads setup.cfg in the '
                                         'ANSI code page: save it as Windows-1252 or write \\xNN escapes' % sample)
        text = line.decode("latin-1")
        if not text or text.startswith("//") or text.startswith("# ") or text == "#":
            continue
        if "=" not in text:
            msgs.error(name, number, 'the line has no "=": the setup stops at it with an assertion')
            continue
        key, raw = text.split("=", 1)
        if key.lower() in ("#handle", "#key"):
            continue
        entry = Entry(key, raw, number)
        if not (raw.startswith("={{") and raw.endswith("}}")):
            entry.value = unescape(raw, lambda t, k=key, n=number: msgs.error(name, n, "value of %s: %s" % (k, t)))
        entries.append(entry)
    return entries


def base_key(key, suffixes):
    """The key a line sets, without language suffix and continuation number."""
    if "." in key:
        for s in suffixes:
            if key.lower().endswith(s.lower()):
                key = key[:-len(s)]
                break
        else:
            key = key[:key.rindex(".")]
    m = re.match(r"^(.*)_(\d+)$", key)
    if m and int(m.group(2)) < SPLIT_PARTS and "_" not in m.group(1):
        key = m.group(1)
    return key


def check_keys(entries, suffixes, name, msgs):
    known = {k.lower(): k for k in KNOWN_KEYS}
    first = {}
    for e in entries:
        if e.key.lower() in first:
            msgs.warning(name, e.line, 'key "%s" is given again; the setup uses the first one (line %d)'
                         % (e.key, first[e.key.lower()]))
            continue
        first[e.key.lower()] = e.line
        if "." in e.key and not any(e.key.lower().endswith(s.lower()) for s in suffixes):
            msgs.warning(name, e.line, 'language variant "%s": no language library of the distribution has the '
                                       'suffix "%s"' % (e.key, e.key[e.key.rindex("."):]))
        key = base_key(e.key, suffixes)
        if key.lower() in known:
            continue
        near = difflib.get_close_matches(key.strip(), KNOWN_KEYS, 1, 0.6)
        near = near or [k for k in KNOWN_KEYS if k.lower() == key.strip().lower()]
        if near:
            msgs.warning(name, e.line, 'unknown key "%s" (did you mean "%s"?)' % (key, near[0]))
        else:
            msgs.warning(name, e.line, 'unknown key "%s"; the setup ignores it' % key)


def localized(entries, suffix):
    """The store as the setup sees it in one language: key -> Entry (value, line)."""
    store = {}
    order = []
    for e in entries:
        if e.key.lower() not in store:
            store[e.key.lower()] = Entry(e.key, e.raw, e.line)
            store[e.key.lower()].value = e.value
            order.append(e.key.lower())
    for k in list(order):
        if "." not in k:
            continue
        e = store.pop(k)
        order.remove(k)
        if suffix and k.endswith(suffix.lower()):
            target = k[:-len(suffix)]
            if target not in store:
                order.append(target)
            store[target] = Entry(e.key[:-len(suffix)], e.raw, e.line)
            store[target].value = e.value
    for k in list(order):
        if "_" in k or k not in store:
            continue
        for i in range(SPLIT_PARTS):
            part = store.pop("%s_%d" % (k, i), None)
            if part is not None:
                order.remove("%s_%d" % (k, i))
                store[k].value += part.value
    return store


# ------------------------------------------------------------------------------------------
# Names of the files to install

DEVICE = re.compile(r"^(con|prn|aux|nul|conin\$|conout\$|clock\$|com[0-9\xb9\xb2\xb3]|lpt[0-9\xb9\xb2\xb3]) *(\..*)?$",
                    re.I)


def name_problem(name):
    """Why the setup cannot install a member of this name as it is, or None."""
    try:
        encoded = name.encode(CODE_PAGE)
    except UnicodeEncodeError:
        bad = next(c for c in name if not can_encode(c))
        return '"%s" has no place in the ANSI code page (Windows-1252) the setup uses for file names' % bad
    for b in encoded:
        if b < 0x20 or b in (0x7f, 0xff):
            return "character 0x%02x is dropped by the archive reader" % b
    for c in '\\:*?"<>|':
        if c in name:
            return '"%s" is not allowed in Windows file names' % c
    for c in "[]":
        if c in name:
            return '"%s" makes the archive reader read the name as a pattern, which does not find the file' % c
    if re.search(r";\d*$", name):
        return 'a ";" followed by digits at the end is cut off by the archive reader'
    for component in name.split("/"):
        if component != component.rstrip(". "):
            return 'the component "%s" ends in a dot or blank, which Windows drops' % component
        if DEVICE.match(component):
            return 'the component "%s" names a Windows device' % component
    return None


def can_encode(c):
    try:
        c.encode(CODE_PAGE)
        return True
    except UnicodeEncodeError:
        return False


class Member:
    def __init__(self, name, path=None, size=0, mtime=0.0):
        self.name = name    # as in the archive, folders separated by "/"
        self.path = path    # the file it is packed from (None for an empty folder's marker)
        self.size = size
        self.mtime = mtime


def scan_folder(folder, msgs):
    """The files below folder, in archive order; an empty folder gets a dummy.tmp, which
    makes the setup create it and is deleted again after extraction."""
    members = []
    for top, dirs, files in os.walk(folder):
        dirs.sort(key=str.lower)
        relative = os.path.relpath(top, folder)
        prefix = "" if relative == "." else relative.replace(os.sep, "/") + "/"
        for f in sorted(files, key=str.lower):
            path = os.path.join(top, f)
            if not os.path.isfile(path):
                msgs.warning(path, 0, "not a regular file; left out")
                continue
            st = os.stat(path)
            members.append(Member(prefix + f, path, st.st_size, st.st_mtime))
        if not files and not dirs and prefix:
            members.append(Member(prefix + "dummy.tmp", None, 0, os.stat(top).st_mtime))
    members.sort(key=lambda m: ([c.lower() for c in m.name.split("/")], m.name))
    return members


def install_folder(store):
    e = store.get("installpath")
    value = e.value if e else ""
    if value.startswith("*"):
        return value[1:].rstrip("\\/")
    return (PROGRAM_FILES + value).rstrip("\\/")


def check_members(members, archive, where, store, limits, msgs):
    """The archive reader's limits and the names: where(member) gives the file a message names
    and the text that opens it."""
    if not members:
        msgs.error(archive, 0, "no file to pack; the setup refuses an empty archive")
        return
    if len(members) > limits["members"]:
        msgs.error(archive, 0, "%d members; the setup's archive reader takes at most %d"
                   % (len(members), limits["members"]))
    folder = install_folder(store)
    seen = {}
    for m in members:
        file, prefix = where(m)
        problem = name_problem(m.name)
        if problem:
            msgs.error(file, 0, prefix + problem)
        if len(m.name.encode(CODE_PAGE, "replace")) > limits["name"]:
            msgs.error(file, 0, prefix + "the name is %d characters long; the setup's archive reader takes at most %d"
                       % (len(m.name), limits["name"]))
        installed = folder + "\\" + m.name.replace("/", "\\")
        if len(installed) > limits["path"]:
            msgs.error(file, 0, prefix + 'installed as "%s": %d characters; the archive reader takes at most %d'
                       % (installed, len(installed), limits["path"]))
        parts = m.name.lower().split("/")
        for depth in range(1, len(parts) + 1):
            key = "/".join(parts[:depth])
            kind = "file" if depth == len(parts) else "folder"
            other = seen.get(key)
            if other and (other[1] != "folder" or kind != "folder"):
                msgs.error(file, 0, prefix + '"%s" and "%s" are the same %s on Windows, which ignores case'
                           % ("/".join(m.name.split("/")[:depth]), other[0], other[1]))
                break
            seen.setdefault(key, ("/".join(m.name.split("/")[:depth]), kind))
    if sum(m.size for m in members) > 0xFFFFFFFF:
        msgs.error(archive, 0, "the files add up to 4 GiB or more; the setup's archive reader cannot hold that")


# ------------------------------------------------------------------------------------------
# Checks of setup.cfg against what the distribution installs

def fields(entry):
    return entry.split(";")


def tokens(value):
    return value.split("|")


def program_of(command):
    command = command.strip()
    if command.startswith('"'):
        return command[1:].split('"', 1)[0]
    return command.split(" ", 1)[0]


class Distribution:
    """What a distribution holds: files beside setup.exe and the members it installs."""

    def __init__(self, beside, members, libraries):
        self.beside = {n.lower() for n in beside}          # file names in the distribution folder
        self.members = members                             # every member of setup.fil and custom.fil
        self.libraries = libraries                         # language library file name -> suffix

    def installed_names(self, store):
        names = {m.name.lower() for m in self.members if not m.name.lower().endswith("dummy.tmp")}
        copy = store.get("copytodest")
        if copy:
            names |= {t.replace("\\", "/").lower() for t in tokens(copy.value) if t}
        return names


class View:
    """One language's setup.cfg against what the distribution installs; messages name the
    line of the key they concern."""

    def __init__(self, store, dist, name, msgs):
        self.store = store
        self.dist = dist
        self.name = name
        self.msgs = msgs
        self.installed = dist.installed_names(store)

    def line(self, key):
        e = self.store.get(key.lower())
        return e.line if e else 0

    def value(self, key):
        e = self.store.get(key.lower())
        return e.value if e else None

    def items(self, key):
        """The non-empty entries of a bar-separated value, blanks and tabs around them removed."""
        return [t.strip(" \t") for t in tokens(self.value(key) or "") if t.strip(" \t")]

    def is_installed(self, path):
        return path.replace("\\", "/").lower() in self.installed

    def error(self, key, text):
        self.msgs.error(self.name, self.line(key) if key else 0, text)

    def warning(self, key, text):
        self.msgs.warning(self.name, self.line(key), text)


ELSEWHERE = "(not in setup.fil, custom.fil or CopyToDest)"


def check_config(store, dist, name, msgs, today):
    v = View(store, dist, name, msgs)
    check_required(v)
    check_file_types(v)
    check_startmenu(v)
    check_welcome_warning(v, today)
    check_targets(v)
    check_values(v)
    check_uninstall(v)


def check_required(v):
    if not v.value("AppName"):
        v.error(None, "AppName is missing: the setup names the product with it")
    path = v.value("InstallPath")
    if not path:
        v.error("InstallPath", "InstallPath is missing: the setup would install into the program-files folder "
                               "itself, and removing everything would delete it")
    elif path.startswith("*"):
        if not re.match(r"^([A-Za-z]:\\|\\\\)", path[1:]):
            v.error("InstallPath", 'InstallPath "%s": after "*" the setup expects an absolute folder such as '
                                   '*D:\\Tools' % path)
    elif re.match(r"^([A-Za-z]:|\\)", path):
        v.error("InstallPath", 'InstallPath "%s" is appended to the program-files folder; write "*%s" for an '
                               'absolute folder' % (path, path))


def check_file_types(v):
    """FileTypes: .ext;Class=Description;open command;icon;options per entry."""
    for entry in v.items("FileTypes"):
        f = fields(entry) + [""] * 5
        cls, _, rest = f[1].partition("=")
        description = rest.split("=", 1)[0]
        missing = [what for what, text in (("extension", f[0]), ("class name", cls), ("description", description),
                                           ("open command", f[2]), ("icon", f[3])) if not text]
        if missing:
            v.error("FileTypes", 'FileTypes entry "%s" lacks the %s; the setup skips it (fields: '
                                 '.ext;Class=Description;open command;icon;options)' % (entry, " and the ".join(missing)))
            continue
        if not f[0].startswith("."):
            v.error("FileTypes", 'FileTypes entry "%s": the extension "%s" does not begin with "."' % (entry, f[0]))
        if f[2].lower() != "{null}" and not v.is_installed(program_of(f[2])):
            v.error("FileTypes", 'FileTypes entry "%s": the program "%s" is not installed %s'
                    % (entry, program_of(f[2]), ELSEWHERE))
        icon = f[3].rsplit(",", 1)[0]
        if not v.is_installed(icon):
            v.error("FileTypes", 'FileTypes entry "%s": the icon file "%s" is not installed %s' % (entry, icon, ELSEWHERE))


def check_startmenu(v):
    """StartmenuOpts: name;target;arguments;icon file:index per entry."""
    desktop = []
    for entry in v.items("StartmenuOpts"):
        f = fields(entry)
        link = f[0]
        target = f[1] if len(f) > 1 else ""
        if not link:
            v.error("StartmenuOpts", 'StartmenuOpts entry "%s" has no link name' % entry)
        elif re.search(r'[\\/:*?"<>|]', link):
            v.error("StartmenuOpts", 'StartmenuOpts entry "%s": the link name "%s" cannot be a file name' % (entry, link))
        if not target:
            v.error("StartmenuOpts", 'StartmenuOpts entry "%s" has no target' % entry)
            continue
        if target.startswith("*"):
            desktop.append(link)
        if re.match(r"^https?://", target, re.I):
            continue
        # A program found through the library search is on the customer's machine.
        if not target.lower().startswith("%path%\\") and not v.is_installed(target.lstrip("*#")):
            v.error("StartmenuOpts", 'StartmenuOpts entry "%s": the target "%s" is not installed %s'
                    % (entry, target.lstrip("*#"), ELSEWHERE))
        if len(f) > 3 and f[3]:
            icon, _, index = f[3].partition(":")
            if index and not re.match(r"^-?\d+$", index):
                v.error("StartmenuOpts", 'StartmenuOpts entry "%s": the icon index "%s" is not a number (icon field: '
                                         'file:index)' % (entry, index))
            if icon and not v.is_installed(icon):
                v.error("StartmenuOpts", 'StartmenuOpts entry "%s": the icon file "%s" is not installed %s'
                        % (entry, icon, ELSEWHERE))
    if len(desktop) > 1:
        v.warning("StartmenuOpts", 'several StartmenuOpts entries begin with "*"; only the last ("%s") is offered on '
                                   'the desktop' % desktop[-1])


def valid_date(year, month, day):
    try:
        datetime.date(int(year), int(month), int(day))
        return True
    except ValueError:
        return False


def check_welcome_warning(v, today):
    """A "ShowOnly=" first line: an operator, a date year-month-day, then the text."""
    warning = v.value("WelcomeWarning")
    if not warning or warning[:9].lower() != "showonly=":
        return
    condition, newline, text = warning.partition("\n")
    m = re.match(r"^([<>])(\d{4})-(\d{2})-(\d{2})$", condition[9:])
    if not m or not valid_date(*m.group(2, 3, 4)):
        v.error("WelcomeWarning", 'WelcomeWarning: the condition "%s" needs "<" or ">" and a date written '
                                  'year-month-day, such as ShowOnly=<2027-06-30' % condition)
    elif not newline or not text:
        v.error("WelcomeWarning", 'WelcomeWarning: no text follows the condition "%s" (separate them with \\n)'
                % condition)
    elif m.group(1) == "<" and today > condition[10:]:
        v.warning("WelcomeWarning", "WelcomeWarning is shown only until %s, which has passed" % condition[10:])


def check_targets(v):
    """Files the keys name: installed ones, or ones beside setup.exe."""
    for t in tokens(v.value("AddToFirewall") or ""):
        if t and not v.is_installed(t):
            v.error("AddToFirewall", 'AddToFirewall: "%s" is not installed %s' % (t, ELSEWHERE))
    for t in tokens(v.value("CopyToDest") or ""):
        if t and t.replace("\\", "/").lower() not in v.dist.beside:
            v.error("CopyToDest", 'CopyToDest: "%s" is not in the distribution folder' % t)
    icon = v.value("UninstallIcon")
    if icon and not v.is_installed(icon):
        v.error("UninstallIcon", 'UninstallIcon: "%s" is not installed %s' % (icon, ELSEWHERE))
    advert = v.value("Advertise")
    if advert and advert.lower() not in v.dist.beside:
        v.error("Advertise", 'Advertise: "%s" is not in the distribution folder' % advert)
    for key in ("ProtectedFiles", "AskOverwrite"):
        for t in tokens(v.value(key) or ""):
            pattern = fields(t)[0].replace("\\", "/")
            if pattern and not any(matches(pattern, m.name, key == "ProtectedFiles") for m in v.dist.members):
                v.warning(key, '%s: "%s" matches no file of setup.fil' % (key, pattern))


def check_values(v):
    for key in NUMBER_KEYS:
        value = v.value(key)
        if value is not None and not re.match(r"^\s*[-+]?\d", value):
            v.warning(key, '%s "%s" is not a number; the setup reads it as 0' % (key, value))
    for t in tokens(v.value("CheckDll") or ""):
        if t and t.lower() != "dao360":
            v.warning("CheckDll", 'CheckDll: "%s" is not checked by the setup (only dao360 is)' % t)
    email = v.value("UninstallEmail")
    if email is not None and ";" not in email:
        v.warning("UninstallEmail", "UninstallEmail is stored only when it reads recipient;server")


def matches(pattern, member, patterns):
    if patterns and ("*" in pattern or "?" in pattern):
        regex = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in pattern)
        return re.fullmatch(regex, member, re.I | re.S) is not None
    return pattern.lower() == member.lower()


def check_uninstall(v):
    if not v.value("IniKey"):
        for key in ("UninstallIcon", "UninstallEmail", "StartmenuUninstall"):
            value = v.value(key)
            if value and not (key == "StartmenuUninstall" and not re.match(r"^\s*[-+]?[1-9]", value)):
                v.error(key, "%s is set but IniKey is missing: without IniKey the setup writes no uninstall entry" % key)
        return
    # The uninstall entry runs Setup.exe in the installation folder; it copies itself away
    # only with at least two of its libraries beside it.
    libraries = sorted(v.dist.libraries, key=lambda n: (LANGUAGES.index(n[5:-4]) if n[5:-4] in LANGUAGES else 99, n))
    have = [lib for lib in libraries if v.is_installed(lib)]
    if v.is_installed("setup.exe") and len(have) >= 2:
        return
    add = [] if v.is_installed("setup.exe") else ["setup.exe"]
    add += [lib for lib in libraries if not v.is_installed(lib)][:max(0, 2 - len(have))]
    copy = v.value("CopyToDest")
    v.error("IniKey", "with IniKey set, the uninstall entry runs Setup.exe from the installation folder, which needs "
                      "setup.exe and two language libraries there; use the line: CopyToDest="
                      + "|".join(([copy] if copy else []) + add))


# ------------------------------------------------------------------------------------------
# Language libraries

def pe_string(path, ident):
    """Text ident of the string table of a Windows module, or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            return None
        sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        table = optional + optional_size
        spans = []
        for i in range(sections):
            s = table + 40 * i
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, s + 8)
            spans.append((va, max(vsize, rawsize), raw))

        def offset(r):
            for va, size, raw in spans:
                if va <= r < va + size:
                    return r - va + raw
            raise ValueError("address outside the sections")

        base = offset(rva)

        def child(directory, wanted):
            named, ids = struct.unpack_from("<HH", data, directory + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
                if wanted is None or name == wanted:
                    return base + (target & 0x7FFFFFFF)
            return None

        d = child(base, 6)                       # RT_STRING
        d = d and child(d, ident // 16 + 1)      # the block of 16 texts
        d = d and child(d, None)                 # the first language
        if not d:
            return None
        block_rva = struct.unpack_from("<I", data, d)[0]
        at = offset(block_rva)
        for i in range(16):
            length = struct.unpack_from("<H", data, at)[0]
            text = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            if i == ident % 16:
                return text
            at += 2 + 2 * length
    except (OSError, struct.error, ValueError, UnicodeDecodeError):
        return None
    return None


def language_libraries(folder):
    """setup<language>.dll of folder -> its suffix of setup.cfg keys."""
    found = {}
    if not os.path.isdir(folder):
        return found
    for n in sorted(os.listdir(folder)):
        m = re.match(r"^setup(\w+)\.dll$", n, re.I)
        if m and m.group(1).lower() in LANGUAGES:
            suffix = pe_string(os.path.join(folder, n), LANGUAGE_SUFFIX_ID)
            if suffix:
                found[n] = suffix
    return found


# ------------------------------------------------------------------------------------------
# Writing archives

def dos_time(seconds):
    t = time.localtime(seconds)
    # MS-DOS dates run from 1980 to 2107; a file dated outside gets the nearest end.
    if t.tm_year < 1980:
        return 0, (1 << 5) | 1
    if t.tm_year > 2107:
        return (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def write_archive(path, members):
    """Deflated members in the given order, each with its file's time; marked as made on NTFS
    (host 11), so the reader keeps the names' case. Returns the compressed byte count."""
    central = []
    compressed_total = 0
    with open(path, "wb") as out:
        for m in members:
            name = m.name.encode(CODE_PAGE)
            mtime, mdate = dos_time(m.mtime)
            offset = out.tell()
            header = struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, 0, 8, mtime, mdate, 0, 0, 0, len(name), 0)
            out.write(header + name)
            crc, size, packed = 0, 0, 0
            deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
            if m.path:
                with open(m.path, "rb") as f:
                    while True:
                        block = f.read(1 << 20)
                        if not block:
                            break
                        crc = zlib.crc32(block, crc)
                        size += len(block)
                        chunk = deflate.compress(block)
                        packed += len(chunk)
                        out.write(chunk)
            chunk = deflate.flush()
            packed += len(chunk)
            out.write(chunk)
            end = out.tell()
            out.seek(offset + 14)
            out.write(struct.pack("<III", crc, packed, size))
            out.seek(end)
            compressed_total += packed
            central.append(struct.pack("<4sBBHHHHHIIIHHHHHII", b"PK\x01\x02", 20, 11, 20, 0, 8, mtime, mdate,
                                       crc, packed, size, len(name), 0, 0, 0, 0, 0x20, offset) + name)
        start = out.tell()
        for record in central:
            out.write(record)
        size = out.tell() - start
        if start > 0xFFFFFFFF or size > 0xFFFFFFFF:
            raise OverflowError("archive passes 4 GiB")
        out.write(struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, len(central), len(central), size, start, 0))
    return compressed_total


# ------------------------------------------------------------------------------------------
# Reading archives back with the setup's own reader

READER_SOURCES = ["zipcrc", "zipexplode", "zipextract", "zipinflate", "zipio", "zipmapname", "zipmember",
                  "zippattern", "ziptable", "zipunreduce", "zipunshrink"]


def archive_reader():
    """The native reader tools/unzipcheck, built when missing or older than its sources."""
    given = os.environ.get("MKDIST_UNZIPCHECK")
    if given:
        return given
    build_root = os.environ.get("ZOLAN_BUILD_ROOT") or os.path.join(ROOT, "build")
    program = os.path.join(build_root, "native", "unzipcheck" + (".exe" if os.name == "nt" else ""))
    sources = [os.path.join(ROOT, "tools", "unzipcheck", "unzipcheck.cpp")]
    sources += [os.path.join(ROOT, "unzip", s + ".cpp") for s in READER_SOURCES]
    headers = [os.path.join(ROOT, "unzip", h) for h in os.listdir(os.path.join(ROOT, "unzip")) if h.endswith(".h")]
    if os.path.exists(program):
        built = os.path.getmtime(program)
        if all(os.path.getmtime(s) <= built for s in sources + headers):
            return program
    os.makedirs(os.path.dirname(program), exist_ok=True)
    compiler = os.environ.get("CXX") or "c++"
    partial = "%s.%d.partial" % (program, os.getpid())  # two checks may build at once
    command = [compiler, "-std=c++17", "-O2", "-I" + ROOT] + sources + ["-lz", "-o", partial]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("cannot build the archive reader (%s): %s" % (" ".join(command[:1]),
                                                                         result.stderr.strip()[-2000:]))
    os.replace(partial, program)
    return program


def read_back(archive, folder):
    """(listing code, [(name, size, code, path written or None)]) from the setup's reader."""
    result = subprocess.run([archive_reader(), archive, folder], capture_output=True)
    if result.returncode != 0:
        raise RuntimeError("the archive reader failed: " + result.stderr.decode("latin-1").strip())
    code, members = None, []
    for line in result.stdout.decode("ascii").splitlines():
        parts = line.split(" ")
        if parts[0] == "list":
            code = int(parts[1])
        elif parts[0] == "member":
            name = bytes.fromhex(parts[3]).decode("latin-1") if parts[3] != "-" else ""
            written = bytes.fromhex(parts[4]).decode("latin-1") if parts[4] != "-" else None
            members.append((name, int(parts[1]), int(parts[2]), written))
    return code, members


# ------------------------------------------------------------------------------------------
# The commands

def config_checks(cfg_path, cfg_name, libraries, dist, msgs):
    entries = read_config(cfg_path, cfg_name, msgs)
    suffixes = list(libraries.values())
    check_keys(entries, suffixes, cfg_name, msgs)
    today = time.strftime("%Y-%m-%d")
    for suffix in suffixes or [None]:
        check_config(localized(entries, suffix), dist, cfg_name, msgs, today)
    return localized(entries, suffixes[0] if suffixes else None)


def build(args, msgs, limits):
    for folder, what in ((args.product, "product"), (args.custom, "custom")):
        if folder and not os.path.isdir(folder):
            msgs.error(folder, 0, "the %s folder does not exist" % what)
    if not os.path.isfile(args.config):
        msgs.error(args.config, 0, "setup.cfg does not exist")
    program = args.program or os.path.join(os.environ.get("ZOLAN_BUILD_ROOT") or os.path.join(ROOT, "build"),
                                           "x86_64", "dist")
    if not os.path.isfile(os.path.join(program, "setup.exe")):
        msgs.error(os.path.join(program, "setup.exe"), 0, "setup.exe is missing (--program names the folder of "
                                                          "the built setup.exe and its language libraries)")
    libraries = language_libraries(program)
    if not libraries:
        msgs.error(program, 0, "no language library setup<language>.dll")
    extras = args.extra or []
    produced = {"setup.exe", "setup.cfg", "setup.fil", "custom.fil"} | {n.lower() for n in libraries}
    for e in extras:
        if not os.path.isfile(e):
            msgs.error(e, 0, "the file does not exist")
        elif os.path.basename(e).lower() in produced:
            msgs.error(e, 0, "mkdist writes %s itself" % os.path.basename(e))
        produced.add(os.path.basename(e).lower())
    if msgs.errors:
        return

    product = scan_folder(args.product, msgs)
    custom = scan_folder(args.custom, msgs) if args.custom else []
    beside = ["setup.exe", "setup.cfg", "setup.fil"] + list(libraries) + [os.path.basename(e) for e in extras]
    if args.custom:
        beside.append("custom.fil")
    dist = Distribution(beside, product + custom, libraries)
    store = config_checks(args.config, args.config, libraries, dist, msgs)
    for members, folder, archive in ((product, args.product, "setup.fil"), (custom, args.custom, "custom.fil")):
        if folder:
            check_members(members, folder, lambda m, f=folder: (os.path.join(f, *m.name.split("/")), ""), store,
                          limits, msgs)
    if msgs.errors:
        return

    os.makedirs(args.out, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".mkdist-", dir=args.out)
    try:
        summary = []
        for members, archive in ((product, "setup.fil"), (custom, "custom.fil") if args.custom else (None, None)):
            if members is None:
                continue
            packed = write_archive(os.path.join(staging, archive), members)
            summary.append("%s: %d members, %d bytes, %d compressed" % (
                archive, len(members), sum(m.size for m in members), packed))
        shutil.copy2(os.path.join(program, "setup.exe"), os.path.join(staging, "setup.exe"))
        for lib in libraries:
            shutil.copy2(os.path.join(program, lib), os.path.join(staging, lib))
        shutil.copy2(args.config, os.path.join(staging, "setup.cfg"))
        for e in extras:
            shutil.copy2(e, os.path.join(staging, os.path.basename(e)))
        if args.sign:
            for n in ["setup.exe"] + list(libraries):
                sign(os.path.join(staging, n), args.sign, store, msgs)
            if msgs.errors:
                return
        for n in os.listdir(staging):
            os.replace(os.path.join(staging, n), os.path.join(args.out, n))
        if not args.custom and os.path.exists(os.path.join(args.out, "custom.fil")):
            os.remove(os.path.join(args.out, "custom.fil"))  # an old one would be installed too
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    for line in summary:
        print(line)
    print("%s: setup.exe, %d language libraries, setup.cfg, %d more files%s" % (
        args.out, len(libraries), len(extras), ", signed" if args.sign else ""))


def sign(path, certificate_key, store, msgs):
    certificate, key = certificate_key
    signed = path + ".signed"
    name = store.get("appname")
    command = ["osslsigncode", "sign", "-certs", certificate, "-key", key, "-h", "sha256",
               "-n", name.value if name else "Zolan Setup", "-in", path, "-out", signed]
    try:
        result = subprocess.run(command, capture_output=True, text=True)
    except OSError as e:
        msgs.error(certificate, 0, "cannot run osslsigncode: %s" % e)
        return
    if result.returncode != 0:
        msgs.error(certificate, 0, "osslsigncode cannot sign %s: %s" % (os.path.basename(path),
                                                                       result.stderr.strip() or result.stdout.strip()))
        return
    os.replace(signed, path)


def check(folder, msgs, limits):
    cfg = os.path.join(folder, "setup.cfg")
    if not os.path.isdir(folder):
        msgs.error(folder, 0, "the distribution folder does not exist")
        return
    for needed in ("setup.exe", "setup.cfg", "setup.fil"):
        if not os.path.isfile(os.path.join(folder, needed)):
            msgs.error(os.path.join(folder, needed), 0, "missing from the distribution folder")
    libraries = language_libraries(folder)
    if not libraries:
        msgs.error(folder, 0, "no language library setup<language>.dll")
    if msgs.errors:
        return
    entries = read_config(cfg, cfg, Messages())
    store = localized(entries, next(iter(libraries.values())))
    target = install_folder(store)
    members = {}
    for archive in ("setup.fil", "custom.fil"):
        path = os.path.join(folder, archive)
        if not os.path.isfile(path):
            continue
        try:
            code, listed = read_back(path, target)
        except (OSError, RuntimeError) as e:
            msgs.error(path, 0, str(e))
            return
        if code != 0:
            # Then every extraction fails the same way; the listing says it all.
            msgs.error(path, 0, "the setup's archive reader refuses the listing (code %d)" % code)
        members[archive] = []
        for name, size, run, written in listed:
            members[archive].append(Member(name, None, size))
            if code != 0:
                continue
            say = lambda text, p=path, n=name: msgs.error(p, 0, 'member "%s": %s' % (n, text))
            expected = (target + "/" + name).replace("\\", "/")
            if run != 0:
                say("the setup's archive reader cannot extract it (code %d)" % run)
            elif not name.endswith("/") and written is None:
                say("the setup's archive reader extracts nothing for it")
            elif written is not None and written.lower() != expected.lower():
                say('the setup would write it as "%s"' % written.replace("/", "\\"))
    dist = Distribution(os.listdir(folder), [m for ms in members.values() for m in ms], libraries)
    store = config_checks(cfg, cfg, libraries, dist, msgs)
    for archive, listed in members.items():
        path = os.path.join(folder, archive)
        check_members(listed, path, lambda m, p=path: (p, 'member "%s": ' % m.name), store, limits, msgs)
    if not msgs.errors:
        for archive, listed in members.items():
            print("%s: %d members, %d bytes, archive of %d bytes" % (
                archive, len(listed), sum(m.size for m in listed), os.path.getsize(os.path.join(folder, archive))))


def parse(argv):
    if len(argv) >= 1 and argv[0] == "--check":
        argv = ["check"] + argv[1:]
    parser = argparse.ArgumentParser(prog="mkdist", description="Builds, checks and signs a distribution folder "
                                     "of Zolan Setup.", epilog="Also: mkdist --check DIST. Exit code 0 without "
                                     "errors, 1 with errors, 2 for a wrong command line.")
    commands = parser.add_subparsers(dest="command", required=True)
    b = commands.add_parser("build", help="pack a product into a distribution folder")
    b.add_argument("--product", required=True, metavar="DIR", help="the files to install, laid out as installed")
    b.add_argument("--config", required=True, metavar="FILE", help="the setup.cfg to ship")
    b.add_argument("--out", required=True, metavar="DIST", help="the distribution folder to write")
    b.add_argument("--custom", metavar="DIR", help="files for custom.fil")
    b.add_argument("--extra", nargs="+", action="extend", metavar="FILE",
                   help="licence texts, the advertisement file and other files placed beside setup.exe")
    b.add_argument("--program", metavar="DIR", help="setup.exe and its language libraries (default: the "
                                                    "build's own build/x86_64/dist)")
    b.add_argument("--sign", nargs=2, metavar=("CERT", "KEY"), help="sign setup.exe and the libraries (osslsigncode)")
    c = commands.add_parser("check", help="check an existing distribution folder")
    c.add_argument("dist", metavar="DIST")
    return parser.parse_args(argv)


def main(argv):
    args = parse(argv)
    msgs = Messages()
    limits = reader_limits()
    if args.command == "build":
        build(args, msgs, limits)
    else:
        check(args.dist, msgs, limits)
    return 1 if msgs.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
