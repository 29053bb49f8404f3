/*
 * Makes a new card file from separated text in two steps. PlanTextImport decodes and parses the
 * text, gives each column a role and builds the cards in memory without touching a file.
 * WriteImportedCardfile stamps and sorts those cards and writes header, index, names and bodies
 * through an atomic writer. It does not look at plan.error, so a caller must do so between the two
 * steps.
 */
#include "cardfile/CardTextImport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFeatureStrings.h"
#include "cardfile/CardFieldNames.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"

namespace card {
namespace {

std::string TextOr(unsigned id, const char* fallback) {
  std::string s = CardString(id);
  return s.empty() ? fallback : s;
}

std::string NumberedFieldName(int n) {
  // The table's text is used as data, not as a format: it is copied through "%.40s" and the number
  // is put in by hand, so n = 3 gives "Field 3". A text without "%d" falls back to the built-in
  // one.
  std::string format = TextOr(kStrFieldNumbered, "Field %d");
  if (format.find("%d") == std::string::npos) format = "Field %d";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.40s", format.c_str());
  std::string out(buf);
  out.replace(out.find("%d"), 2, std::to_string(n));
  return out;
}

// Line breaks of a cell become blanks (a field holds one line).
std::string OneLine(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    // Dropping the CR of a CR LF makes the pair one blank: "a\r\nb" becomes "a b".
    if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;
    out += (cell[i] == '\r' || cell[i] == '\n') ? ' ' : cell[i];
  }
  return out;
}

enum class ColumnRole { Field, Note, FreeText };

}  // namespace

std::vector<std::string> ImportedFieldNames(const std::vector<std::string>& headings) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    std::string name = OneLine(headings[i]);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name.resize(FitCharacters(name, kMaxFieldNameChars));
    // The number is the place among the headings passed in, which leave out the note and free-text
    // columns.
    if (!CheckFieldName(name)) name = NumberedFieldName(static_cast<int>(i) + 1);
    // A repeated name proper gets a number; the base is cut so that the name still fits.
    const std::string base(NameProper(name));
    // Every candidate is tested against all names so far: with "Name" and "Name 2" already there,
    // another "Name" becomes "Name 3".
    for (int k = 2;; ++k) {
      bool taken = false;
      for (const auto& n : names) taken = taken || SameNameProper(n, name);
      if (!taken) break;
      const std::string suffix = " " + std::to_string(k);
      name = base.substr(0, FitCharacters(base, kMaxFieldNameChars - suffix.size())) + suffix;
    }
    names.push_back(std::move(name));
  }
  return names;
}

// Faults return early with `error` set. A text without rows is no fault and gives a plan with no
// fields and no cards.
TextImportPlan PlanTextImport(std::string_view bytes, const TextImportOptions& options, bool japaneseEdition) {
  TextImportPlan plan;
  plan.encoding = options.encoding == TextEncoding::Auto ? DetectTextEncoding(bytes, japaneseEdition) : options.encoding;
  std::string utf8;
  plan.error = DecodeTextBytes(bytes, plan.encoding, utf8);
  if (plan.error) return plan;
  plan.separator = options.separator == TextSeparator::Auto ? DetectTextSeparator(utf8) : options.separator;
  TextTable table;
  plan.error = ParseTextTable(utf8, plan.separator, table);
  if (plan.error) return plan;
  utf8 = {};
  if (table.rows.empty()) return plan;

  const std::size_t first = options.firstRowNames ? 1 : 0;
  // The parser lets one extra row through for the heading. Without a heading that row is one too
  // many, and its line is the one reported. Rows is not empty here, so the subtraction cannot
  // wrap.
  if (table.rows.size() - first > static_cast<std::size_t>(kMaxTextRows)) {
    plan.error = {TextFault::TooManyRows, table.lines[first + kMaxTextRows], 0};
    return plan;
  }
  // Rows differ in length because the parser drops empty cells at their ends, and a card's row may
  // be wider than the heading row.
  std::size_t columns = 0;
  for (const auto& row : table.rows) columns = std::max(columns, row.size());

  // The role of every column and the field names.
  std::vector<ColumnRole> roles(columns, ColumnRole::Field);
  std::vector<std::string> headings;
  const std::string noteHeading = TextOr(kStrNoteColumn, "Note");
  const std::string freeHeading = TextOr(kStrFreeTextColumn, "More");
  bool haveNote = false, haveFree = false;
  for (std::size_t c = 0; c < columns; ++c) {
    std::string heading = options.firstRowNames && c < table.rows[0].size() ? table.rows[0][c] : std::string{};
    std::string active;
    // A heading that the active code page cannot hold is treated as empty and gets a numbered
    // name. A cell with the same trouble is a fault, further down.
    if (!Utf8ToActivePage(heading, active)) active.clear();
    // Only the first column with this heading becomes the note; a later one is an ordinary field.
    // Without a heading row every column is a field.
    if (options.firstRowNames && !haveNote && CompareNoCase(active, noteHeading) == 0) {
      roles[c] = ColumnRole::Note;
      haveNote = true;
      continue;
    }
    if (options.firstRowNames && !haveFree && CompareNoCase(active, freeHeading) == 0) {
      roles[c] = ColumnRole::FreeText;
      haveFree = true;
      continue;
    }
    headings.push_back(options.firstRowNames ? active : std::string{});
  }
  // Field columns past the limit lose their name here and their cells in the loop below, where
  // `field` stops at plan.fieldCount.
  if (headings.size() > static_cast<std::size_t>(kMaxFieldCount)) headings.resize(kMaxFieldCount);
  const std::vector<std::string> names = ImportedFieldNames(headings);
  for (const auto& n : names) plan.fieldNames += n + "\r\n";
  plan.fieldCount = static_cast<int>(names.size());

  plan.cards.reserve(table.rows.size() - first);
  std::string cell;
  for (std::size_t r = first; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    ImportedCard card;
    card.line = table.lines[r];
    std::string freeText;
    int field = 0;
    // Runs over all columns, not just the row's own cells, so a short row still gets an empty line
    // for each missing field and the free text starts after exactly fieldCount lines.
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string_view value = c < row.size() ? std::string_view(row[c]) : std::string_view{};
      if (!Utf8ToActivePage(value, cell)) {
        plan.error = {TextFault::InvalidBytes, card.line, static_cast<int>(c) + 1};
        plan.cards.clear();
        return plan;
      }
      if (roles[c] == ColumnRole::Note) {
        card.note = cell;
      } else if (roles[c] == ColumnRole::FreeText) {
        // Held back until the fields are done, since its column may stand before some of them.
        freeText = cell;
      } else if (field < plan.fieldCount) {
        card.text += OneLine(cell);
        card.text += "\r\n";
        ++field;
      }
    }
    card.text += freeText;
    // Such a card stays in the plan with its mark, and its line is listed for the caller; the
    // writer leaves it out.
    card.tooLong = card.text.size() > static_cast<std::size_t>(kCardTextLimit) ||
                   card.note.size() > static_cast<std::size_t>(kMaxNoteBytes);
    if (card.tooLong) plan.tooLongLines.push_back(card.line);
    plan.cards.push_back(std::move(card));
  }
  return plan;
}

int WriteImportedCardfile(const TextImportPlan& plan, const std::string& path) {
  // Pointers into plan.cards, so the plan must stay unchanged until the writing ends.
  std::vector<const ImportedCard*> kept;
  for (const auto& c : plan.cards)
    if (!c.tooLong) kept.push_back(&c);
  if (kept.size() > static_cast<std::size_t>(kMaxCards)) return 0;

  CardFileContent content;
  InitCardFileHeader(content.header, kSortAscending, static_cast<int>(kept.size()));
  content.header.phoneField = -1;
  content.layout.flags = kBlockAbsent;
  content.names = plan.fieldNames;
  const std::string definition = BuildIndexDefinition(plan.fieldNames);
  std::array<char, kIndexDefinitionBytes + 1> defBytes{};
  // At most kIndexDefinitionBytes - 1 bytes are copied into a zero-filled array, so the definition
  // stays zero-terminated.
  std::memcpy(defBytes.data(), definition.data(), std::min<std::size_t>(definition.size(), kIndexDefinitionBytes - 1));
  const FieldNumbers primary = ParseIndexDefinition(plan.fieldNames, definition, plan.fieldCount, false);
  const FieldNumbers fallback = ParseIndexDefinition(plan.fieldNames, definition, plan.fieldCount, true);

  // Every card stamped now, in row order; the entries are then sorted with their bodies.
  const std::int32_t now = CurrentTimeValue();
  std::vector<std::string> texts(kept.size());
  content.index.resize(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    texts[i] = StampCardText(kept[i]->text, plan.fieldCount, now);
    CardIndexEntry& e = content.index[i];
    // The offset holds the row number for now, so that each entry can find its text and note again
    // after the sort.
    InitCardIndexEntry(e, static_cast<std::uint32_t>(i), 0);
    e.stamp = now;
    // Taken from the stamped text, so the length covers the stamp as well.
    e.textLength = static_cast<std::uint16_t>(texts[i].size());
    e.noteLength = static_cast<std::uint16_t>(kept[i]->note.size());
    RebuildIndexLine(e, texts[i], primary, fallback);
  }
  // A file without cards still has one entry, the placeholder.
  if (content.index.empty()) {
    content.index.resize(1);
    InitCardIndexEntry(content.index[0], 0, kEntryPlaceholder);
  } else {
    SortCardIndex(content.index, kSortAscending);
  }
  // With rows "Smith" and "Adams" the sorted offsets are 1, 0, so the bodies are written in that
  // order. This is read before PlanCardBodies lays out the bodies.
  std::vector<std::uint32_t> order;  // row of each sorted entry
  order.reserve(content.index.size());
  for (const auto& e : content.index) order.push_back(e.offset);

  const auto n = static_cast<std::uint32_t>(content.index.size());
  PlanCardBodies(content, FieldNamesOffset(n, 0), plan.fieldCount, false);

  sys::AtomicWriter writer(path);
  if (!writer.IsOpen()) return 0;
  BufferedOut out(writer);
  bool ok = WriteCardFileFixedPart(out, content, defBytes.data(), nullptr) != 0;
  const auto length = static_cast<std::uint16_t>(content.names.size());
  ok = ok && out.Put(&length, 2) && out.Put(content.names.data(), content.names.size());
  // With only the placeholder, `texts` and `kept` are empty and must not be indexed through
  // `order`.
  if (content.blankCard) {
    ok = ok && out.Put(content.blankText.data(), content.blankText.size());
  } else {
    // The bodies follow the order of the index, each text directly before its note.
    for (std::size_t i = 0; ok && i < order.size(); ++i) {
      const std::uint32_t r = order[i];
      ok = out.Put(texts[r].data(), texts[r].size()) && out.Put(kept[r]->note.data(), kept[r]->note.size());
    }
  }
  // Flush comes before Commit so that the buffered bytes are part of what is committed. Any
  // failure abandons the new file.
  if (!ok || !out.Flush() || !writer.Commit()) {
    writer.Abandon();
    return 0;
  }
  return 1;
}

}  // namespace card
