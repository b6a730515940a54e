/*
 * Runs one listing or extraction. unzip_run builds a ZIPEXTRACTOR whose Run parses the arguments,
 * prepares the destination and takes the run's buffers from the host. FindArchives then hands each
 * archive it finds to ProcessArchive, which checks the end record and central directory, then
 * lists members into the table or extracts them. CheckArchive sets Shift, DirectoryStart and
 * Entries, which ListRun and ExtractRun then read. The result is the highest code passed to Raise,
 * so a warning (1) never hides an error (2 and up).
 */
#include "unzip/zipextract.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "unzip/zipextractor.h"
#include "unzip/zippattern.h"

namespace {

const long kEndSearch = 66000;  // end record (22 bytes) plus the longest comment
const int kEndRecordSize = 22;
const unsigned char kEndSignature[4] = {'P', 'K', 5, 6};
const unsigned char kCentralSignature[4] = {'P', 'K', 1, 2};

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, strlen(prefix), prefix) == 0;
}

}  // namespace

int unzip_run(ZIPHOST& host, UNZIPTABLE& table, int argc, const char* const* argv) {
  ZIPEXTRACTOR run(host, table);
  return run.Run(argc, argv);
}

void ZIPEXTRACTOR::Say(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Host.Diagnostic(text);
}

int ZIPEXTRACTOR::Run(int argc, const char* const* argv) {
  // A bad command line ends the run with 10 before anything is touched.
  if (!ParseArguments(argc, argv)) return 10;
  // Every listing starts from an empty table, also one that finds no archive or no member.
  if (Listing) Table.Clear();
  if (!Listing && !PrepareDestination()) return 3;
  // The 4 spare input bytes hold the up to 3 bytes FindEndRecord copies behind a full block.
  ZIPHOSTBLOCK<unsigned char> in(Host, ZIP_INBUFSIZE + 4), out(Host, 2 * ZIP_WINDOWSIZE + 1);
  ZIPHOSTBLOCK<ZIPCENTRAL> batch(Host, ZIP_BATCH);
  if (!in.get() || !out.get() || !batch.get()) {
    Say("error:  can't allocate unzip buffers\n");
    return 4;
  }
  // These pointers stay valid only while the blocks above live, that is until Run returns.
  InBuffer = in.get();
  OutBuffer = out.get();
  Batch = batch.get();
  FindArchives();
  return Code;
}

// Options first, then the archive, then member names; "-d" takes the folder.
bool ZIPEXTRACTOR::ParseArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; i++) {
    // One null or overlong argument rejects the whole command line.
    if (!argv[i] || strlen(argv[i]) > ZIP_ARGMAX) return false;
    args.emplace_back(argv[i]);
    // Backslashes become slashes, so every later split at '/' sees both separators.
    for (char& c : args.back())
      if (c == '\\') c = '/';
  }
  // The listing-only program names and "-Z" select a mode the setup never uses.
  if (args.empty() || StartsWith(args[0], "zipinfo") || StartsWith(args[0], "ii")) return false;
  bool haveDestination = false;
  // "-d" takes the next element as the destination folder, once.
  auto destination = [&](size_t& i) {
    // A second "-d", or a "-d" with nothing after it, fails the parse.
    if (haveDestination || i + 1 >= args.size()) return false;
    haveDestination = true;
    Destination = args[++i];
    return true;
  };
  size_t i = 1;
  // An empty argument reads '\0' here, so it ends the options and becomes the archive name.
  for (; i < args.size() && args[i][0] == '-'; i++) {
    if (args[i] == "-v") {
      Listing = true;
    } else if (args[i] == "-d") {
      if (!destination(i)) return false;
    } else if (args[i] != "-qq" && args[i] != "-q") {
      return false;
    }
  }
  if (i >= args.size()) return false;
  ArchiveArg = args[i++];
  for (; i < args.size(); i++) {
    // For "x.zip a.txt -d out b.txt" the patterns are a.txt and b.txt and the destination is out.
    if (args[i] != "-d") Patterns.push_back(args[i]);
    else if (!destination(i)) return false;
  }
  // Holds one flag per pattern, all false at the start.
  PatternMatched.assign(Patterns.size(), false);
  return true;
}

bool ZIPEXTRACTOR::PrepareDestination() {
  size_t n = Destination.size();
  // "C:/" is the drive's root, "C:" its current folder; any other trailing "/" goes.
  bool driveRoot = n == 3 && isalpha(static_cast<unsigned char>(Destination[0])) && Destination[1] == ':';
  // "out/" becomes "out"; "C:/" and a lone "/" are kept.
  if (n > 1 && Destination[n - 1] == '/' && !driveRoot) Destination.erase(n - 1);
  // An empty destination is the current folder, so there is nothing to make.
  if (Destination.empty() || Host.Kind(Destination.c_str()) == ZIPPATH_FOLDER) return true;
  if (Host.MakeFolder(Destination.c_str())) return true;
  Say("checkdir:  can't create extraction directory: %s\n", Destination.c_str());
  return false;
}

void ZIPEXTRACTOR::FindArchives() {
  size_t slash = ArchiveArg.rfind('/');
  // A plain name finds itself or nothing, so opening it first spares the folder listing.
  if (ArchiveArg.find_first_of("*?[", slash == std::string::npos ? 0 : slash) == std::string::npos) {
    std::unique_ptr<ZIPREADER> reader = Host.OpenArchive(ArchiveArg.c_str());
    if (reader) {
      ProcessArchive(ArchiveArg, std::move(reader));
      return;
    }
  }
  // Reached when a plain name did not open or the name has wildcards.
  if (Host.Kind(ArchiveArg.c_str()) == ZIPPATH_FOLDER) {
    Say("error:  %s is a directory\n", ArchiveArg.c_str());
    Raise(76);
    return;
  }
  // The folder keeps its trailing slash, so folder + name forms a full path.
  std::string folder = slash == std::string::npos ? "" : ArchiveArg.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? ArchiveArg : ArchiveArg.substr(slash + 1);
  struct FOUND {
    const std::string* Pattern;
    std::vector<std::string> Names;
  } found{&pattern, {}};
  // The lambda captures nothing, so it converts to the host's function pointer; context carries
  // the pattern and the names found.
  Host.ListFolder(folder.c_str(), [](void* context, const char* name) {
    FOUND* f = static_cast<FOUND*>(context);
    if (strcmp(name, ".") && strcmp(name, "..") && ZipMatch(f->Pattern->c_str(), name, true))
      f->Names.push_back(name);
  }, &found);
  bool any = false;
  for (const std::string& name : found.Names) {
    // Folders and names that have gone missing since the listing are skipped.
    if (Host.Kind((folder + name).c_str()) != ZIPPATH_FILE) continue;
    any = true;
    ProcessArchive(folder + name, Host.OpenArchive((folder + name).c_str()));
  }
  // Only when nothing matched is ".zip" tried: "data" becomes "data.zip".
  if (!any && Host.Kind((ArchiveArg + ".zip").c_str()) == ZIPPATH_FILE) {
    any = true;
    ProcessArchive(ArchiveArg + ".zip", Host.OpenArchive((ArchiveArg + ".zip").c_str()));
  }
  if (!any) {
    Say("unzip:  cannot find %s or %s.zip.\n", ArchiveArg.c_str(), ArchiveArg.c_str());
    Raise(9);
  }
}

// Each archive replaces the previous reader and input.
void ZIPEXTRACTOR::ProcessArchive(const std::string& path, std::unique_ptr<ZIPREADER> reader) {
  ArchivePath = path;
  Reader = std::move(reader);
  if (!Reader) {
    Say("error:  can't open zipfile [ %s ]\n", path.c_str());
    Raise(9);
    return;
  }
  // Input reads through *Reader, so it is reset before Reader at the end.
  Input.reset(new ZIPINPUT(*Reader, InBuffer));
  FirstMember = true;
  if (CheckArchive()) {
    if (Listing) ListRun();
    else ExtractRun();
  }
  Input.reset();
  Reader.reset();
}

// Searches the last kEndSearch bytes backwards, block by aligned block; the bytes behind
// each block (up to 3) are kept so that a signature across a block border is found too.
bool ZIPEXTRACTOR::FindEndRecord(unsigned char* record) {
  // Example with blocks of 2048 and ArchiveSize 5000: start is 0, the first block is 4096 and
  // holds 904 bytes, and the next is 2048.
  int64_t start = ArchiveSize > kEndSearch ? ArchiveSize - kEndSearch : 0;
  unsigned char carry[3] = {0, 0, 0};
  long carried = 0;
  // The mask assumes ZIP_INBUFSIZE is a power of two; an empty archive reads nothing.
  for (int64_t block = (ArchiveSize - 1) & ~static_cast<int64_t>(ZIP_INBUFSIZE - 1);
       ArchiveSize > 0 && block >= (start & ~static_cast<int64_t>(ZIP_INBUFSIZE - 1)); block -= ZIP_INBUFSIZE) {
    long n = Reader->ReadAt(block, InBuffer, ZIP_INBUFSIZE);
    if (n < 0) return false;
    memcpy(InBuffer + n, carry, carried);
    // The scan starts at the last position where 4 bytes fit, carried bytes included.
    for (long i = n + carried - 4; i >= 0; i--) {
      int64_t at = block + i;
      if (at < start) break;
      // A signature too close to the end for a whole 22-byte record is passed over, and the search
      // goes on further back.
      if (memcmp(InBuffer + i, kEndSignature, 4) == 0 && at + kEndRecordSize <= ArchiveSize &&
          Reader->ReadAt(at, record, kEndRecordSize) == kEndRecordSize) {
        EndRecordAt = at;
        return true;
      }
    }
    // A block shorter than 3 bytes carries only what it has.
    carried = n < 3 ? n : 3;
    memcpy(carry, InBuffer, carried);
  }
  return false;
}

bool ZIPEXTRACTOR::CheckArchive() {
  unsigned char end[kEndRecordSize];
  ArchiveSize = Reader->Size();
  if (ArchiveSize < 0 || !FindEndRecord(end)) {
    Say("End-of-central-directory signature not found in %s.\n", ArchivePath.c_str());
    Raise(9);
    return false;
  }
  // The end record holds this disk's number at 4 and the directory's disk at 6.
  unsigned disk = ZipGet16(end + 4), directoryDisk = ZipGet16(end + 6);
  if (disk == 1 && directoryDisk == 1) {
    Say("warning [%s]:  zipfile claims to be last disk of a multi-part archive;\n", ArchivePath.c_str());
    Raise(1);
  } else if (disk != 0) {
    Say("error [%s]:  zipfile is part of multi-disk archive\n", ArchivePath.c_str());
    Raise(11);
    return false;
  }
  // The comment length sits at offset 20.
  if (EndRecordAt + kEndRecordSize + ZipGet16(end + 20) > ArchiveSize) {
    Say("warning [%s]:  zipfile comment truncated\n", ArchivePath.c_str());
    Raise(1);
  }
  Entries = ZipGet16(end + 10);
  uint32_t size = ZipGet32(end + 12), offset = ZipGet32(end + 16);
  // Example: a directory at offset 1000 of size 100 whose end record lies at 1150 gives 50 bytes
  // in front.
  int64_t extra = EndRecordAt - (static_cast<int64_t>(offset) + size);
  Shift = extra;
  if (extra < 0) {
    Say("error [%s]:  missing %lld bytes in zipfile\n", ArchivePath.c_str(), static_cast<long long>(-extra));
    Raise(2);
  } else if (extra > 0 && (offset != 0 || size == 0)) {
    Say("warning [%s]:  %lld extra bytes at beginning or within zipfile\n", ArchivePath.c_str(),
        static_cast<long long>(extra));
    Raise(1);
  } else if (extra > 0) {
    Say("error [%s]:  reported length of central directory is\n  %lld bytes too long\n",
        ArchivePath.c_str(), static_cast<long long>(extra));
    Raise(2);
  }
  // Nothing is listed or extracted here, although the code is only a warning.
  if (size == 0 && offset == 0) {
    Say("warning [%s]:  zipfile is empty\n", ArchivePath.c_str());
    Raise(1);
    return false;
  }
  DirectoryStart = offset;
  return FindCentralDirectory();
}

// The directory is looked for where the shift puts it, then where its offset says.
bool ZIPEXTRACTOR::FindCentralDirectory() {
  unsigned char signature[4];
  // Succeeding here makes DirectoryStart an absolute file offset.
  if (Input->Seek(DirectoryStart + Shift) && Input->Read(signature, 4) == 4 &&
      memcmp(signature, kCentralSignature, 4) == 0) {
    DirectoryStart += Shift;
    return true;
  }
  // The unshifted offset is trusted only after the shifted one failed, and it still counts as an
  // error (2).
  if (Shift != 0 && Input->Seek(DirectoryStart) && Input->Read(signature, 4) == 4 &&
      memcmp(signature, kCentralSignature, 4) == 0) {
    Shift = 0;
    Raise(2);
    return true;
  }
  Say("error [%s]:  start of central directory not found;\n  zipfile corrupt.\n%s", ArchivePath.c_str(),
      "  (the archive is damaged or was copied in text mode)\n");
  Raise(3);
  return false;
}

void ZIPEXTRACTOR::ListRun() {
  Table.Clear();  // each archive a pattern finds replaces the one before
  Input->Seek(DirectoryStart);
  for (unsigned i = 0; i < Entries; i++) {
    // Only Batch[0] is used; each record overwrites the one before.
    ZIPCENTRAL& record = Batch[0];
    // Records are numbered from 1; a failed read stops the listing without the end check.
    if (!ReadCentral(record, i + 1)) return;
    // An entry that does not fit raises 2, but the listing goes on.
    if (!Table.Add(record.Name, record.Size)) {
      Say("error:  %s does not fit the entry table (%d members, names below %d characters, "
          "4 GiB in all)\n", record.Name, UNZIPTABLE_SLOTS - 1, UNZIPTABLE_NAMESIZE);
      Raise(2);
    }
  }
  EndAfterDirectory();
}

bool ZIPEXTRACTOR::EndAfterDirectory() {
  unsigned char signature[4];
  // Reads at the current position, so it works only right after all Entries records have been
  // read.
  if (Input->Read(signature, 4) == 4 && memcmp(signature, kEndSignature, 4) == 0) return true;
  Say("\nnote:  didn't find end-of-central-dir signature at end of central dir.\n");
  Raise(1);
  return false;
}
