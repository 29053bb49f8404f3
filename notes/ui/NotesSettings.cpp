/*
 * Reads and writes the notes view's settings, all in one section of the store reached through the
 * handle of uitext.dll. Values are brought into a usable range when they are read, not when they
 * are written. File names take a second path: the text found in the store, or a default in the
 * data folder, counts only if its folder list is on disk.
 */
#include "notes/ui/NotesSettings.h"

#include "notes/NotesFileName.h"
#include "notes/NotesStrings.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"

#include <algorithm>

namespace notes {

namespace {

HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

constexpr unsigned kSection = RID_STRING(2285);

std::string ReadText(unsigned key) {
  char buffer[300] = {};
  IntlReadStringSetting(Texts(), kSection, key, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

// A missing height reads as 0, and a negative one is raised to 0.
int ReadSubjectHeightSetting() { return std::max(0, IntlReadIntSetting(Texts(), kSection, RID_STRING(2351), 0)); }

void WriteSubjectHeightSetting(int height) {
  // The default of -1 makes a missing setting differ from a height of 0, so that 0 is stored too.
  if (IntlReadIntSetting(Texts(), kSection, RID_STRING(2351), -1) == height) return;
  IntlWriteIntSetting(Texts(), kSection, RID_STRING(2351), height);
}

void ReadNoteFontSettings(std::string& subjectFace, int& subjectSize, std::string& bodyFace, int& bodySize) {
  // 31 characters and the terminator fill the 32 characters of a Windows face name.
  subjectFace = ReadText(RID_STRING(2440)).substr(0, 31);
  bodyFace = ReadText(RID_STRING(2442)).substr(0, 31);
  // A missing size gives 10; a stored 3 becomes 6 and a stored 200 becomes 72.
  subjectSize = std::clamp(IntlReadIntSetting(Texts(), kSection, RID_STRING(2441), 10), 6, 72);
  bodySize = std::clamp(IntlReadIntSetting(Texts(), kSection, RID_STRING(2443), 10), 6, 72);
}

void WriteNoteFontSettings(bool subject, const std::string& face, int size) {
  IntlWriteStringSetting(Texts(), kSection, subject ? RID_STRING(2440) : RID_STRING(2442), face.c_str());
  IntlWriteIntSetting(Texts(), kSection, subject ? RID_STRING(2441) : RID_STRING(2443), size);
}

std::string GetRememberedNotesFile() {
  const std::string remembered = ReadText(RID_STRING(2341));
  if (!remembered.empty() && sys::FileExists(MakeNotesFileName(remembered, kExtFolderList)))
    return MakeNotesFileName(remembered, kExtFolderList);
  const std::string fallback = NotesDataFolder() + NotesString(kStrDefaultNotesFile);
  if (sys::FileExists(MakeNotesFileName(fallback, kExtFolderList))) return MakeNotesFileName(fallback, kExtFolderList);
  return {};
}

void RememberNotesFile(const std::string& name) {
  IntlWriteStringSetting(Texts(), kSection, RID_STRING(2341), name.c_str());
}

std::string RecentNotesFilePath() { return NotesDataFolder() + NotesString(kStrRecentNotesFile); }

}  // namespace notes
