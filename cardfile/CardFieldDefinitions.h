// Defining a cardfile's fields: the edits of the field-definition dialog kept as a list of
// names, a log of inserted and deleted fields and a working index definition, and applying the
// result to every card at once (names, cards, index lines, layouts and phone field change
// together or not at all).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardSort.h"
#include "cardfile/CardfileState.h"

namespace card {

// Message ids the edits answer with (0: done).
inline constexpr unsigned kMsgFieldListFull = 1335, kMsgFieldNameEmpty = 432, kMsgFieldNameInvalid = 1017,
                          kMsgFieldNameTaken = 921, kMsgNoFieldSelected = 922, kMsgReAddField = 919;

class FieldDefinitionEdit {
 public:
  FieldDefinitionEdit(std::string_view fieldNames, int fieldCount, std::string_view indexDefinition);

  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<FieldChangeEntry>& Log() const { return log_; }
  const std::string& WorkingDefinition() const { return definition_; }
  void SetWorkingDefinition(std::string definition) { definition_ = std::move(definition); }
  bool Renamed() const { return renamed_; }

  // Add puts the name after `selected` (the end with -1), Insert before it. `askReAdd` is asked
  // (question 919) when the name was deleted earlier in this run; false adds nothing. The name
  // is made acceptable in place. `placed` gets the new entry's position.
  unsigned Add(std::string& name, int selected, bool insert, const std::function<bool(const std::string&)>& askReAdd,
               int* placed = nullptr);
  unsigned Rename(int selected, std::string& name);
  // `nameBoxText` is what the log keeps as the deleted field's name.
  unsigned Delete(int selected, const std::string& nameBoxText);

  // The names, each followed by CR LF.
  std::string FieldListText() const;
  // The working definition, or from the first three names when it is empty.
  std::string FinalDefinition() const;

 private:
  int FindNameProper(std::string_view name) const;
  std::vector<std::string> names_;
  std::vector<FieldChangeEntry> log_;
  std::string definition_;
  bool renamed_ = false;
};

// Applies a field definition to the open cardfile. Refused up front (0) when a card cannot take
// the inserted empty lines (`refusedCard` gets its number) or the disk lacks room; otherwise the
// undo snapshot is taken and the names and every card are rewritten as one batch, then the
// layouts and the phone field follow the fields. 1 done (or nothing to do).
int ApplyFieldDefinitions(OpenCardfileState& st, const FieldDefinitionEdit& edit, int* refusedCard = nullptr);

}  // namespace card
