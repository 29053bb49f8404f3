/*
 * Parses and edits bracketed-section texts in memory, and reads and writes the data folder files
 * they come from. Lookups by section name and the edits go through Sections, which gives offsets
 * into the text it was handed; an edit cuts and joins around those offsets, and they no longer
 * hold once that text changes. The edit functions touch no file: a change lasts only when the
 * caller passes the edited text to WriteTemplatesText.
 */
#include "cardfile/CardTemplates.h"

#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardTextCodec.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "frame/shared/TextEdition.h"

namespace card {
namespace {

inline constexpr unsigned kStrTemplatesFile = RID_STRING(2801);
inline constexpr unsigned kStrSuggestedNamesFile = RID_STRING(2802);
inline constexpr unsigned kStrBuiltInTemplates = RID_STRING(2807);
inline constexpr unsigned kStrFieldChoicesFile = RID_STRING(2803);
inline constexpr std::size_t kItemBytes = 260;
inline constexpr std::size_t kMaxChoiceSections = 500;
inline constexpr std::size_t kChoiceNameBytes = 60;
inline constexpr std::size_t kMaxTextFileBytes = 1 << 20;

// Offsets count bytes from the start of the whole text. For "[Home]Name\tCity\r\n" they are open
// 0, listStart 6 and lineEnd 15, so the list is the 9 bytes between the last two.
struct Section {
  std::size_t open;       // the '['
  std::string name;
  std::size_t listStart;  // after the ']'
  std::size_t lineEnd;    // the CR, LF or end of text that ends the section's line
};

std::size_t LineEnd(std::string_view text, std::size_t from) {
  const std::size_t end = text.find_first_of("\r\n", from);
  return end == std::string_view::npos ? text.size() : end;
}

// The sections in text order; `limit` of them at most. A section "[]" ends the walk.
std::vector<Section> Sections(std::string_view text, std::size_t limit = std::string_view::npos) {
  std::vector<Section> out;
  // A '[' counts anywhere, even inside a list, which is why IsValidTemplateName refuses brackets.
  for (std::size_t at = text.find('['); at != std::string_view::npos && out.size() < limit;
       at = text.find('[', at + 1)) {
    const std::size_t line = LineEnd(text, at);
    const std::size_t close = text.find(']', at + 1);
    // A '[' with no ']' on its own line is skipped, and the walk goes on with the next one.
    if (close == std::string_view::npos || close > line) continue;
    Section s{at, std::string(text.substr(at + 1, close - at - 1)), close + 1, line};
    if (s.name.empty()) break;
    out.push_back(std::move(s));
  }
  return out;
}

// The file in the active code page: UTF-8 with or without a byte-order mark, or (in the Japanese
// edition) Shift-JIS when it is not UTF-8. Bytes that do not decode stay as they are, so that a
// later save of the templates file keeps them.
std::string ReadDataText(unsigned id) {
  std::string text;
  if (!sys::ReadWholeFile(DataFolderFilePath(id), text, kMaxTextFileBytes)) return {};
  // The text ends at its first NUL; whatever follows is dropped before the encoding is detected.
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  const TextEncoding encoding = DetectTextEncoding(text, ::IsJapaneseEdition() != FALSE);
  if (encoding == TextEncoding::Windows1252) return text;
  std::string utf8, active;
  if (DecodeTextBytes(text, encoding, utf8)) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
  }
  if (!Utf8ToActivePage(utf8, active)) return text;
  return active;
}

}  // namespace

// " : Name\tCity\t" gives "Name" and "City": after the last tab the position has reached the end,
// so the loop stops. Two tabs in a row do give an empty item between them.
std::vector<std::string> SplitTabItems(std::string_view line) {
  std::vector<std::string> items;
  std::size_t at = line.find_first_not_of(" :");
  if (at == std::string_view::npos) return items;
  const std::size_t end = LineEnd(line, at);
  while (at < end) {
    std::size_t tab = line.find('\t', at);
    // A tab beyond the line's end belongs to a later line, so the item stops at the line's end
    // instead.
    if (tab == std::string_view::npos || tab > end) tab = end;
    std::string_view item = line.substr(at, tab - at);
    // The cut falls on a character boundary, and the rest of an overlong item is dropped, not
    // carried into the next one.
    items.emplace_back(item.substr(0, FitCharacters(item, kItemBytes)));
    at = tab + 1;
  }
  return items;
}

std::vector<std::string> TemplateNames(std::string_view text) {
  std::vector<std::string> names;
  for (const Section& s : Sections(text)) names.push_back(s.name);
  return names;
}

std::vector<std::string> TemplateFields(std::string_view text, std::string_view name) {
  for (const Section& s : Sections(text))
    if (CompareNoCase(s.name, name) == 0) return SplitTabItems(text.substr(s.listStart, s.lineEnd - s.listStart));
  return {};
}

// Each field gets a tab after it, the last one too, which SplitTabItems reads back without an
// extra item. A replacement covers only listStart to lineEnd, so the section keeps its place, the
// spelling of its name and its line break.
std::string StoreTemplateFields(std::string_view text, std::string_view name, const std::vector<std::string>& fields) {
  std::string list;
  for (const std::string& f : fields) list += f + '\t';
  for (const Section& s : Sections(text))
    if (CompareNoCase(s.name, name) == 0)
      return std::string(text.substr(0, s.listStart)) + list + std::string(text.substr(s.lineEnd));
  std::string out(text);
  // The new section must start on its own line; an empty text needs no break before it.
  if (!out.empty() && out.back() != '\n') out += '\n';
  out += "[" + std::string(name) + "]" + list + "\n";
  return out;
}

std::string DeleteTemplate(std::string_view text, std::string_view name) {
  for (const Section& s : Sections(text))
    if (CompareNoCase(s.name, name) == 0) {
      // Lines between this section and the next '[' go with it: deleting A from "[A]x\t\n[B]y\t\n"
      // leaves "[B]y\t\n".
      std::size_t next = text.find('[', s.listStart);
      if (next == std::string_view::npos) next = text.size();
      return std::string(text.substr(0, s.open)) + std::string(text.substr(next));
    }
  return std::string(text);
}

bool RenameTemplate(std::string& text, std::string_view from, std::string_view to) {
  for (const Section& s : Sections(text))
    if (CompareNoCase(s.name, from) == 0) {
      // Only the name between the brackets changes. The offsets are stale after this, so the loop
      // must not go on. The new name is not checked here, neither for brackets nor for another
      // section that already has it.
      text.replace(s.open + 1, s.name.size(), to);
      return true;
    }
  return false;
}

// A name of blanks alone is refused as well.
bool IsValidTemplateName(std::string_view name) {
  return !name.empty() && name.find_first_of("[]\t\r\n") == std::string_view::npos &&
         name.find_first_not_of(' ') != std::string_view::npos;
}

std::vector<std::string> SuggestedFieldNames(std::string_view text) { return SplitTabItems(text); }

std::vector<std::string> FieldChoicesFor(std::string_view text, std::string_view fieldName) {
  std::vector<std::string> choices;
  // There is no early exit, so a later match replaces an earlier one: with "[City]Oslo" and then
  // "[City]Rome" the result is "Rome".
  for (const Section& s : Sections(text, kMaxChoiceSections)) {
    std::string_view name(s.name);
    // Only the section's name is cut; the field name is compared at full length.
    name = name.substr(0, FitCharacters(name, kChoiceNameBytes));
    if (CompareNoCase(name, fieldName) == 0) choices = SplitTabItems(text.substr(s.listStart, s.lineEnd - s.listStart));
  }
  return choices;
}

// Without the resource library this is a bare line feed, which holds no sections.
std::string BuiltInTemplatesText() { return CardString(kStrBuiltInTemplates) + "\n"; }

std::string DefaultCardFieldNames() {
  const std::string text = BuiltInTemplatesText();
  const std::vector<std::string> names = TemplateNames(text);
  std::string fields;
  // Guards front() below; a new cardfile then gets no field names from here.
  if (names.empty()) return fields;
  for (const std::string& field : TemplateFields(text, names.front())) fields += field + "\r\n";
  return fields;
}

std::string ReadTemplatesText() {
  // The test is for existence, not for an empty text, so a user who deleted every template does
  // not get the built-in ones back.
  if (!sys::FileExists(DataFolderFilePath(kStrTemplatesFile))) return BuiltInTemplatesText();
  return ReadDataText(kStrTemplatesFile);
}
bool WriteTemplatesText(std::string_view text) {
  return sys::ReplaceFileAtomically(DataFolderFilePath(kStrTemplatesFile), text);
}
std::string ReadSuggestedFieldNamesText() { return ReadDataText(kStrSuggestedNamesFile); }
std::string ReadFieldChoicesText() { return ReadDataText(kStrFieldChoicesFile); }

}  // namespace card
