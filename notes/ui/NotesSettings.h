// The notes view's settings (section "Notes" of the settings store) and the files it keeps in
// the data folder: the remembered set, the subject editor's height, the editors' fonts and the
// recent notes file.
#pragma once

#include <string>

namespace notes {

int ReadSubjectHeightSetting();
// Writes the height only when it differs from the stored one.
void WriteSubjectHeightSetting(int height);
void ReadNoteFontSettings(std::string& subjectFace, int& subjectSize, std::string& bodyFace, int& bodySize);
// The subject editor's (or the body editor's) face and size.
void WriteNoteFontSettings(bool subject, const std::string& face, int size);

// The set to open at start: the remembered one when its folder list exists, else the default
// notes file of the data folder when it exists, else empty (the untitled set).
std::string GetRememberedNotesFile();
void RememberNotesFile(const std::string& name);

std::string RecentNotesFilePath();

}  // namespace notes
