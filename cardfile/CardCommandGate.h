// Which commands make sense for the open cardfile and the focused control. The facts are
// gathered by the caller (the card book knows its edits, the frame the printer); the decision
// is one table here, so the menus, the toolbar and the command router agree.
#pragma once

namespace card {

struct CardCommandState {
  bool hasName = false;         // the open cardfile has a path
  bool hasFieldNames = false;   // it has field names of its own
  bool hasCards = false;        // more than its blank placeholder card
  bool modified = false;        // the cardfile, the current card or one of its edits
  bool clipboardText = false;   // the clipboard offers plain text
  bool selection = false;       // the focused control has a selection (a non-edit counts as one)
  bool printer = false;         // a default printer is configured
  bool findActive = false;      // a Find or query search has run in the open cardfile
};

// Whether the command may run in that state; ids the table does not name are always allowed.
bool CardCommandAllowedIn(const CardCommandState& s, unsigned command);
// Whether the table names the command at all: one it does not name is allowed whatever the state,
// and its caller need not gather the facts.
bool IsCardCommandGated(unsigned command);

}  // namespace card
