/*
 * Sets up a printer under Wine whose output lands in a chosen file, and counts the pages of
 * PostScript output. InstallTestPrinter maps the port LPT1: to the output file's Unix path in the
 * per-user spooler key. It installs the driver and the printer only when the printer cannot be
 * opened yet, and then makes it the default printer. Each step reports a failure as text built
 * from GetLastError, so a test can show which call failed.
 */
#include "support/testprinter.h"

#include <windows.h>
#include <winspool.h>

#include "platform/osys.h"

const char* const kTestPrinter = "Zolan Test Printer";

namespace {

const char* const kDriver = "Zolan Test PostScript";
const char* const kPort = "LPT1:";

std::string Failure(const char* step) {
  // Must run straight after the failing call, before any other call can overwrite the last error.
  DWORD code = GetLastError();
  return std::string(step) + " failed: " + std::to_string(code) + " " + OSYS::ErrorText((int)code).c_str();
}

// Wine's spooler writes a port's output to the Unix file its mapping names.
std::string UnixPath(const std::string& windowsPath) {
  typedef char*(CDECL * TOUNIX)(const WCHAR*);
  // The conversion function is looked up at run time. Where it does not exist, the empty result
  // makes InstallTestPrinter return a message instead of the program failing to load.
  TOUNIX toUnix = (TOUNIX)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  WCHAR wide[MAX_PATH];
  if (!toUnix || !MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH)) return "";
  char* unix = toUnix(wide);
  std::string result = unix ? unix : "";
  // The text returned by the conversion lives on the process heap and is freed here once it has
  // been copied.
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

std::string InstallDriver() {
#ifdef _WIN64
  // The environment string selects the driver folder and the driver registration that match this
  // build's architecture.
  char environment[] = "Windows x64";
#else
  char environment[] = "Windows NT x86";
#endif
  char folder[MAX_PATH];
  DWORD size = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, environment, 1, (BYTE*)folder, sizeof folder, &size))
    return Failure("GetPrinterDriverDirectoryA");
  // The PPD goes into the version-3 subfolder, matching cVersion 3 below. This lets the driver be
  // registered with bare file names relative to that folder.
  std::string target = std::string(folder) + "\\3";
  // This fails harmlessly when the folder already exists, so the result is ignored and only a
  // failed copy is reported.
  CreateDirectoryA(target.c_str(), nullptr);
  if (!CopyFileA(ZOLAN_SOURCE_DIR "\\tests\\support\\zolantest.ppd", (target + "\\zolantest.ppd").c_str(), FALSE))
    return Failure("copying the PPD");
  char name[] = "Zolan Test PostScript", driver[] = "wineps.drv", data[] = "zolantest.ppd";
  DRIVER_INFO_3A info = {};
  info.cVersion = 3;
  info.pName = name;
  info.pEnvironment = environment;
  info.pDriverPath = driver;
  info.pDataFile = data;
  info.pConfigFile = driver;
  if (!AddPrinterDriverA(nullptr, 3, (BYTE*)&info)) return Failure("AddPrinterDriverA");
  return "";
}

}  // namespace

std::string InstallTestPrinter(const std::string& outputFile) {
  std::string unix = UnixPath(outputFile);
  if (unix.empty()) return "no Unix path for " + outputFile;
  HKEY spooler;
  if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", &spooler) != ERROR_SUCCESS)
    return "cannot open the spooler's port key";
  // The port is remapped on every call, so each test can send output to its own file even when the
  // printer exists from an earlier run.
  RegSetValueExA(spooler, kPort, 0, REG_SZ, (const BYTE*)unix.c_str(), (DWORD)unix.size() + 1);
  RegCloseKey(spooler);

  HANDLE printer = nullptr;
  // Opening by name tells whether the printer already exists in this prefix. When it does, only
  // the port mapping and the default printer are set.
  if (OpenPrinterA((char*)kTestPrinter, &printer, nullptr)) {
    ClosePrinter(printer);
  } else {
    std::string failed = InstallDriver();
    if (!failed.empty()) return failed;
    // Writable copies are needed because the structure's string fields are non-const char
    // pointers.
    char name[64], port[8], driver[64], processor[] = "WinPrint", datatype[] = "RAW";
    lstrcpynA(name, kTestPrinter, sizeof name);
    lstrcpynA(port, kPort, sizeof port);
    lstrcpynA(driver, kDriver, sizeof driver);
    PRINTER_INFO_2A info = {};
    info.pPrinterName = name;
    info.pPortName = port;
    info.pDriverName = driver;
    info.pPrintProcessor = processor;
    info.pDatatype = datatype;
    printer = AddPrinterA(nullptr, 2, (BYTE*)&info);
    if (!printer) return Failure("AddPrinterA");
    ClosePrinter(printer);
  }
  if (!SetDefaultPrinterA(kTestPrinter)) return Failure("SetDefaultPrinterA");
  return "";
}

int PostScriptPages(const std::string& document) {
  int pages = 0;
  for (size_t at = document.find("%%Page:"); at != std::string::npos; at = document.find("%%Page:", at + 1))
    if (at == 0 || document[at - 1] == '\n' || document[at - 1] == '\r') pages++;
  return pages;
}
