/*
 * Derives the files of a notes set from one name: the name's extension and any trailing blanks are
 * dropped, then the wanted extension is added. An empty name stands for the untitled set in the
 * data folder, which is looked up at each call, so changing that folder also changes where the
 * untitled set is. The comparison of two sets builds on the same derivation.
 */
#include "notes/NotesFileName.h"

#include "notes/NotesStrings.h"
#include "platform/sys/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace notes {

namespace {

// Empty means the platform's default data folder.
std::string g_dataFolder;

bool EqualNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string NotesDataFolder() {
  std::string folder = g_dataFolder.empty() ? sys::DefaultDataFolder() : g_dataFolder;
  return sys::AddTrailingSeparator(folder);
}

void SetNotesDataFolder(const std::string& folder) { g_dataFolder = folder; }

std::string MakeNotesFileName(const std::string& name, unsigned extensionId) {
  std::string base;
  if (name.empty()) {
    std::string untitled = NotesString(kStrUntitledName);
    if (untitled.size() >= 2 && untitled.front() == '(' && untitled.back() == ')')
      untitled = untitled.substr(1, untitled.size() - 2);
    base = NotesDataFolder() + untitled;
  } else {
    const std::string ext = sys::ExtensionPart(name);
    base = name.substr(0, name.size() - ext.size());
  }
  while (!base.empty() && base.back() == ' ') base.pop_back();
  return base + NotesString(extensionId).substr(0, 34);
}

bool IsSameNotesFile(const std::string& a, const std::string& b) {
  const std::string fa = MakeNotesFileName(a, kExtFolderList);
  const std::string fb = MakeNotesFileName(b, kExtFolderList);
  struct stat sa {}, sb {};
  // Device and inode identify the file itself, so two paths to it through a symbolic or hard link
  // match. If either file cannot be queried, the canonical paths decide.
  if (::stat(sys::ResolvePath(fa).c_str(), &sa) == 0 && ::stat(sys::ResolvePath(fb).c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return sys::CanonicalPath(fa) == sys::CanonicalPath(fb);
}

bool HasNotesExtension(const std::string& name) {
  return EqualNoCase(sys::ExtensionPart(name), NotesString(kExtFolderList));
}

}  // namespace notes
