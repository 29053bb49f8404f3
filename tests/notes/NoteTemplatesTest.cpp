// New notes from templates, the editors' font size rule and centred dialogs.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteSearch.h"
#include "notes/NoteTemplates.h"

namespace {

using namespace notes;

// Checks how notes are made from template files, and two small rules for font sizes and dialog
// positions. The template test writes files into a folder under dir_, lists them, then has
// MakeTemplateNote fill name and body through the card's field callback and report where the caret
// belongs.
class NotesTemplates : public NotesTest {};

TEST_F(NotesTemplates, TheTemplateFillsItsFieldsAndTheCaretGoesWhereTheMarkerWas) {
  const std::string folder = TemplateFolder(dir_ + "/data/");
  EXPECT_EQ(folder, dir_ + "/data/template");
  std::filesystem::create_directories(folder);
  // The escaped braces are literal text in RTF. The field stands in a bold group, and the file
  // name carries the same field, which fills the subject.
  Spit(folder + "/Letter to {Name}.rtf", "{\\rtf1\\ansi Dear {\\b \\{Name\\}},\\par \\{^\\}\\par Regards\\par}");
  Spit(folder + "/Memo.rtf", "{\\rtf1\\ansi Memo\\par}");
  Spit(folder + "/notes.txt", "not a template");
  EXPECT_EQ(ListTemplates(folder), (std::vector<std::string>{"Letter to {Name}", "Memo"}));
  MergeValues card;
  card.field = [](const QString& n) -> std::optional<QString> {
    if (n.compare("name", Qt::CaseInsensitive) == 0) return QString("Ann");
    // No value means the card does not know the field.
    return std::nullopt;
  };
  TemplateNote note = MakeTemplateNote(TemplatePath(folder, "Letter to {Name}"), card);
  ASSERT_TRUE(note.ok);
  EXPECT_EQ(NoteStreamText(note.subject).toStdString(), "Letter to Ann");
  EXPECT_EQ(NoteStreamText(note.body).toStdString(), "Dear Ann,\n\nRegards");
  // "Dear Ann," has 9 characters and the paragraph break is the tenth, so the marker stood at
  // offset 10 of the filled text.
  EXPECT_EQ(note.caret, 10) << "the caret stands where the marker was, the marker gone";
  EXPECT_NE(note.body.find("\\b"), std::string::npos) << "the filled value keeps the placeholder's format";
  EXPECT_FALSE(MakeTemplateNote(folder + "/missing.rtf", card).ok);
  TemplateNote plain = MakeTemplateNote(TemplatePath(folder, "Memo"), card);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.caret, 0) << "without a marker the caret goes to the start";
}

TEST(NotesFonts, SizesOutsideSixToSeventyTwoBecomeTen) {
  // A size out of range becomes 10, not the nearest limit: 73 does not give 72.
  const std::pair<int, int> cases[] = {{100, 10}, {12, 12}, {6, 6}, {72, 72}, {5, 10}, {73, 10}, {0, 10}};
  for (auto [typed, used] : cases) EXPECT_EQ(ClampNoteFontSize(typed), used) << typed;
}

TEST(NotesCenterDialog, ADialogIsCentredOnTheFullScreen) {
  EXPECT_EQ(CenteredOrigin(1024, 768, 200, 100).x, 412);
  EXPECT_EQ(CenteredOrigin(1024, 768, 200, 100).y, 334);
  // Half of 640 - 801 is -80.5, which is cut toward zero.
  EXPECT_EQ(CenteredOrigin(640, 480, 801, 481).x, -80) << "a window larger than the screen goes left of it";
}

}  // namespace
