// New notes from template files: rich-text files in the "template" folder of the data folder,
// whose placeholders are filled from the current card; the file's name is the subject and a
// caret marker says where typing goes on. Also the font size rule of the editors and where
// dialogs are centred.
#pragma once

#include "notes/MergeFields.h"

#include <string>
#include <vector>

namespace notes {

// <data folder>/template
std::string TemplateFolder(const std::string& dataFolder);
// The templates' names (file names without extension), sorted.
std::vector<std::string> ListTemplates(const std::string& folder);
std::string TemplatePath(const std::string& folder, const std::string& name);

struct TemplateNote {
  bool ok = false;
  std::string subject;  // streams of the new note
  std::string body;
  int caret = 0;        // where the caret goes in the body
};
// Reads the template, fills its placeholders (subject: the file's name) and takes out the caret
// marker. Fails when the file cannot be read or holds no rich text.
TemplateNote MakeTemplateNote(const std::string& path, const MergeValues& values);

// A font size outside 6 to 72 points (or not a number) becomes 10.
int ClampNoteFontSize(int points);

// Where a window of w x h goes to be centred on a full screen of sw x sh (may be negative).
struct Origin {
  int x = 0, y = 0;
};
Origin CenteredOrigin(int sw, int sh, int w, int h);

}  // namespace notes
