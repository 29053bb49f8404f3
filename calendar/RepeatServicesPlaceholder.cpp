// Stand-in for what the repeat dialog asks of the list panes that has no pane answer yet: the
// pane's current entry of a kind. It answers none, so the dialog starts from its defaults.
#include "calendar/PaneServices.h"

int PaneCurrentEntry(int, std::string& text, DWORD* flags, DWORD* time) {
  text.clear();
  if (flags) *flags = kUnsetPackedWord;
  if (time) *time = kUnsetPackedWord;
  return 0;
}
