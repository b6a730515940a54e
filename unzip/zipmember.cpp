/*
 * Reads the central directory in batches and extracts each selected member. ExtractRun loads up to
 * ZIP_BATCH records into Batch and records where each member sits in Extents; it then extracts the
 * selected ones. ExtractMember refuses members whose extents repeat or overlap, checks the local
 * header against the central record and maps the name. WriteMember then decompresses the member
 * into a new file through ZIPDATA and ZIPOUTPUT. Problems are reported through Say and Raise with
 * a numeric code. Extraction moves the shared Input position, so ExtractRun saves it before each
 * batch's extraction and restores it afterwards.
 */
#include <cstring>

#include "unzip/zipdecoders.h"
#include "unzip/zipextractor.h"
#include "unzip/zipmapname.h"
#include "unzip/zippattern.h"

namespace {

const int kCentralSize = 46;
const int kLocalSize = 30;
const unsigned char kCentralSignature[4] = {'P', 'K', 1, 2};
const unsigned char kLocalSignature[4] = {'P', 'K', 3, 4};
const unsigned kVms = 2;
// Members of this size and more are checked against the free space before they are written.
const uint32_t kCheckedSize = 1u << 20;

// A host code maps to the letter 'a' + host, so host 4 is 'e', which appears in "aefjk".
// ParseCentral caps the host at 12, which keeps the letter within 'a' to 'm'.
bool HostIn(unsigned host, const char* list) { return strchr(list, static_cast<char>('a' + host)) != nullptr; }

// Hosts whose names the extractor lower-cases, and those that know volume labels.
bool LowerCaseHost(unsigned host) { return HostIn(host, "aefjk"); }     // 0 4 5 9 10
bool VolumeLabelHost(unsigned host) { return HostIn(host, "afgl"); }   // 0 5 6 11

// This function accepts method 7, so every caller excludes it separately.
bool Supported(unsigned method) { return method <= 6 || method == 8; }

const char* MethodVerb(unsigned method) {
  return method == 8 ? "inflate" : method == 6 ? "explode" : method == 1 ? "unshrink" : "unreduce";
}

const char* MethodAdjective(unsigned method) {
  return method == 8 ? "deflated" : method == 6 ? "imploded" : method == 1 ? "shrunk" : "reduced";
}

void ParseCentral(const unsigned char* h, ZIPCENTRAL& r) {
  // A host above 12 is clamped to 12.
  r.Host = h[5] > 12 ? 12 : h[5];
  r.VersionNeeded = h[6];
  r.NeededHost = h[7];
  r.Flags = ZipGet16(h + 8);
  r.Method = ZipGet16(h + 10);
  r.Crc = ZipGet32(h + 16);
  r.CompressedSize = ZipGet32(h + 20);
  r.Size = ZipGet32(h + 24);
  r.Attributes = ZipGet32(h + 38);
  r.LocalOffset = ZipGet32(h + 42);
  // Attribute bit 0x08 marks a volume label only for hosts that know labels, and a label's name is
  // never lower-cased.
  r.VolumeLabel = (r.Attributes & 0x08) && VolumeLabelHost(r.Host);
  r.LowerCased = !r.VolumeLabel && LowerCaseHost(r.Host);
}

}  // namespace

bool ZIPEXTRACTOR::ReadCentral(ZIPCENTRAL& record, unsigned number) {
  unsigned char h[kCentralSize];
  long n = Input->Read(h, kCentralSize);
  // A read of 4 or more bytes with the wrong signature is error 3. Fewer than 4 bytes cannot be
  // checked and fall through to the early end, error 51.
  if (n >= 4 && memcmp(h, kCentralSignature, 4) != 0) {
    Say("error:  expected central file header signature not found (file #%u).\n", number);
    Raise(3);
    return false;
  }
  if (n != kCentralSize) {
    Say("error [%s]:  archive ends early in the central directory\n", ArchivePath.c_str());
    Raise(51);
    return false;
  }
  ParseCentral(h, record);
  unsigned nameLength = ZipGet16(h + 28), extraLength = ZipGet16(h + 30), commentLength = ZipGet16(h + 32);
  unsigned keep = nameLength > ZIP_NAMEMAX ? ZIP_NAMEMAX : nameLength;
  if (keep < nameLength) Say("warning:  filename too long--truncating.\n");
  if (Input->Read(record.Name, keep) != static_cast<long>(keep)) {
    Say("error [%s]:  archive ends early in the central directory\n", ArchivePath.c_str());
    Raise(51);
    return false;
  }
  record.Name[keep] = 0;
  for (char* c = record.Name; *c; c++) {
    // Stored names use "/"; a "\" from a careless archiver means the same.
    if (*c == '\\') *c = '/';
    else if (record.LowerCased && *c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  }
  // Skips the cut-off part of the name, the extra field and the comment, leaving Input at the next
  // central record.
  Input->Seek(Input->Tell() + (nameLength - keep) + extraLength + commentLength);
  return true;
}

bool ZIPEXTRACTOR::Selected(const ZIPCENTRAL& r) {
  // Every pattern is tried even after one has matched, so each matching pattern is marked and the
  // final caution names only patterns that matched nothing. With no patterns, every member is
  // selected.
  bool match = Patterns.empty();
  for (size_t i = 0; i < Patterns.size(); i++)
    if (ZipMatch(Patterns[i].c_str(), r.Name, r.LowerCased)) match = PatternMatched[i] = true;
  if (!match) return false;
  bool vms = r.NeededHost == kVms;
  const char* reason = nullptr;
  char text[64];
  // For example, a VersionNeeded of 45 from a non-VMS host exceeds 20 and reports "need PK compat.
  // v4.5 (can do v2.0)".
  if (r.VersionNeeded > (vms ? 42u : 20u)) {
    snprintf(text, sizeof text, "need %s compat. v%u.%u (can do v%u.%u)", vms ? "VMS" : "PK", r.VersionNeeded / 10,
             r.VersionNeeded % 10, vms ? 4 : 2, vms ? 2 : 0);
    reason = text;
  } else if (!Supported(r.Method) || r.Method == 7) {
    snprintf(text, sizeof text, "compression method %u", r.Method);
    reason = text;
  } else if (r.Flags & 1) {
    reason = "encrypted (not supported)";
  }
  if (!reason) return true;
  Say("   skipping: %-22s  %s\n", r.Name, reason);
  Raise(1);
  return false;
}

// Central records in batches; after each batch its members are extracted and reading
// resumes behind it.
void ZIPEXTRACTOR::ExtractRun() {
  Input->Seek(DirectoryStart);
  // The extents are cleared because a run can be repeated on the same extractor.
  Extents.clear();
  Extents.reserve(Entries);
  for (unsigned done = 0; done < Entries;) {
    unsigned count = Entries - done < ZIP_BATCH ? Entries - done : ZIP_BATCH;
    for (unsigned i = 0; i < count; i++) {
      // A bad central record ends the run, and the pattern cautions are then skipped too.
      if (!ReadCentral(Batch[i], done + i + 1)) return;
      // The extent runs from the unshifted offset to offset + 30 + the compressed size, without
      // the local name and extra field. For example, offset 100 with 50 compressed bytes gives
      // [100, 180). Extents accumulate across batches, so later checks see every earlier member.
      Extents.push_back({Batch[i].LocalOffset, static_cast<uint64_t>(Batch[i].LocalOffset) + kLocalSize +
                                                   Batch[i].CompressedSize});
    }
    // Extraction seeks all over the archive, so the position after the batch is saved and restored
    // afterwards.
    int64_t resume = Input->Tell();
    for (unsigned i = 0; i < count; i++)
      if (Selected(Batch[i])) ExtractMember(Batch[i], done + i + 1);
    Input->Seek(resume);
    done += count;
  }
  EndAfterDirectory();
  for (size_t i = 0; i < Patterns.size(); i++)
    if (!PatternMatched[i]) Say("caution: filename not matched:  %s\n", Patterns[i].c_str());
}

bool ZIPEXTRACTOR::SeekLocalHeader(const ZIPCENTRAL& r, unsigned number, unsigned char* h) {
  int64_t at = static_cast<int64_t>(r.LocalOffset) + Shift;
  bool ok = Input->Seek(at) && Input->Read(h, kLocalSize) == kLocalSize && memcmp(h, kLocalSignature, 4) == 0;
  // Only the first member may retry at the unshifted offset; if the header is found there, Shift
  // is dropped for the rest of the run.
  if (!ok && FirstMember && Shift != 0) {
    Say("  (attempting to re-compensate)\n");
    at = r.LocalOffset;
    ok = Input->Seek(at) && Input->Read(h, kLocalSize) == kLocalSize && memcmp(h, kLocalSignature, 4) == 0;
    if (ok) Shift = 0;
  }
  FirstMember = false;
  if (!ok) {
    Say("file #%u:  bad zipfile offset (%s):  %lld\n", number, "local header sig", static_cast<long long>(at));
    Raise(3);
    return false;
  }
  // Skips the local name and extra field (lengths at offsets 26 and 28), leaving Input at the
  // compressed data.
  return Input->Seek(at + kLocalSize + ZipGet16(h + 26) + ZipGet16(h + 28));
}

void ZIPEXTRACTOR::ExtractMember(const ZIPCENTRAL& r, unsigned number) {
  // Records that share a local header, or whose data overlap, would write the same bytes
  // once per record: a small archive could then fill any disk.
  const EXTENT& mine = Extents[number - 1];
  // Number counts from 1 across all batches and matches the order of Extents, so this loop
  // compares the member with every earlier record. For example, [100, 180) and [150, 230) overlap,
  // but [100, 180) and [180, 260) do not.
  for (unsigned i = 0; i + 1 < number; i++) {
    const EXTENT& other = Extents[i];
    if (other.Start == mine.Start) {
      Say("file #%u:  %s uses the local header of an earlier member; not extracted\n", number, r.Name);
      Raise(2);
      return;
    }
    if ((mine.Start > other.Start && mine.Start < other.End) || (other.Start > mine.Start && other.Start < mine.End)) {
      Say("file #%u:  %s overlaps the data of an earlier member; not extracted\n", number, r.Name);
      Raise(2);
      return;
    }
  }
  unsigned char h[kLocalSize];
  if (!SeekLocalHeader(r, number, h)) return;
  // With bit 3 set, a data descriptor follows the data and the local header may hold zero sizes,
  // so the sizes are compared only when that bit is clear.
  if (!(ZipGet16(h + 6) & 8) && (ZipGet32(h + 18) != r.CompressedSize || ZipGet32(h + 22) != r.Size)) {
    Say("file #%u:  %s has sizes %lu/%lu in its local header, %lu/%lu in the directory; not extracted\n", number,
        r.Name, static_cast<unsigned long>(ZipGet32(h + 18)), static_cast<unsigned long>(ZipGet32(h + 22)),
        static_cast<unsigned long>(r.CompressedSize), static_cast<unsigned long>(r.Size));
    Raise(2);
    return;
  }
  // The method is taken from the local header, and Selected checked the central one, so both must
  // be supported.
  unsigned method = ZipGet16(h + 8);
  if (!Supported(method) || method == 7) {
    Say("   skipping: %-22s  compression method %u\n", r.Name, method);
    Raise(1);
    return;
  }
  // Volume labels are skipped without raising a code.
  if (r.VolumeLabel) {
    Say("   skipping: %-22s  %svolume label\n", r.Name, "");
    return;
  }
  char path[ZIP_PATHSIZE];
  ZIPMAPRESULT mapped = ZipMapName(Host, Destination.c_str(), r.Name, path);
  if (mapped == ZIPMAP_FAILED) Raise(2);
  // ZIPMAP_FOLDER means the folder now exists and nothing is left to write.
  if (mapped != ZIPMAP_FILE) return;
  WriteMember(r, h, path);
}

void ZIPEXTRACTOR::WriteMember(const ZIPCENTRAL& r, const unsigned char* h, const char* path) {
  unsigned flags = ZipGet16(h + 6), method = ZipGet16(h + 8);
  // The sizes agree with the local header's unless a data descriptor follows; output stops
  // at the size the listing promised either way.
  uint32_t crc = (flags & 8) ? r.Crc : ZipGet32(h + 14);
  // A member too large for the free space is stopped before it fills the disk. A small one
  // cannot do that alone, so the setup's many small files spare the query.
  if (r.Size >= kCheckedSize) {
    int64_t free = Host.FreeSpace(path);
    // A negative answer from FreeSpace skips the check.
    if (free >= 0 && r.Size > free) {
      Say("error:  %s needs %lu bytes, its disk has %lld free\n", path, static_cast<unsigned long>(r.Size),
          static_cast<long long>(free));
      Raise(50);
      return;
    }
  }
  // Only the low eight attribute bits are passed to CreateOutput.
  std::unique_ptr<ZIPWRITER> file = Host.CreateOutput(path, r.Attributes & 0xFF);
  if (!file) {
    Say("error:  cannot create %s\n", path);
    Raise(50);
    return;
  }
  ZIPDATA data(*Input, r.CompressedSize);
  ZIPOUTPUT out(OutBuffer, file.get(), r.Size);
  int rc = Decompress(method, flags, data, out);
  // Finish flushes the last partial window so the CRC covers all output before it is compared.
  out.Finish();
  if (out.Failed()) {
    Say("error:  write error on %s (disk full?)\n", path);
    Raise(50);
    return;
  }
  // Close receives the local header's date field (offset 12) and its time field (offset 10).
  file->Close(ZipGet16(h + 12), ZipGet16(h + 10));
  // Only the first of these failures is reported: an early end, then lack of memory, then invalid
  // data, then a CRC mismatch.
  if (data.EndedEarly()) {
    Say("error [%s]:  archive ends early in %s\n", ArchivePath.c_str(), r.Name);
    Raise(51);
  } else if (rc == 5) {
    Say("error:  not enough memory to %s %s\n", MethodVerb(method), r.Name);
    Raise(5);
  } else if (rc == 2) {
    Say("  error:  invalid compressed (%s) data for %s\n", MethodAdjective(method), r.Name);
    Raise(2);
  } else if (out.Crc() != crc) {
    Say(" bad CRC %08lx  (should be %08lx)\n", static_cast<unsigned long>(out.Crc()),
        static_cast<unsigned long>(crc));
    Raise(2);
  }
  Raise(rc == 1 ? 1 : 0);
}

int ZIPEXTRACTOR::Decompress(unsigned method, unsigned flags, ZIPDATA& data, ZIPOUTPUT& out) {
  switch (method) {
    case 0: return ZipStore(data, out);
    case 1: return ZipUnshrink(Host, data, out);
    case 6: return ZipExplode(Host, data, out, flags);
    case 8: return ZipInflate(Host, data, out);
    // Methods 2 to 5 reach ZipUnreduce with factors 1 to 4. Method 7 never arrives here, because
    // Selected and ExtractMember both refuse it.
    default: return ZipUnreduce(Host, data, out, static_cast<int>(method) - 1);
  }
}
