/*
 * Fills the common dialog's structure from the request, runs the save or the open box and hands
 * the chosen path back as a string.
 */
#include "notes/ui/NotesFileBox.h"

#include "notes/ui/NotesView.h"
#include "platform/win/CommDlg.h"

#include <algorithm>
#include <vector>

namespace notes {

std::string AskNotesFileName(const NotesFileBoxAsk& ask) {
  const std::string pairs = FileFilterFromText(ask.filter);
  // Zero-filled and at least two bytes long; copying at most size - 1 characters keeps the
  // terminator and cuts a longer proposal.
  std::vector<char> path(std::max<std::size_t>(ask.maxBytes, 2), '\0');
  ask.proposed.copy(path.data(), path.size() - 1);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = TheNotes().commandTarget;
  ofn.lpstrFilter = pairs.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrTitle = ask.title.empty() ? nullptr : ask.title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
              (ask.save ? DWORD{ask.overwritePrompt ? OFN_OVERWRITEPROMPT : 0u} : DWORD{OFN_FILEMUSTEXIST});
  const BOOL ok = ask.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  // A failure of the box, such as a path too long for the buffer, also gives an empty string.
  return ok ? std::string(path.data()) : std::string();
}

}  // namespace notes
