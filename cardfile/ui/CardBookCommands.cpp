#include "cardfile/ui/CardBookCommands.h"

#include <algorithm>
#include <functional>
#include <strings.h>
#include <unistd.h>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardFeatureStrings.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardText.h"
#include "cardfile/CardTextExport.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/OlderCardFiles.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardDuplicateDialog.h"
#include "cardfile/ui/CardFindDialog.h"
#include "cardfile/ui/CardListSelection.h"
#include "cardfile/ui/CardMessageBoxes.h"
#include "cardfile/ui/CardfileDialogs.h"
#include "cardfile/ui/CardfileTabs.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"

namespace card {

namespace {

HWND g_owner = nullptr;

unsigned g_fileBoxHelp = 0;

// The extension of the file box's type (1 card file, 2 comma-, 3 tab-separated text).
const char* ExtensionOfType(DWORD type) { return type == 2 ? ".csv" : type == 3 ? ".txt" : ".hcf"; }

// The name typed so far takes the extension of the chosen type.
void FileDialogTypeChanged(HWND dlg, DWORD type) {
  char name[1024] = {};
  GetDlgItemTextA(dlg, edt1, name, sizeof name);
  std::string text(name);
  if (text.empty() || text.find_first_of("*?") != std::string::npos) return;
  const std::string ext = ExtensionOfPath(text);
  if (!ext.empty()) text.resize(text.size() - ext.size());
  text += ExtensionOfType(type);
  SetDlgItemTextA(dlg, edt1, text.c_str());
}

// The hook of the card file boxes: Help shows the running box's help, a new type renames.
UINT_PTR CardFileDialogHook(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg != WM_NOTIFY || !lp) return 0;
  const auto* n = reinterpret_cast<const OFNOTIFYA*>(lp);
  if (n->hdr.code == CDN_HELP) {
    ShowCardHelp(g_fileBoxHelp);
    return 1;
  }
  if (n->hdr.code == CDN_TYPECHANGE && n->lpOFN) FileDialogTypeChanged(dlg, n->lpOFN->nFilterIndex);
  return 0;
}

// Save As offers the card file and, besides it, the two text forms of the export; a text type
// chosen in the box gives the name its extension, and the extension decides what is written.
std::string AskCardfileName(bool save, const std::string& current) {
  char file[1024] = {};
  if (!current.empty()) current.copy(file, sizeof file - 1);
  static const char openFilter[] = "Cardfiles (*.hcf)\0*.hcf\0";
  static const char saveFilter[] =
      "Cardfiles (*.hcf)\0*.hcf\0Comma-separated text (*.csv)\0*.csv\0Tab-separated text (*.txt)\0*.txt\0";
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = g_owner;
  o.lpstrFilter = save ? saveFilter : openFilter;
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrDefExt = "hcf";
  o.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_EXPLORER |
            (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  o.lpfnHook = &CardFileDialogHook;
  g_fileBoxHelp = save ? 105 : 102;
  const BOOL ok = save ? GetSaveFileNameA(&o) : GetOpenFileNameA(&o);
  if (!ok) return {};
  std::string name(file);
  const char* wanted = o.nFilterIndex == 2 ? ".csv" : o.nFilterIndex == 3 ? ".txt" : nullptr;
  if (save && wanted) {
    const std::string ext = ExtensionOfPath(name);  // with its dot
    if (strcasecmp(ext.c_str(), wanted) != 0) {
      if (strcasecmp(ext.c_str(), ".hcf") == 0) name.resize(name.size() - ext.size());
      name += wanted;
    }
  }
  return name;
}

// The text form a Save As name asks for: ',' for .csv, '\t' for .txt, 0 for a card file.
char TextTypeOf(const std::string& name) {
  const std::string ext = ExtensionOfPath(name);
  if (strcasecmp(ext.c_str(), ".csv") == 0) return ',';
  if (strcasecmp(ext.c_str(), ".txt") == 0) return '\t';
  return 0;
}

bool IsEditWindow(HWND w) {
  char cls[32] = {};
  GetClassNameA(w, cls, sizeof cls);
  return strcasecmp(cls, "EDIT") == 0 || strncasecmp(cls, "RichEdit", 8) == 0;
}

constexpr unsigned kMsgNameOfAnotherCardfile = RID_STRING(2705);

// Whether another cardfile of the set (not the open one) has this file.
bool NameOfAnotherCardfile(const std::string& name) {
  const CardfileSet& set = TheCardfileSet();
  for (int n = 0; n < static_cast<int>(set.records.size()); ++n)
    if (n != set.current && !set.records[n].path.empty() && PathsEqual(set.records[n].path, name)) return true;
  return false;
}

// Asks with `ask` until the name is no other cardfile's (message 2705 each time); empty when
// the user cancelled.
std::string AskUnusedSaveName(const std::function<std::string()>& ask) {
  for (;;) {
    std::string name = ask();
    if (name.empty() || !NameOfAnotherCardfile(name)) return name;
    ShowMessageFromTable(kMsgNameOfAnotherCardfile, name);
  }
}

int SaveAs(OpenCardfileState& st) {
  if (!CommitCurrentCard()) return 0;
  const std::string name = TheCardfileUi().askSaveName
                               ? AskUnusedSaveName([&st] { return TheCardfileUi().askSaveName(st); })
                               : std::string();
  if (name.empty()) return 0;
  if (const char separator = TextTypeOf(name)) {
    // The cards written as text; the cardfile keeps its name and its unsaved state.
    TextExportOptions options;
    options.separator = separator;
    const TextExportResult r = ExportCardsAsText(st, AllCardNumbers(st), options, name);
    if (r.ok) return 1;
    if (r.badCard >= 0 && r.badCard < st.CardCount())
      ShowMessageFromTable(kMsgExportNotSjis, std::string(IndexLineOf(st.index[r.badCard])));
    else
      ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  // A version-2 name gets a copy in that layout; the open cardfile keeps its name and state.
  if (const int copy = SaveAsVersion2IfNamed(st, name); copy != 0) return copy > 0 ? 1 : 0;
  if (st.readOnly && IsCurrentCardfilePath(st, name)) {
    ShowMessageFromTable(kMsgReadOnlyCardfile, name);
    return 0;
  }
  if (!MayTakeWorkingFileOf(st, name)) return 0;
  const std::string old = st.path;
  if (!CardFileSave(st, name)) return 0;
  RemoveRecoveryPath(old);
  if (old != name) UpdateOpenCardfileList(old, name, 0);
  st.modified = false;
  CardfileSet& set = TheCardfileSet();
  if (set.current >= 0 && set.current < static_cast<int>(set.records.size())) {
    StoreCardfileState(st, set.records[set.current]);
    set.records[set.current].flags &= ~kSetRecordUntitled;
  }
  return 1;
}

int Save(OpenCardfileState& st) {
  if (st.path.empty()) return SaveAs(st);
  if (!CommitCurrentCard()) return 0;
  if (st.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyCardfile, st.path);
    return 0;
  }
  if (!CardFileSave(st, st.path)) return 0;
  RemoveRecoveryPath(st.path);
  st.modified = false;
  return 1;
}

constexpr unsigned kMsgChosenIsOpen = RID_STRING(1657);
constexpr unsigned kMsgChosenModified = RID_STRING(1658);
constexpr unsigned kMsgChosenReadOnly = RID_STRING(1694);

// Reads a record of the set again from its file; its path stays as typed.
bool RereadRecord(CardfileSetRecord& r, const OpenCardfileState& like) {
  OpenCardfileState again = like;
  if (!OpenCardfileAsCurrent(again, r.path)) return false;
  const std::string typed = r.path;
  StoreCardfileState(again, r);
  r.path = typed;
  r.flags |= kSetRecordLoaded;
  return true;
}

// Command 419: after offering to save the open cardfile, a file is chosen; the open cardfile,
// and the chosen one when it is another cardfile of the set, are read again from their files.
// Nothing is written to the chosen file.
int ReloadCardfileCommand() {
  OpenCardfileState& st = OpenCardfile();
  if (st.path.empty()) {
    MessageBeep(0);
    return 0;
  }
  if (!OfferToSaveCardfile(st, 0)) return 0;
  const std::string name = TheCardfileUi().askOpenName ? TheCardfileUi().askOpenName() : std::string();
  if (name.empty()) return 0;
  if (PathsEqual(name, st.path)) {
    ShowMessageFromTable(kMsgChosenIsOpen, name);
    return 0;
  }
  if (::access(name.c_str(), W_OK) != 0) {
    ShowMessageFromTable(kMsgChosenReadOnly, name);
    return 0;
  }
  CardfileSet& set = TheCardfileSet();
  const int n = FindCardfileInSet(set, name);
  if (n >= 0 && n != set.current) {
    CardfileSetRecord& r = set.records[n];
    if (r.state && (r.state->modified || (r.state->currentEntry.flags & kEntryChanged))) {
      ShowMessageFromTable(kMsgChosenModified, name);
      return 0;
    }
    if (!RereadRecord(r, st)) return 0;
  }
  OpenCardfileState again = st;
  if (!OpenCardfileAsCurrent(again, st.path)) return 0;
  const std::string typed = st.path;
  st = std::move(again);
  st.path = typed;
  if (set.current >= 0 && set.current < static_cast<int>(set.records.size())) {
    StoreCardfileState(st, set.records[set.current]);
    set.records[set.current].path = typed;
    set.records[set.current].flags |= kSetRecordLoaded;
  }
  return 1;
}

}  // namespace

void InstallCardfileFileBoxes(HWND owner) {
  g_owner = owner;
  CardfileUi& ui = TheCardfileUi();
  if (!ui.askSaveName)
    ui.askSaveName = [](const OpenCardfileState& st) {
      return AskUnusedSaveName([&st] { return AskCardfileName(true, st.path); });
    };
  if (!ui.askOpenName) ui.askOpenName = [] { return AskCardfileName(false, {}); };
  if (!ui.openCardfileChanged) ui.openCardfileChanged = [] { RefreshCardBook(); };
}

int SwitchCardfileTab(int n) {
  const int switched = SwitchToCardfile(TheCardfileSet(), OpenCardfile(), n);
  if (switched) {
    ClearLookupHits();  // they were cards of the other cardfile
    ClearListSelection();
    SetListAnchor(OpenCardfile().currentCard);
    RefreshCardBook();
  }
  return switched;
}

int CardBookCommand(HWND owner, UINT command, LPARAM lParam) {
  OpenCardfileState& st = OpenCardfile();
  // Commands that change the set or its cards leave no chosen cards behind.
  if (command == 101 || command == 102 || command == 103 || command == 120) {
    ClearListSelection();
    ClearLookupHits();
  }
  switch (command) {
    case 101:  // New
      if (NewCardfileInSet(TheCardfileSet(), st)) RefreshCardBook();
      return 1;
    case 102: {  // Open
      if (!CommitCurrentCard()) return 1;
      const std::string name = TheCardfileUi().askOpenName ? TheCardfileUi().askOpenName() : std::string();
      if (!name.empty() && OpenCardfileInSet(TheCardfileSet(), st, name, true)) RefreshCardBook();
      return 1;
    }
    case 104:  // Save
      Save(st);
      RefreshCardBook();
      return 1;
    case 105:  // Save As
      SaveAs(st);
      RefreshCardBook();
      return 1;
    case 201:  // Cut
    case 202: {  // Copy
      HWND focus = GetFocus();
      if (command == 201 && st.readOnly) {
        MessageBeep(0);
        return 1;
      }
      if (focus) SendMessageA(focus, command == 201 ? WM_CUT : WM_COPY, 0, 0);
      return 1;
    }
    case 204: {  // Paste
      HWND focus = GetFocus();
      if (st.readOnly || !focus || !IsEditWindow(focus)) {
        MessageBeep(0);
        return 1;
      }
      if (!SendMessageA(focus, WM_PASTE, 0, 0) && focus == CardBookBodyEdit()) {
        MessageBeep(0);
        ShowMessageById(owner, kMsgPasteFailed, 0, MB_ICONERROR);
      }
      return 1;
    }
    case 406:  // Mark or unmark the current card
      if (!CommitCurrentCard()) return 1;
      ToggleEntryMark(st.index[st.currentCard]);
      st.currentEntry = st.index[st.currentCard];
      if (!st.readOnly) st.modified = true;
      RefreshCardBook();
      return 1;
    case 407:  // Clear every mark
      if (!CommitCurrentCard()) return 1;
      if (std::any_of(st.index.begin(), st.index.end(), [](const CardIndexEntry& e) { return e.flags & kEntryMarked; }))
        RecordIndexUndo(st, kUndoMarks);
      for (auto& e : st.index)
        if (e.flags & kEntryMarked) {
          e.flags &= static_cast<std::uint8_t>(~kEntryMarked);
          st.modified = true;
        }
      st.currentEntry = st.index[st.currentCard];
      RefreshCardBook();
      return 1;
    case 501:  // Find
      FindCardCommand(owner);
      return 1;
    case 504:  // Find Next
    case 509:  // Find Previous
      FindNextCard(command == 504);
      return 1;
    case 103:  // Close Cardfiles
      CloseCardfilesCommand(owner);
      return 1;
    case 120:  // Close the open cardfile
      CloseCurrentCardfileCommand();
      return 1;
    case 419:  // Read the cardfile again
      if (st.readOnly) {
        MessageBeep(0);
        return 1;
      }
      ReloadCardfileCommand();
      ClearListSelection();
      RefreshCardBook();
      return 1;
    case 405:  // Duplicate the current card
      DuplicateCardCommand(owner);
      return 1;
    case 210:  // Go To Cardfile
      GotoCardfileCommand(owner);
      return 1;
    case kCmdCardfileTab:  // a cardfile tab: its record number in the low word
      SwitchCardfileTab(LOWORD(lParam));
      return 1;
    default:
      return 0;
  }
}

}  // namespace card
