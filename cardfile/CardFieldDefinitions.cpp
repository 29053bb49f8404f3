/*
 * Edits a cardfile's field list in memory and then applies the result to its cards.
 * FieldDefinitionEdit holds the names, the comma-separated index definition and a log of added (1)
 * and deleted (0) fields; the open cardfile is untouched until ApplyFieldDefinitions runs. That
 * function first checks that the cards can take the new lines, then records undo, rewrites names
 * and cards in one batch, and finally uses the same log to renumber the fields in the layouts and
 * the phone field.
 */
#include "cardfile/CardFieldDefinitions.h"

#include <algorithm>
#include <cstring>

#include "cardfile/CardFieldNames.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLayoutRemap.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "cardfile/WorkingFile.h"

namespace card {
namespace {

// The entry starts zeroed, so the bytes after the copied name are zero and the log can be compared
// as plain C strings.
FieldChangeEntry Change(std::uint8_t kind, int position, std::string_view name) {
  FieldChangeEntry e{};
  e.kind = kind;
  e.position = position;
  std::memcpy(e.name, name.data(), FitCharacters(name, 59));
  return e;
}

// Blanks around a name and empty parts are dropped: " Name, ,City" gives Name and City. Joining
// the parts again therefore also tidies the definition.
std::vector<std::string> SplitDefinition(std::string_view definition) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos <= definition.size()) {
    std::size_t comma = definition.find(',', pos);
    if (comma == std::string_view::npos) comma = definition.size();
    std::string_view name = definition.substr(pos, comma - pos);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) out.emplace_back(name);
    pos = comma + 1;
  }
  return out;
}

std::string JoinDefinition(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

}  // namespace

FieldDefinitionEdit::FieldDefinitionEdit(std::string_view fieldNames, int fieldCount, std::string_view indexDefinition)
    : definition_(indexDefinition) {
  for (int i = 0; i < fieldCount; ++i) {
    std::string_view line = GetTextLine(fieldNames, i);
    names_.emplace_back(line.substr(0, FitCharacters(line, 80)));
  }
}

// A name whose proper part is empty matches no field, so -1 does not mean that such a name is
// usable; CheckFieldName has to judge that.
int FieldDefinitionEdit::FindNameProper(std::string_view name) const {
  if (NameProper(name).empty()) return -1;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (SameNameProper(names_[i], name)) return static_cast<int>(i);
  return -1;
}

// Returns a message id or 0, but neither alone tells whether the field was added: the field that
// fills the list is added and still returns kMsgFieldListFull, while a declined re-add returns 0.
// `placed` is written only when the field went in. The caller's name is cut to 59 bytes in place.
unsigned FieldDefinitionEdit::Add(std::string& name, int selected, bool insert,
                                  const std::function<bool(const std::string&)>& askReAdd, int* placed) {
  if (names_.size() >= static_cast<std::size_t>(kMaxFieldCount)) return kMsgFieldListFull;
  name.resize(FitCharacters(name, 59));
  if (name.empty()) return kMsgFieldNameEmpty;
  if (!CheckFieldName(name)) return kMsgFieldNameInvalid;
  if (FindNameProper(name) >= 0) return kMsgFieldNameTaken;
  // Bringing back a field deleted in this run needs the user's consent, and without a callback it
  // counts as declined.
  for (const auto& e : log_)
    if (e.kind == 0 && CompareNoCase(e.name, name) == 0) {
      if (!askReAdd || !askReAdd(name)) return 0;
      break;
    }
  int at = static_cast<int>(names_.size());
  // With field 1 selected the new one goes to 1 when inserting and to 2 otherwise. Without a valid
  // selection it goes to the end.
  if (selected >= 0 && selected < static_cast<int>(names_.size())) at = insert ? selected : selected + 1;
  names_.insert(names_.begin() + at, name);
  log_.push_back(Change(1, at, name));
  if (placed) *placed = at;
  return names_.size() >= static_cast<std::size_t>(kMaxFieldCount) ? kMsgFieldListFull : 0;
}

unsigned FieldDefinitionEdit::Rename(int selected, std::string& name) {
  if (selected < 0 || selected >= static_cast<int>(names_.size())) return kMsgNoFieldSelected;
  name.resize(FitCharacters(name, 59));
  if (name.empty()) return kMsgFieldNameEmpty;
  if (!CheckFieldName(name)) return kMsgFieldNameInvalid;
  const int same = FindNameProper(name);
  const std::string& old = names_[static_cast<std::size_t>(selected)];
  // A match with the selected field itself is no clash if something really changes: the proper
  // part in any byte, or the rest by more than letter case. An unchanged name is refused as taken.
  const bool variant = same == selected && (NameProper(old) != NameProper(name) ||
                                            CompareNoCase(std::string_view(old).substr(NameProper(old).size()),
                                                          std::string_view(name).substr(NameProper(name).size())) != 0);
  if (same >= 0 && !variant) return kMsgFieldNameTaken;
  // The working index definition follows the rename.
  std::vector<std::string> fields = SplitDefinition(definition_);
  // `old` refers to the entry in names_, so the definition has to be updated before the new name
  // overwrites it.
  for (auto& f : fields)
    if (CompareNoCase(f, NameProper(old)) == 0) f = std::string(NameProper(name));
  definition_ = JoinDefinition(fields);
  names_[static_cast<std::size_t>(selected)] = name;
  // A rename moves no lines in the cards and so is not logged. This flag is what keeps
  // ApplyFieldDefinitions from seeing an unchanged list.
  renamed_ = true;
  return 0;
}

unsigned FieldDefinitionEdit::Delete(int selected, const std::string& nameBoxText) {
  if (selected < 0 || selected >= static_cast<int>(names_.size())) return kMsgNoFieldSelected;
  const std::string text = names_[static_cast<std::size_t>(selected)];
  // A field added in this run and deleted again leaves no trace in the log.
  bool dropped = false;
  for (std::size_t i = 0; i < log_.size(); ++i) {
    if (log_[i].kind == 1 && CompareNoCase(log_[i].name, text) == 0) {
      log_.erase(log_.begin() + static_cast<std::ptrdiff_t>(i));
      for (std::size_t k = i; k < log_.size(); ++k)
        if (log_[k].position > selected) --log_[k].position;
      dropped = true;
      break;
    }
  }
  if (!dropped) log_.push_back(Change(0, selected, nameBoxText.empty() ? text : nameBoxText));
  std::vector<std::string> fields = SplitDefinition(definition_), kept;
  // The deleted field also leaves the index definition. If that empties it, FinalDefinition builds
  // a new one from the remaining names.
  for (const auto& f : fields)
    if (CompareNoCase(f, NameProper(text)) != 0) kept.push_back(f);
  definition_ = JoinDefinition(kept);
  names_.erase(names_.begin() + selected);
  return 0;
}

std::string FieldDefinitionEdit::FieldListText() const {
  std::string out;
  for (const auto& n : names_) out += n + "\r\n";
  return out;
}

std::string FieldDefinitionEdit::FinalDefinition() const {
  if (!definition_.empty()) return definition_;
  std::string out;
  for (std::size_t i = 0; i < names_.size() && i < 3; ++i) {
    // The comma is added after the check and the last one is removed, so the result is at most 45
    // bytes. Names of 20, 20 and 10 bytes stop after two: 42 + 10 is over 45, which leaves 41
    // bytes.
    if (out.size() + names_[i].size() > 45) break;
    out += names_[i] + ",";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

int ApplyFieldDefinitions(OpenCardfileState& st, const FieldDefinitionEdit& edit, int* refusedCard) {
  const std::vector<FieldChangeEntry>& log = edit.Log();
  const std::string definition = edit.FinalDefinition();
  const bool definitionChanged = CompareNoCase(definition, st.IndexDefinition()) != 0;
  // Without any change this succeeds at once, with no undo record and no rewrite.
  if (log.empty() && !edit.Renamed() && !definitionChanged) return 1;
  const bool onlyPlaceholder = st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder);
  // Every card must take its inserted lines, by the rewrite's own rule and within the length a
  // card may be edited to; a card that cannot refuses the change up front.
  if (!log.empty() && !onlyPlaceholder) {
    // Each added field costs a card the two bytes of its CR LF. For two new fields with a longest
    // name of 12 bytes, `added` is 4 and the first candidate for `growth` is 4 + 12 + 5 = 21.
    std::size_t added = 0, longestName = 0;
    for (const auto& c : log) {
      if (c.kind != 1) continue;
      added += 2;
      longestName = std::max(longestName, strnlen(c.name, sizeof c.name));
    }
    const std::size_t growth =
        std::max(added + longestName + 5, added + static_cast<std::size_t>(kMaxTextBytes - kCardTextLimit));
    const int refused = FirstCardThatCannotTake(
        st,
        [&](const std::string& text) {
          return text.size() + added <= static_cast<std::size_t>(kCardTextLimit) && FieldChangesFit(log, text);
        },
        growth);
    // -1 means that the cards fit. Any other negative result also refuses the change but names no
    // card, so refusedCard keeps the caller's value.
    if (refused != -1) {
      if (refusedCard && refused >= 0) *refusedCard = refused;
      return 0;
    }
    if (!CheckDiskSpace(st, 1)) return 0;
  }
  // Kept because st.fieldCount is overwritten after the rewrite, while the field number map needs
  // the count from before.
  const int oldFieldCount = st.fieldCount;
  const std::string oldDefinition = st.IndexDefinition();
  RecordFieldUndo(st, kUndoFields);
  // The rewrite is told only that the definition changed, not its text, so the new one must
  // already be in st. On failure the old one is put back and the undo record dropped.
  st.SetIndexDefinition(definition);
  // Names and cards together: the rewrite stores the names with the cards in one batch.
  if (!RewriteAndSortCards(st, log, definitionChanged, edit.FieldListText())) {
    st.SetIndexDefinition(oldDefinition);
    ClearCurrentUndoRecord(st);
    return 0;
  }
  st.fieldCount = CountTextLines(edit.FieldListText());
  // The layouts and the phone field follow only once the names are written.
  if (!log.empty()) {
    // The map comes from the log alone, so a pure rename skips this step: its field numbers stay
    // the same.
    const std::vector<std::uint32_t> map = FieldNumberMap(log, oldFieldCount);
    RemapLayoutFieldIds(st, map, oldFieldCount);
    RemapPhoneField(st, map);
  }
  st.modified = true;
  NotifyCardChanged(0, st.CardCount(), st.currentEntry, 1);
  return 1;
}

}  // namespace card
