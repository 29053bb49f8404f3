#include "store/ui/EditorTransfer.h"

#include "frame/MessageBoxes.h"
#include "frame/shared/TextEdit.h"
#include "frame/shared/TextEdition.h"
#include "frame/shared/TextParse.h"
#include "platform/win/Controls.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace store {

namespace {

// The editor's whole text, then cut to `limit` bytes without splitting a character.
std::string EditorText(HWND editor, int limit) {
  int length = GetWindowTextLengthA(editor);
  if (length <= 0) return {};
  std::vector<char> whole(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(editor, whole.data(), length + 1);
  // The window layer gives stored bytes back as they were set (head glyphs among them).
  std::string text = whole.data();
  std::vector<char> cut(static_cast<size_t>(limit) + 1, '\0');
  CopyBytesDbcsSafe(cut.data(), text.c_str(), limit);
  return cut.data();
}

// What each editor was last given: the entry's whole text, and the editor's text as it read
// right after (cut to the editor's room, and as the control keeps it). An editor that still reads
// so gives the whole text back: only an edit changes what is stored.
struct ShownEntry {
  std::string whole;
  std::string shown;
};
std::map<HWND, ShownEntry>& ShownEntries() {
  static std::map<HWND, ShownEntry> shown;
  return shown;
}

// Hands a planner text to the editor, at most `room` - 1 bytes of it; `whole` is the entry's text
// that an unchanged editor stands for.
void ShowInEditor(HWND editor, const std::string& text, int room, const std::string& whole) {
  std::vector<char> shown(static_cast<size_t>(room), '\0');
  CopyBytesDbcsSafe(shown.data(), text.c_str(), room - 1);
  // Head glyph bytes are no UTF-8: the window layer carries them as private-use characters.
  SetWindowTextA(editor, shown.data());
  auto& entries = ShownEntries();
  for (auto it = entries.begin(); it != entries.end();) it = IsWindow(it->first) ? std::next(it) : entries.erase(it);
  entries[editor] = ShownEntry{whole, EditorText(editor, kEditorTextRoom)};
}

void SetEditorFont(HWND pane, HWND editor, bool done) {
  bool alternate = done && TestPlannerOption(kPlannerDoneInAlternateFont) != 0;
  HFONT font = alternate ? PaneDoneFont(pane) : PaneTextFont(pane);
  if (font) SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void PutCaretAfterHead(HWND editor) {
  int head = ProtectedPrefixLength(editor);
  if (head < 0) head = 0;
  SendMessageA(editor, EM_SETSEL, static_cast<WPARAM>(head), static_cast<LPARAM>(head));
}

// The editor's text; nullopt while it still reads as it was shown (the entry's whole text stands).
std::optional<std::string> EditedText(HWND editor) {
  const auto it = ShownEntries().find(editor);
  if (it != ShownEntries().end() && EditorText(editor, kEditorTextRoom) == it->second.shown) return std::nullopt;
  return EditorText(editor, kEditorTextLimit);
}

}  // namespace

HWND PaneEditorWindow(HWND pane) {
  LONG_PTR value = PaneGetValue(pane, kPaneEditorWindow);
  if (value == kNoPaneState || value == 0) return nullptr;
  HWND editor = reinterpret_cast<HWND>(value);
  return IsWindow(editor) ? editor : nullptr;
}

int EditorTextToCallRecord(HWND pane, CallSlotRecord& record) {
  HWND editor = PaneEditorWindow(pane);
  if (!editor) return 0;
  const auto it = ShownEntries().find(editor);
  record.text1 = EditedText(editor).value_or(it != ShownEntries().end() ? it->second.whole : std::string());
  return 1;
}

int CallRecordTextToEditor(HWND pane, const CallSlotRecord& record) {
  HWND editor = PaneEditorWindow(pane);
  if (!editor) return 0;
  SetEditorFont(pane, editor, (record.words[5] & kCallDoneFlag) != 0);
  ShowInEditor(editor, record.text1, kEditorTextRoom, record.text1);
  return 1;
}

int EditorTextToScheduleEntry(HWND pane, ScheduleEntry& entry) {
  HWND editor = PaneEditorWindow(pane);
  if (!editor) return 0;
  const std::optional<std::string> edited = EditedText(editor);
  if (!edited) {
    const std::string& whole = ShownEntries()[editor].whole;
    SetScheduleEntryText(entry, nullptr, 0, 13001);
    entry.text = whole;
    if (!whole.empty()) entry.flags |= kScheduleHasText;
    return 1;
  }
  SetScheduleEntryText(entry, edited->c_str(), static_cast<int>(edited->size()), 13001);
  return 1;
}

int ScheduleEntryToEditor(HWND pane, const ScheduleEntry& entry) {
  HWND editor = PaneEditorWindow(pane);
  if (!editor) return 0;
  SetEditorFont(pane, editor, (entry.flags & kScheduleDone) != 0);
  std::string line;
  if (!IsJapaneseEdition()) line = FormatScheduleEntryPrefix(pane, entry);
  line += CopyScheduleEntryText(entry);
  ShowInEditor(editor, line, kEditorTextRoom, entry.text);
  PutCaretAfterHead(editor);
  return 1;
}

int ScheduleLineToEditor(HWND pane, const ScheduleEntry& entry, int start, int end) {
  HWND editor = PaneEditorWindow(pane);
  if (!editor) return 0;
  SetEditorFont(pane, editor, (entry.flags & kScheduleDone) != 0);
  BOOL listMode = SetScheduleListMode(pane, FALSE);
  std::string line = FormatScheduleEntryText(pane, entry, start, end);
  SetScheduleListMode(pane, listMode);
  ShowInEditor(editor, line, kEditorTextRoom, entry.text);
  if (!IsJapaneseEdition()) PutCaretAfterHead(editor);
  return 1;
}

int ChooseEditorEntry(HWND pane, int x, int y, int line, ScheduleBlock* block, BOOL hitTest) {
  ScheduleBlock place;
  int result = 0;
  bool chosen = false;
  if (hitTest && (x != 0 || y != 0)) {
    DWORD under = PaneRowFromPoint(pane, x, y);
    if (under != 0xFFFFFFFFu) {
      LONG_PTR top = PaneGetValue(pane, kPaneTopLine);
      line = static_cast<int>(LOWORD(under)) + (top == kNoPaneState ? 0 : static_cast<int>(top));
    }
    if (HitTestScheduleBlock(pane, x, y, &place) >= 0) {
      chosen = true;
      result = 1;
    }
  }
  if (!chosen) {
    place = ScheduleBlock{};
    if (LineToSlot(pane, line) >= 0 && FindFreeScheduleColumn(pane, &place, line)) {
      result = 1;
    } else {
      place = ScheduleBlock{};  // width 255: no place for the editor
    }
  }
  PaneSetValue(pane, static_cast<LONG_PTR>(static_cast<WORD>(line)) + 0x20000, kPaneCurrentRow);
  if (block) *block = place;
  if (result) {
    if (HWND editor = PaneEditorWindow(pane)) SetWindowTextA(editor, "");
  }
  return result;
}

int PlaceInplaceEdit(HWND pane, int x, int y, int line, BOOL hitTest) {
  LONG_PTR before = PaneGetValue(pane, kPaneCurrentRow);
  int oldLine = before == kNoPaneState ? -1 : static_cast<int>(LOWORD(before));
  ScheduleBlock place;
  int result = ChooseEditorEntry(pane, x, y, line, &place, hitTest);
  HWND editor = PaneEditorWindow(pane);
  RECT rect{};
  if (editor) {
    if (result && ScheduleBlockRect(pane, place, &rect)) {
      if (HDC dc = GetDC(pane)) {
        FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(pane, dc);
      }
      MoveWindow(editor, rect.left + 1, rect.top + 1, rect.right - rect.left - 2, rect.bottom - rect.top - 2,
                 TRUE);
      HWND focus = GetFocus();
      bool paneHadFocus = focus && (focus == pane || IsChild(pane, focus));
      // While a common file or font dialog is up the editor waits hidden.
      ShowWindow(editor, frame::ModalFlag() ? SW_HIDE : SW_SHOW);
      if (paneHadFocus) SetFocus(editor);
    } else {
      MoveWindow(editor, 0, 0, 0, 0, TRUE);
    }
  }
  LONG_PTR after = PaneGetValue(pane, kPaneCurrentRow);
  if (oldLine >= 0) DrawScheduleTimeCell(pane, oldLine, FALSE);
  if (after != kNoPaneState) DrawScheduleTimeCell(pane, static_cast<int>(LOWORD(after)), TRUE);
  return result;
}

}  // namespace store
