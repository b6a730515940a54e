"""mkdist: its command line, the checks of setup.cfg and of the product's files with their exact
messages, the archives it writes, the read-back of a distribution through the setup's own
archive reader, the reader's limits and signing.

Run by CTest as "mkdist" with the build's dist/ (setup.exe and the language libraries) in
ZOLAN_PROGRAM_DIR.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MKDIST = os.path.join(ROOT, "tools", "mkdist", "mkdist.py")
PROGRAM = os.environ.get("ZOLAN_PROGRAM_DIR") or os.path.join(ROOT, "build", "x86_64", "dist")
sys.path.insert(0, os.path.join(ROOT, "tests", "madedist"))
import makedists  # noqa: E402

LIMITS = makedists.mkdist.reader_limits()

# A product that uses every key mkdist checks, and passes all of them. Line numbers matter:
# the cases below refer to them.
GOOD_CFG = (
    "AppName=Demo\n"                                                                  # 1
    "AppVersion=1.00\n"                                                               # 2
    "IniKey=Demo\n"                                                                   # 3
    "InstallPath=Zolan\\\\Demo\n"                                                     # 4
    "CopyToDest=setup.exe|setupenglish.dll|setupgerman.dll|LICENSE.TXT\n"             # 5
    "StartmenuName=Demo\n"                                                            # 6
    "StartmenuOpts=Demo;*prog.exe;;prog.exe:0|Help;help.htm|Web;https://zolan.example.com/\n"  # 7
    "FileTypes=.dmo;Demo.File=Demo file;prog.exe \"%1\";prog.exe,1;{textedit}\n"      # 8
    "UninstallIcon=prog.exe\n"                                                        # 9
    "AddToFirewall=prog.exe\n"                                                        # 10
    "WelcomeWarning=ShowOnly=<2099-12-31\\nA preview.\n"                              # 11
    "ProtectedFiles=demo.ini\n"                                                       # 12
    "AskOverwrite=demo.ini;your settings\n"                                           # 13
    "Advertise=advert.cfg\n"                                                          # 14
)
PRODUCT = {
    "prog.exe": b"MZ" + bytes(range(256)) * 40,
    "help.htm": b"<html>Demo</html>\r\n",
    "demo.ini": b"[Demo]\r\nColor=blue\r\n",
    "data/table.dat": b"\x00\x01\x02" * 1000,
}
EXTRAS = {"LICENSE.TXT": b"Licence.\r\n", "advert.cfg": b"Product=Demo\r\n"}


def run(*args):
    result = subprocess.run([sys.executable, MKDIST] + list(args), capture_output=True)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Workspace:
    """A product folder, a setup.cfg and the extra files in a scratch folder."""

    def __init__(self, cfg=GOOD_CFG, files=None, cfg_bytes=None):
        self.top = tempfile.mkdtemp(prefix="mkdist-")
        self.product = os.path.join(self.top, "product")
        self.cfg = os.path.join(self.top, "setup.cfg")
        self.out = os.path.join(self.top, "dist")
        os.makedirs(self.product)
        for name, data in (files if files is not None else PRODUCT).items():
            if data is None:
                os.makedirs(self.path(name))
            else:
                write(self.path(name), data)
        write(self.cfg, cfg_bytes if cfg_bytes is not None else cfg.encode("latin-1"))
        self.extras = []
        for name, data in EXTRAS.items():
            self.extras.append(os.path.join(self.top, name))
            write(self.extras[-1], data)

    def build(self, *more):
        return run("build", "--product", self.product, "--config", self.cfg, "--out", self.out,
                   "--program", PROGRAM, "--extra", *self.extras, *more)

    def path(self, member):
        return os.path.join(self.product, *member.split("/"))

    def close(self):
        shutil.rmtree(self.top, ignore_errors=True)


def replaced(line, text):
    lines = GOOD_CFG.split("\n")
    lines[line - 1] = text
    return "\n".join(lines)


class TheSample(unittest.TestCase):
    """The sample product, as the build ships it, passes every check without a word."""

    def test_build_and_check_are_silent(self):
        out = tempfile.mkdtemp(prefix="mkdist-sample-")
        try:
            extras = [os.path.join(ROOT, "sample", "dist", n) for n in ("advert.cfg", "LICENSE.TXT", "LIZENZ.TXT",
                                                                       "LICENSEFR.TXT")]
            code, _, err = run("build", "--product", os.path.join(os.path.dirname(PROGRAM), "product"),
                               "--config", os.path.join(ROOT, "sample", "dist", "setup.cfg"), "--out", out,
                               "--program", PROGRAM, "--extra", *extras)
            self.assertEqual((code, err), (0, ""))
            for dist in (out, PROGRAM):
                code, _, err = run("check", dist)
                self.assertEqual((code, err), (0, ""), dist)
        finally:
            shutil.rmtree(out, ignore_errors=True)


class CommandLine(unittest.TestCase):
    def test_exit_codes(self):
        cases = [
            ([], 2),
            (["frobnicate"], 2),
            (["build", "--product", "p", "--config", "c"], 2),   # no --out
            (["build", "--product", "p", "--config", "c", "--out", "o", "--sign", "cert"], 2),
            (["check"], 2),
            (["--help"], 0),
            (["build", "--help"], 0),
        ]
        for args, code in cases:
            with self.subTest(args=args):
                self.assertEqual(run(*args)[0], code)

    def test_help_names_the_commands(self):
        code, out, _ = run("--help")
        for word in ("build", "check", "--check DIST"):
            self.assertIn(word, out)

    def test_check_of_a_missing_folder(self):
        for args in (["check", "/nonexistent/dist"], ["--check", "/nonexistent/dist"]):
            with self.subTest(args=args):
                self.assertEqual(run(*args), (1, "", "/nonexistent/dist:0: error: the distribution folder does not "
                                                     "exist\n"))


# (name, setup.cfg text, extra product files, expected messages, exit code). In the messages,
# {cfg} stands for setup.cfg and {p:NAME} for a product file.
IN_ELSEWHERE = "(not in setup.fil, custom.fil or CopyToDest)"
CFG_CASES = [
    ("clean", GOOD_CFG, {}, [], 0),
    ("a Windows-1252 letter", GOOD_CFG + "WelcomeMsg=Sch\xf6n\n", {}, [], 0),
    ("near miss", GOOD_CFG + "AppVersoin=2\n", {},
     ['{cfg}:15: warning: unknown key "AppVersoin" (did you mean "AppVersion"?)'], 0),
    ("blank before =", GOOD_CFG + "FinishMsg =Done\n", {},
     ['{cfg}:15: warning: unknown key "FinishMsg " (did you mean "FinishMsg"?)'], 0),
    ("unknown key", GOOD_CFG + "Colour=blue\n", {}, ['{cfg}:15: warning: unknown key "Colour"; the setup ignores it'], 0),
    ("key given twice", GOOD_CFG + "AppName=Other\n", {},
     ['{cfg}:15: warning: key "AppName" is given again; the setup uses the first one (line 1)'], 0),
    ("continuation and variants are known", GOOD_CFG + "FinishMsg=a\nFinishMsg_0=b\nFinishMsg.de=c\n", {}, [], 0),
    ("continuation past the last", GOOD_CFG + "FinishMsg=a\nFinishMsg_12=b\n", {},
     ['{cfg}:16: warning: unknown key "FinishMsg_12" (did you mean "FinishMsg"?)'], 0),
    ("language without library", GOOD_CFG + "WelcomeMsg.es=Hola\n", {},
     ['{cfg}:15: warning: language variant "WelcomeMsg.es": no language library of the distribution has the '
      'suffix ".es"'], 0),
    ("FileTypes without description", replaced(8, "FileTypes=.abd;AbdFile;prog.exe %1;prog.exe,2"), {},
     ['{cfg}:8: error: FileTypes entry ".abd;AbdFile;prog.exe %1;prog.exe,2" lacks the description; the setup skips '
      'it (fields: .ext;Class=Description;open command;icon;options)'], 1),
    ("FileTypes short", replaced(8, "FileTypes=.abd;AbdFile=Abd"), {},
     ['{cfg}:8: error: FileTypes entry ".abd;AbdFile=Abd" lacks the open command and the icon; the setup skips it '
      '(fields: .ext;Class=Description;open command;icon;options)'], 1),
    ("FileTypes program", replaced(8, 'FileTypes=.dmo;Demo.File=Demo file;viewer.exe "%1";prog.exe,1|dmx;X=Y;{null};x.ico'),
     {}, ['{cfg}:8: error: FileTypes entry ".dmo;Demo.File=Demo file;viewer.exe "%1";prog.exe,1": the program '
          '"viewer.exe" is not installed ' + IN_ELSEWHERE,
          '{cfg}:8: error: FileTypes entry "dmx;X=Y;{null};x.ico": the extension "dmx" does not begin with "."',
          '{cfg}:8: error: FileTypes entry "dmx;X=Y;{null};x.ico": the icon file "x.ico" is not installed '
          + IN_ELSEWHERE], 1),
    ("StartmenuOpts target", replaced(7, "StartmenuOpts=Demo;*prog.exe| Tool;#tool.exe|Sys;%PATH%\\\\notepad.exe"), {},
     ['{cfg}:7: error: StartmenuOpts entry "Tool;#tool.exe": the target "tool.exe" is not installed ' + IN_ELSEWHERE], 1),
    ("StartmenuOpts fields", replaced(7, "StartmenuOpts=A/B;prog.exe|Demo;prog.exe;;prog.exe:one|NoTarget|Help;help.htm;;icons.dll:2"),
     {}, ['{cfg}:7: error: StartmenuOpts entry "A/B;prog.exe": the link name "A/B" cannot be a file name',
          '{cfg}:7: error: StartmenuOpts entry "Demo;prog.exe;;prog.exe:one": the icon index "one" is not a number '
          '(icon field: file:index)',
          '{cfg}:7: error: StartmenuOpts entry "NoTarget" has no target',
          '{cfg}:7: error: StartmenuOpts entry "Help;help.htm;;icons.dll:2": the icon file "icons.dll" is not '
          'installed ' + IN_ELSEWHERE], 1),
    ("two desktop entries", replaced(7, "StartmenuOpts=Demo;*prog.exe|Help;*help.htm"), {},
     ['{cfg}:7: warning: several StartmenuOpts entries begin with "*"; only the last ("Help") is offered on the '
      'desktop'], 0),
    ("ShowOnly date", replaced(11, "WelcomeWarning=ShowOnly=<2027-13-01\\nText"), {},
     ['{cfg}:11: error: WelcomeWarning: the condition "ShowOnly=<2027-13-01" needs "<" or ">" and a date written '
      'year-month-day, such as ShowOnly=<2027-06-30'], 1),
    ("ShowOnly operator", replaced(11, "WelcomeWarning=showonly=2027-01-01\\nText"), {},
     ['{cfg}:11: error: WelcomeWarning: the condition "showonly=2027-01-01" needs "<" or ">" and a date written '
      'year-month-day, such as ShowOnly=<2027-06-30'], 1),
    ("ShowOnly without text", replaced(11, "WelcomeWarning=ShowOnly=>2027-01-01"), {},
     ['{cfg}:11: error: WelcomeWarning: no text follows the condition "ShowOnly=>2027-01-01" (separate them with \\n)'],
     1),
    ("ShowOnly passed", replaced(11, "WelcomeWarning=ShowOnly=<2001-01-01\\nOld news"), {},
     ['{cfg}:11: warning: WelcomeWarning is shown only until 2001-01-01, which has passed'], 0),
    ("CheckDll", GOOD_CFG + "CheckDll=odbc|dao360|DAO360\n", {},
     ['{cfg}:15: warning: CheckDll: "odbc" is not checked by the setup (only dao360 is)'], 0),
    ("AddToFirewall", replaced(10, "AddToFirewall=prog.exe|server.exe"), {},
     ['{cfg}:10: error: AddToFirewall: "server.exe" is not installed ' + IN_ELSEWHERE], 1),
    ("CopyToDest", replaced(5, "CopyToDest=setup.exe|setupenglish.dll|setupgerman.dll|EULA.TXT"), {},
     ['{cfg}:5: error: CopyToDest: "EULA.TXT" is not in the distribution folder'], 1),
    ("UninstallIcon", replaced(9, "UninstallIcon=demo.ico"), {},
     ['{cfg}:9: error: UninstallIcon: "demo.ico" is not installed ' + IN_ELSEWHERE], 1),
    ("a variant of one language", GOOD_CFG + "UninstallIcon.de=demo.ico\n", {},
     ['{cfg}:15: error: UninstallIcon: "demo.ico" is not installed ' + IN_ELSEWHERE], 1),
    ("targets in a subfolder", replaced(9, "UninstallIcon=data\\\\table.dat"), {}, [], 0),
    ("Advertise", replaced(14, "Advertise=promo.cfg"), {},
     ['{cfg}:14: error: Advertise: "promo.cfg" is not in the distribution folder'], 1),
    ("uninstall keys without IniKey", replaced(3, "// no IniKey") + "StartmenuUninstall=1\nUninstallEmail=a@b.c;mail.b.c\n",
     {}, ['{cfg}:9: error: UninstallIcon is set but IniKey is missing: without IniKey the setup writes no uninstall entry',
          '{cfg}:16: error: UninstallEmail is set but IniKey is missing: without IniKey the setup writes no uninstall '
          'entry',
          '{cfg}:15: error: StartmenuUninstall is set but IniKey is missing: without IniKey the setup writes no '
          'uninstall entry'], 1),
    ("uninstall entry without setup.exe there", replaced(5, "CopyToDest=LICENSE.TXT"), {},
     ['{cfg}:3: error: with IniKey set, the uninstall entry runs Setup.exe from the installation folder, which needs '
      'setup.exe and two language libraries there; use the line: '
      'CopyToDest=LICENSE.TXT|setup.exe|setupenglish.dll|setupgerman.dll'], 1),
    ("uninstall entry with one library", replaced(5, "CopyToDest=setup.exe|setupfrench.dll"), {},
     ['{cfg}:3: error: with IniKey set, the uninstall entry runs Setup.exe from the installation folder, which needs '
      'setup.exe and two language libraries there; use the line: CopyToDest=setup.exe|setupfrench.dll|setupenglish.dll'],
     1),
    ("uninstall entry from the archive", replaced(5, "CopyToDest=setup.exe"),
     {"setupgerman.dll": b"x", "setuphungarian.dll": b"y"}, [], 0),
    ("UninstallEmail without server", GOOD_CFG + "UninstallEmail=a@b.c\n", {},
     ['{cfg}:15: warning: UninstallEmail is stored only when it reads recipient;server'], 0),
    ("lists that match nothing", replaced(12, "ProtectedFiles=*.cfg|demo.ini"), {},
     ['{cfg}:12: warning: ProtectedFiles: "*.cfg" matches no file of setup.fil'], 0),
    ("numbers", GOOD_CFG + "DesktopIcon=yes\nNoCopyComplete=1\n", {},
     ['{cfg}:15: warning: DesktopIcon "yes" is not a number; the setup reads it as 0'], 0),
    ("UTF-8 text", GOOD_CFG + "WelcomeMsg=Sch\xc3\xb6n\n", {},
     ['{cfg}:15: error: the line is written in UTF-8 ("\xf6"); the setup reads setup.cfg in the ANSI code page: save '
      'it as Windows-1252 or write \\xNN escapes'], 1),
    ("byte order mark", "\xef\xbb\xbf" + GOOD_CFG, {},
     ['{cfg}:1: error: setup.cfg starts with a UTF-8 byte order mark, which the setup reads as part of the first key; '
      'save it in the ANSI code page without one'], 1),
    ("escapes", GOOD_CFG + "FinishMsg=C:\\Demo\nWelcomeMsg=\\x4\nStartmenuName.de=Demo\\\n", {},
     ['{cfg}:15: error: value of FinishMsg: "\\D" is no escape (write "\\\\" for a backslash)',
      '{cfg}:16: error: value of WelcomeMsg: "\\x" needs two hexadecimal digits',
      '{cfg}:17: error: value of StartmenuName.de: the value ends in a single backslash (write "\\\\" for one)'], 1),
    ("line without =", GOOD_CFG + "// a comment\n# another\n#\n\njust words\n", {},
     ['{cfg}:19: error: the line has no "=": the setup stops at it with an assertion'], 1),
    ("InstallPath missing", replaced(4, "// none"), {},
     ['{cfg}:0: error: InstallPath is missing: the setup would install into the program-files folder itself, and '
      'removing everything would delete it'], 1),
    ("InstallPath absolute", replaced(4, "InstallPath=C:\\\\Demo"), {},
     ['{cfg}:4: error: InstallPath "C:\\Demo" is appended to the program-files folder; write "*C:\\Demo" for an '
      'absolute folder'], 1),
    ("InstallPath star", replaced(4, "InstallPath=*Demo"), {},
     ['{cfg}:4: error: InstallPath "*Demo": after "*" the setup expects an absolute folder such as *D:\\Tools'], 1),
    ("AppName missing", replaced(1, "// none"), {}, ["{cfg}:0: error: AppName is missing: the setup names the product with it"],
     1),
    # The product's files.
    ("same name but case", GOOD_CFG, {"Help.htm": b"x"},
     ['{p:help.htm}:0: error: "help.htm" and "Help.htm" are the same file on Windows, which ignores case'], 1),
    ("file and folder", GOOD_CFG, {"Data": b"x"},
     ['{p:data/table.dat}:0: error: "data" and "Data" are the same file on Windows, which ignores case'], 1),
    ("names the reader refuses", GOOD_CFG,
     {"a[1].txt": b"", "aux.h": b"", "x<y": b"", "notes./n.txt": b"", "\u65e5.txt": b"", "v;1": b"", "tab\t": b""},
     ['{p:a[1].txt}:0: error: "[" makes the archive reader read the name as a pattern, which does not find the file',
      '{p:aux.h}:0: error: the component "aux.h" names a Windows device',
      '{p:notes./n.txt}:0: error: the component "notes." ends in a dot or blank, which Windows drops',
      '{p:tab\t}:0: error: character 0x09 is dropped by the archive reader',
      '{p:v;1}:0: error: a ";" followed by digits at the end is cut off by the archive reader',
      '{p:x<y}:0: error: "<" is not allowed in Windows file names',
      '{p:\u65e5.txt}:0: error: "\u65e5" has no place in the ANSI code page (Windows-1252) the setup uses for file names'],
     1),
]


class ConfigAndProductChecks(unittest.TestCase):
    def test_cases(self):
        for name, cfg, files, expected, code in CFG_CASES:
            with self.subTest(name):
                ws = Workspace(cfg, dict(PRODUCT, **files))
                try:
                    result, out, err = ws.build()
                    want = [re.sub(r"\{p:(.*?)\}", lambda m: ws.path(m.group(1)), e.replace("{cfg}", ws.cfg))
                            for e in expected]
                    self.assertEqual(sorted(err.splitlines()), sorted(want))
                    self.assertEqual(result, code)
                    # Errors write nothing; warnings do not stop the build.
                    self.assertEqual(os.path.exists(os.path.join(ws.out, "setup.fil")), code == 0)
                finally:
                    ws.close()

    def test_empty_product(self):
        ws = Workspace("AppName=Demo\nInstallPath=Demo\n", files={})
        try:
            self.assertEqual(ws.build(), (1, "", "%s:0: error: no file to pack; the setup refuses an empty archive\n"
                                          % ws.product))
        finally:
            ws.close()


class Archives(unittest.TestCase):
    def setUp(self):
        self.ws = Workspace(files=dict(PRODUCT, **{"Zeta.txt": b"z", "alpha/b.txt": b"b", "empty/": None}))

    def tearDown(self):
        self.ws.close()

    def test_setup_fil_holds_the_product(self):
        code, out, err = self.ws.build()
        self.assertEqual((code, err), (0, ""))
        sizes = sum(len(d) for d in PRODUCT.values()) + 2
        fil = os.path.join(self.ws.out, "setup.fil")
        with zipfile.ZipFile(fil) as z:
            infos = z.infolist()
            # By name without regard to case; an empty folder gets the setup's dummy.tmp.
            self.assertEqual([i.filename for i in infos], ["alpha/b.txt", "data/table.dat", "demo.ini",
                                                           "empty/dummy.tmp", "help.htm", "prog.exe", "Zeta.txt"])
            for i in infos:
                self.assertEqual((i.compress_type, i.create_system), (zipfile.ZIP_DEFLATED, 11), i.filename)
                if i.filename == "empty/dummy.tmp":
                    self.assertEqual(z.read(i), b"")
                    continue
                path = self.ws.path(i.filename)
                with open(path, "rb") as f:
                    self.assertEqual(z.read(i), f.read(), i.filename)
                kept = time.mktime(i.date_time + (0, 0, -1))
                self.assertLessEqual(abs(kept - os.path.getmtime(path)), 2, i.filename)
        self.assertEqual(out.splitlines(), [
            "setup.fil: 7 members, %d bytes, %d compressed" % (sizes, sum(i.compress_size for i in infos)),
            "%s: setup.exe, 4 language libraries, setup.cfg, 2 more files" % self.ws.out])
        for name in ("setup.exe", "setupenglish.dll", "setupgerman.dll", "setupfrench.dll", "setuphungarian.dll"):
            with open(os.path.join(PROGRAM, name), "rb") as a, open(os.path.join(self.ws.out, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        for name in ("setup.cfg", "LICENSE.TXT", "advert.cfg"):
            with open(os.path.join(self.ws.top, name), "rb") as a, open(os.path.join(self.ws.out, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

    def test_same_input_same_bytes(self):
        fil = os.path.join(self.ws.out, "setup.fil")
        self.ws.build()
        with open(fil, "rb") as f:
            first = f.read()
        self.ws.build()
        with open(fil, "rb") as f:
            self.assertEqual(f.read(), first)

    def test_custom_fil_comes_and_goes(self):
        custom = os.path.join(self.ws.top, "custom")
        write(os.path.join(custom, "demo.ini"), b"[Demo]\r\nColor=red\r\n")
        code, out, err = self.ws.build("--custom", custom)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("custom.fil: 1 members, 19 bytes, ", out)
        with zipfile.ZipFile(os.path.join(self.ws.out, "custom.fil")) as z:
            self.assertEqual(z.read("demo.ini"), b"[Demo]\r\nColor=red\r\n")
        # An old custom.fil would be installed over the product's files: a build without one removes it.
        self.assertEqual(self.ws.build()[0], 0)
        self.assertFalse(os.path.exists(os.path.join(self.ws.out, "custom.fil")))

    def test_check_reads_back_what_build_wrote(self):
        self.ws.build()
        code, out, err = run("check", self.ws.out)
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(out.startswith("setup.fil: 7 members, "), out)


def spoil_prepend(fil):
    with open(fil, "rb") as f:
        data = f.read()
    with open(fil, "wb") as f:
        f.write(b"MZ stub" + data)


def spoil_data(fil):
    # The first member's deflated data begins behind its 30-byte header and its name.
    with zipfile.ZipFile(fil) as z:
        first = z.infolist()[0]
    with open(fil, "r+b") as f:
        f.seek(30 + len(first.filename) + first.compress_size // 2)
        byte = f.read(1)
        f.seek(-1, 1)
        f.write(bytes([byte[0] ^ 0x55]))


def foreign_archive(fil):
    with zipfile.ZipFile(fil, "w") as z:
        for name, data in PRODUCT.items():
            z.writestr(name, data)
        z.writestr("a[1].txt", b"pattern")


class CheckOfADistribution(unittest.TestCase):
    CASES = [
        ("bytes in front", spoil_prepend, ["{fil}:0: error: the setup's archive reader refuses the listing (code 1)"]),
        ("spoiled data", spoil_data,
         ['{fil}:0: error: member "data/table.dat": the setup\'s archive reader cannot extract it (code 2)']),
        ("another tool's archive", foreign_archive,
         ['{fil}:0: error: member "a[1].txt": the setup\'s archive reader extracts nothing for it',
          '{fil}:0: error: member "a[1].txt": "[" makes the archive reader read the name as a pattern, which does not '
          'find the file']),
        ("licence gone", lambda fil: os.remove(os.path.join(os.path.dirname(fil), "LICENSE.TXT")),
         ['{cfg}:5: error: CopyToDest: "LICENSE.TXT" is not in the distribution folder']),
    ]

    def test_cases(self):
        for name, spoil, expected in self.CASES:
            with self.subTest(name):
                ws = Workspace()
                try:
                    self.assertEqual(ws.build()[0], 0)
                    fil = os.path.join(ws.out, "setup.fil")
                    spoil(fil)
                    code, out, err = run("check", ws.out)
                    want = [e.replace("{fil}", fil).replace("{cfg}", os.path.join(ws.out, "setup.cfg"))
                            for e in expected]
                    self.assertEqual(sorted(err.splitlines()), sorted(want))
                    self.assertEqual(code, 1)
                finally:
                    ws.close()


class ReaderLimits(unittest.TestCase):
    """The largest package passes build and check (the madedist suite installs it); one step
    beyond any limit is refused before a setup ever sees it."""

    def limits(self, members, folder_extra="", name_extra=""):
        ws = Workspace(files={})
        makedists.limits_product(ws.product, members)
        if name_extra:
            long_name = [n for n in os.listdir(ws.product) if n.startswith("long-")][0]
            os.rename(ws.path(long_name), ws.path(name_extra + long_name))
        cfg = makedists.config("Limits", makedists.limits_folder() + folder_extra)
        write(ws.cfg, cfg.encode("latin-1"))
        return ws

    def test_largest_passes(self):
        ws = self.limits(LIMITS["members"])
        try:
            self.assertEqual(ws.build()[::2], (0, ""))
            self.assertEqual(run("check", ws.out)[::2], (0, ""))
        finally:
            ws.close()

    def test_one_more_member(self):
        ws = self.limits(LIMITS["members"] + 1)
        try:
            self.assertEqual(ws.build()[::2], (1, "%s:0: error: %d members; the setup's archive reader takes at most %d\n"
                                                  % (ws.product, LIMITS["members"] + 1, LIMITS["members"])))
            self.assertFalse(os.path.exists(ws.out))
        finally:
            ws.close()

    def test_one_more_character(self):
        folder = makedists.limits_folder()
        for what, ws_args in (("folder", {"folder_extra": "y"}), ("name", {"name_extra": "n"})):
            with self.subTest(what):
                ws = self.limits(LIMITS["members"], **ws_args)
                try:
                    code, out, err = ws.build()
                    long_name = [n for n in os.listdir(ws.product) if "long-" in n][0]
                    installed = folder + ws_args.get("folder_extra", "") + "\\" + long_name
                    want = ['%s:0: error: installed as "%s": %d characters; the archive reader takes at most %d'
                            % (ws.path(long_name), installed, LIMITS["path"] + 1, LIMITS["path"])]
                    if what == "name":
                        want.insert(0, "%s:0: error: the name is %d characters long; the setup's archive reader takes "
                                       "at most %d" % (ws.path(long_name), LIMITS["name"] + 1, LIMITS["name"]))
                    self.assertEqual((code, err.splitlines()), (1, want))
                finally:
                    ws.close()

    def test_a_foreign_archive_beyond_the_path_is_caught_by_the_reader(self):
        # mkdist's own figure and the reader's agree: the reader shortens the name mkdist refuses.
        ws = self.limits(3)
        try:
            self.assertEqual(ws.build()[0], 0)
            long_name = [n for n in os.listdir(ws.product) if n.startswith("long-")][0]
            cfg = os.path.join(ws.out, "setup.cfg")
            write(cfg, makedists.config("Limits", makedists.limits_folder() + "y").encode("latin-1"))
            code, out, err = run("check", ws.out)
            self.assertEqual(code, 1)
            self.assertIn('%s:0: error: member "%s": the setup would write it as' % (os.path.join(ws.out, "setup.fil"),
                                                                                     long_name), err)
        finally:
            ws.close()


@unittest.skipUnless(shutil.which("osslsigncode") and shutil.which("openssl"), "osslsigncode and openssl needed")
class Signing(unittest.TestCase):
    def setUp(self):
        self.ws = Workspace()
        self.cert = os.path.join(self.ws.top, "cert.pem")
        self.key = os.path.join(self.ws.top, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.key, "-out",
                        self.cert, "-days", "2", "-subj", "/CN=Zolan Test Signing",
                        "-addext", "extendedKeyUsage=codeSigning"], check=True, capture_output=True)

    def tearDown(self):
        self.ws.close()

    def verified(self, path):
        return subprocess.run(["osslsigncode", "verify", "-CAfile", self.cert, "-in", path],
                              capture_output=True).returncode == 0

    def test_program_and_libraries_signed(self):
        code, out, err = self.ws.build("--sign", self.cert, self.key)
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(out.rstrip().endswith(", signed"), out)
        for name in ("setup.exe", "setupenglish.dll", "setupgerman.dll", "setupfrench.dll", "setuphungarian.dll"):
            self.assertTrue(self.verified(os.path.join(self.ws.out, name)), name)
        # The build's own program stays as it was.
        self.assertFalse(self.verified(os.path.join(PROGRAM, "setup.exe")))

    def test_a_key_that_does_not_sign_writes_nothing(self):
        write(self.key, b"not a key\n")
        code, out, err = self.ws.build("--sign", self.cert, self.key)
        self.assertEqual(code, 1)
        self.assertTrue(err.startswith("%s:0: error: osslsigncode cannot sign setup.exe: " % self.cert), err)
        self.assertFalse(os.path.exists(os.path.join(self.ws.out, "setup.exe")))


if __name__ == "__main__":
    unittest.main()
