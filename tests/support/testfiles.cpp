/*
 * Small file-system helpers for tests: whole files are read and written as raw bytes, a folder
 * tree is read into a sorted map, and scratch folders are emptied and recreated. SCRATCH empties
 * its folder under the current folder once when built; its File, Folder and Exists then work on
 * paths inside it.
 */
#include "support/testfiles.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::string& path) {
  // Binary mode keeps CRLF pairs intact. A file that cannot be opened reads as "(missing)".
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(missing)";
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  // Checked after close, so a failed flush also returns false.
  return out.good();
}

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CopyInto(const char* name, const std::string& from, const std::string& to) {
  return CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE) != 0;
}

namespace {

void ReadTreeInto(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>* tree) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*tree)[prefix + name + "/"] = "";
      ReadTreeInto(folder + "\\" + name, prefix + name + "/", tree);
    } else {
      (*tree)[prefix + name] = ReadFileBytes(folder + "\\" + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

std::map<std::string, std::string> ReadTree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  ReadTreeInto(folder, "", &tree);
  return tree;
}

std::string CurrentFolder() {
  char path[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof path, path);
  return path;
}

std::string ModulePath() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

std::string EmptyFolder(const std::string& path) {
  std::error_code ec;
  // A read-only file would stop the removal, and tests make such files on purpose.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  // Removal errors go to ec and are ignored, but create_directories without ec throws when the
  // folder cannot be made.
  std::filesystem::remove_all(path, ec);
  std::filesystem::create_directories(path);
  return path;
}

SCRATCH::SCRATCH(const std::string& name) : dir(CurrentFolder() + "\\" + name) { EmptyFolder(dir); }

void SCRATCH::File(const std::string& rest, const std::string& content) const {
  // WriteFileBytes does not create folders, so the parent chain is made first.
  std::filesystem::create_directories(std::filesystem::path(*this / rest).parent_path());
  WriteFileBytes(*this / rest, content);
}

void SCRATCH::Folder(const std::string& rest) const { std::filesystem::create_directories(*this / rest); }

bool SCRATCH::Exists(const std::string& rest) const { return std::filesystem::exists(*this / rest); }
