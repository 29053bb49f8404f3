// Commands 112 and 113: the import sheet reads comma-, semicolon- or tab-separated text into a
// new cardfile, which then opens as a tab (a vCard file chosen there goes into the open cardfile
// through the vCard import, a calendar file into the calendar when the user says so); the export
// sheet writes the open cardfile's cards as separated text.
#include "cardfile/ui/CardTextSheets.h"

#include "cardfile/ui/CardAppendDialogs.h"
#include "cardfile/ui/CardEntryFormDialog.h"
#include "cardfile/ui/CardfileOrderDialogs.h"
#include "cardfile/ui/CardTemplateDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "cardfile/CardFeatureStrings.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardIo.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardTextExport.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardDeleteDialog.h"
#include "cardfile/ui/CardFormatDialog.h"
#include "cardfile/ui/CardMessageBoxes.h"
#include "cardfile/ui/CardQueryDialog.h"
#include "cardfile/ui/CardExtractDialogs.h"
#include "cardfile/ui/CardMoveDelete.h"
#include "cardfile/ui/CardReorderFieldsDialog.h"
#include "cardfile/ui/CardSortDialog.h"
#include "exchange/ImportServices.h"
#include "exchange/ui/DragAndDrop.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr unsigned kDlgImport = RID_DIALOG(24100);
inline constexpr unsigned kDlgExport = RID_DIALOG(24101);
inline constexpr unsigned kStrTextFilter = RID_STRING(24120);
inline constexpr unsigned kStrExportFilter = RID_STRING(24121);
inline constexpr unsigned kStrEncodings = RID_STRING(24122);
inline constexpr unsigned kStrSeparators = RID_STRING(24123);
inline constexpr unsigned kStrExportEncodings = RID_STRING(24124);
inline constexpr unsigned kStrImportSummary = RID_STRING(24125);
inline constexpr unsigned kMsgTextUnreadable = RID_STRING(24126);
inline constexpr unsigned kMsgFileNotWritten = RID_STRING(24127);
// 256 << 20 is 268,435,456 bytes; ReadWholeFile refuses anything larger before it allocates
// memory.
inline constexpr std::uint64_t kMaxImportBytes = 256ull << 20;

inline constexpr UINT kSheetShownMessage = WM_APP + 24;

// Replaces the file box when set. It gets true for saving and the default extension, and returns
// the path; an empty string stands for a cancelled box.
std::function<std::string(bool, const char*)> g_fileBoxForTest;
// Both sheets use this one hook; each posts kSheetShownMessage at the end of WM_INITDIALOG only
// when it is set.
std::function<void(HWND)> g_shownForTest;

// Lets a test see the sheet once its first messages are handled.
bool SheetShown(HWND dlg, UINT msg) {
  if (msg != kSheetShownMessage) return false;
  if (g_shownForTest) g_shownForTest(dlg);
  return true;
}

std::string Text(unsigned id) { return CardString(id); }

// Replaces the first %1 and the first %2. A placeholder missing from the text is skipped, so
// callers may pass values that a message does not show.
std::string Filled(std::string text, const std::string& first, const std::string& second = {}) {
  if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, first);
  if (auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
  return text;
}

int Show(HWND owner, const std::string& text, UINT flags) {
  const std::string caption = Text(RID_STRING(45));
  return MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

// "a|b|" as a file box filter ("a\0b\0\0").
std::string Filter(unsigned id) { return FileFilterFromText(Text(id)); }

// Splits a list such as "A|B|" at the bars: A is taken at 0, B at 2, and then pos is 4, the size,
// so the closing bar adds no empty item. A last item without a bar is taken up to the end. The
// order matters, because the sheets use the row number as the choice.
void FillCombo(HWND dlg, int id, unsigned listId, int selected) {
  std::string list = Text(listId);
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t bar = list.find('|', pos);
    if (bar == std::string::npos) bar = list.size();
    const std::string item = list.substr(pos, bar - pos);
    SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    pos = bar + 1;
  }
  SendDlgItemMessageA(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int ComboChoice(HWND dlg, int id) {
  const auto n = static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0));
  // No selection (CB_ERR, -1) counts as the first item, so the result can be used as an index.
  return n < 0 ? 0 : n;
}

std::string FaultText(const TextTableError& e) {
  // The message for invalid bytes is the default, so a fault without a case of its own still gets
  // a text with its line and column.
  unsigned id = kMsgImportInvalidBytes;
  switch (e.fault) {
    case TextFault::NulCharacter: id = kMsgImportNul; break;
    case TextFault::UnterminatedQuote: id = kMsgImportUnterminated; break;
    case TextFault::TextAfterQuote: id = kMsgImportAfterQuote; break;
    case TextFault::TooManyRows: id = kMsgImportTooManyRows; break;
    case TextFault::TooManyColumns: id = kMsgImportTooManyColumns; break;
    default: break;
  }
  return Filled(Text(id), std::to_string(e.line), std::to_string(e.column));
}

// Lives on the stack of RunCardImportSheet while the modal sheet runs. The bytes are read once;
// options and plan are made anew at each change, and the plan from OK is what gets written.
struct ImportSheet {
  std::string bytes;
  std::string fileName;
  TextImportOptions options;
  TextImportPlan plan;
};

// Indexed by the row of combo box 101, so its order must match the items of kStrEncodings.
// WM_INITDIALOG also relies on ShiftJis being row 3.
constexpr TextEncoding kEncodings[] = {TextEncoding::Auto, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                       TextEncoding::ShiftJis, TextEncoding::Windows1252};
// Indexed by the row of combo box 102 and must keep the order of kStrSeparators.
constexpr TextSeparator kSeparators[] = {TextSeparator::Auto, TextSeparator::Comma, TextSeparator::Semicolon,
                                         TextSeparator::Tab};

// Reads the text again with the sheet's choices and shows what it gives.
void UpdateImportPreview(HWND dlg, ImportSheet& sheet) {
  // The remainder keeps the index inside the table even if the list text has more items than the
  // table: row 5 would read entry 0.
  sheet.options.encoding = kEncodings[ComboChoice(dlg, 101) % 5];
  // The list has a single UTF-16 choice, which stands for little-endian. A text that starts with
  // the bytes FE FF carries the big-endian byte order mark, so the choice is switched to match it.
  if (sheet.options.encoding == TextEncoding::Utf16Le && sheet.bytes.rfind("\xFE\xFF", 0) == 0)
    sheet.options.encoding = TextEncoding::Utf16Be;
  sheet.options.separator = kSeparators[ComboChoice(dlg, 102) % 4];
  sheet.options.firstRowNames = IsDlgButtonChecked(dlg, 103) == BST_CHECKED;
  // The whole text is planned again from the raw bytes, since a different encoding or separator
  // can change every row.
  sheet.plan = PlanTextImport(sheet.bytes, sheet.options, IsJapaneseEdition() != FALSE);
  std::string text;
  if (sheet.plan.error) {
    text = FaultText(sheet.plan.error);
  } else {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.200s", Text(kStrImportSummary).c_str());
    std::string format = buf;
    // The card count comes first, then the field count. If the text has no %d, 12 cards of 5
    // fields are shown as "12 / 5".
    std::snprintf(buf, sizeof buf, format.find("%d") != std::string::npos ? format.c_str() : "%d / %d",
                  static_cast<int>(sheet.plan.cards.size()), sheet.plan.fieldCount);
    text = buf;
  }
  SetDlgItemTextA(dlg, 104, text.c_str());
  // OK is available only for a plan without a fault and with at least one card.
  EnableWindow(GetDlgItem(dlg, IDOK), !sheet.plan.error && !sheet.plan.cards.empty());
}

INT_PTR CALLBACK ImportSheetDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* sheet = reinterpret_cast<ImportSheet*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      // Stored before any control is touched, so that later messages find the sheet through
      // DWLP_USER.
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      sheet = reinterpret_cast<ImportSheet*>(lp);
      SetDlgItemTextA(dlg, 100, sheet->fileName.c_str());
      const TextEncoding found = DetectTextEncoding(sheet->bytes, IsJapaneseEdition() != FALSE);
      // The Japanese edition reads Shift-JIS unless the text says otherwise.
      FillCombo(dlg, 101, kStrEncodings, found == TextEncoding::ShiftJis ? 3 : 0);
      FillCombo(dlg, 102, kStrSeparators, 0);
      CheckDlgButton(dlg, 103, BST_CHECKED);
      // Must come after the combo boxes are filled and the check box is set, because the preview
      // reads its options from these controls.
      UpdateImportPreview(dlg, *sheet);
      if (g_shownForTest) PostMessageA(dlg, kSheetShownMessage, 0, 0);
      return TRUE;
    }
    case kSheetShownMessage:
      return SheetShown(dlg, msg);
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 101:
        case 102:
          if (HIWORD(wp) == CBN_SELCHANGE) UpdateImportPreview(dlg, *sheet);
          return TRUE;
        case 103:
          UpdateImportPreview(dlg, *sheet);
          return TRUE;
        case IDOK:
          // Plans once more from the controls as they stand and tests the result again, so the
          // sheet closes with OK only when the plan can be used.
          UpdateImportPreview(dlg, *sheet);
          if (!sheet->plan.error && !sheet->plan.cards.empty()) EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

std::string AskFile(HWND owner, bool save, unsigned filterId, const char* extension, DWORD* filterIndex = nullptr) {
  // The hook stands in for both the open and the save box, so no system dialog appears while it is
  // set.
  if (g_fileBoxForTest) return g_fileBoxForTest(save, extension);
  const std::string filter = Filter(filterId);
  char file[1024] = {};
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = owner;
  o.lpstrFilter = filter.c_str();
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.lpstrDefExt = extension;
  // Saving asks before an existing file is chosen; opening accepts only a path and file that
  // exist.
  o.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  const BOOL ok = save ? GetSaveFileNameA(&o) : GetOpenFileNameA(&o);
  if (filterIndex) *filterIndex = o.nFilterIndex;
  // A cancelled box and a failed one both give an empty string, which callers treat as the end of
  // the command.
  return ok ? std::string(file) : std::string();
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  DiskFile f(path, DiskFile::Mode::Read);
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  if (!f || f.Size() > kMaxImportBytes) return false;
  out.assign(f.Size(), '\0');
  // An empty file counts as read, without a call to ReadAt.
  return out.empty() || f.ReadAt(0, out.data(), out.size());
}

struct ExportSheet {
  bool anyMarked = false;
  // Holds the id of the chosen radio button: 111 all cards, 112 the marked ones, 113 the current
  // one.
  int scope = 111;
  int format = 0;
  int encoding = 0;
};

INT_PTR CALLBACK ExportSheetDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* sheet = reinterpret_cast<ExportSheet*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      sheet = reinterpret_cast<ExportSheet*>(lp);
      CheckRadioButton(dlg, 111, 113, 111);
      // Without a marked card this choice is disabled, so the user cannot ask for an empty export.
      EnableWindow(GetDlgItem(dlg, 112), sheet->anyMarked);
      FillCombo(dlg, 114, kStrExportFilter, sheet->format);
      // Row 2 is Shift-JIS and row 0 is UTF-8 without a byte order mark, as RunCardExportSheet
      // reads them.
      FillCombo(dlg, 115, kStrExportEncodings, IsJapaneseEdition() ? 2 : 0);
      if (g_shownForTest) PostMessageA(dlg, kSheetShownMessage, 0, 0);
      return TRUE;
    case kSheetShownMessage:
      return SheetShown(dlg, msg);
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // The choices are copied into the struct before EndDialog, because the controls are gone
        // when RunCardExportSheet goes on.
        sheet->scope = IsDlgButtonChecked(dlg, 112) ? 112 : IsDlgButtonChecked(dlg, 113) ? 113 : 111;
        sheet->format = ComboChoice(dlg, 114);
        sheet->encoding = ComboChoice(dlg, 115);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

enum class ImportKind { Text, VCard, Calendar };

// Only `text` is put in upper case, so `prefix` must be given in capitals. A text shorter than the
// prefix does not match.
bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) return false;
  return true;
}

// What a chosen file holds: by its extension, else by its first line.
ImportKind KindOfImport(const std::string& path, std::string_view bytes) {
  // Looks for the last dot or slash together: in "a.b/list" the slash comes last, so the dot in
  // the folder name is not taken for an extension.
  const std::size_t dot = path.find_last_of("./");
  const std::string_view ext = dot == std::string::npos || path[dot] != '.' ? std::string_view() : std::string_view(path).substr(dot);
  // StartsNoCase alone would let ".vcfx" pass as ".VCF"; the equal length makes it an exact match.
  for (const char* e : {".VCF", ".VCARD"})
    if (ext.size() == std::strlen(e) && StartsNoCase(ext, e)) return ImportKind::VCard;
  for (const char* e : {".ICS", ".VCS", ".ICAL"})
    if (ext.size() == std::strlen(e) && StartsNoCase(ext, e)) return ImportKind::Calendar;
  // Drops a UTF-8 byte order mark, which would otherwise hide the BEGIN line.
  if (StartsNoCase(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // For a text of nothing but blanks the search gives npos; min turns that into the full size,
  // since remove_prefix must not go past the end.
  bytes.remove_prefix(std::min(bytes.size(), bytes.find_first_not_of(" \t\r\n")));
  if (StartsNoCase(bytes, "BEGIN:VCARD")) return ImportKind::VCard;
  if (StartsNoCase(bytes, "BEGIN:VCALENDAR")) return ImportKind::Calendar;
  return ImportKind::Text;
}

}  // namespace

int RunCardImportSheet(HWND owner) {
  const std::string source = AskFile(owner, false, kStrTextFilter, "csv");
  if (source.empty()) return 0;
  ImportSheet sheet;
  if (!ReadWholeFile(source, sheet.bytes)) {
    Show(owner, Text(kMsgTextUnreadable), MB_OK | MB_ICONERROR);
    return 0;
  }
  // Only plain text goes on to the sheet and a new cardfile; the other two kinds are finished
  // inside this switch.
  switch (KindOfImport(source, sheet.bytes)) {
    case ImportKind::VCard:
      // The card being edited is stored before the imported cards take the screen.
      if (!CommitCardOnScreen()) return 0;
      exch::ImportVCardText(OpenCardfile(), sheet.bytes, true, nullptr, true);
      return 1;
    case ImportKind::Calendar: return exch::ImportCalendarIntoCalendarAsked(owner, sheet.bytes, FileNameOfPath(source, true));
    case ImportKind::Text: break;
  }
  sheet.fileName = source;
  if (DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(kDlgImport), owner, ImportSheetDlgProc,
                      reinterpret_cast<LPARAM>(&sheet)) != IDOK)
    return 0;
  // Lists at most 20 line numbers: with 25 such lines the text ends after the twentieth with ",
  // ...". Any answer but Yes stops before a target file is asked for.
  if (!sheet.plan.tooLongLines.empty()) {
    std::string lines;
    for (std::size_t i = 0; i < sheet.plan.tooLongLines.size() && i < 20; ++i)
      lines += (i ? ", " : "") + std::to_string(sheet.plan.tooLongLines[i]);
    if (sheet.plan.tooLongLines.size() > 20) lines += ", ...";
    if (Show(owner, Filled(Text(kMsgImportTooLong), lines), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  }
  // Equal counts, for example 3 cards and 3 lines that are too long, end the command here with a
  // message, before a file is made.
  if (sheet.plan.cards.size() == sheet.plan.tooLongLines.size()) {
    Show(owner, Text(kMsgImportNothing), MB_OK | MB_ICONWARNING);
    return 0;
  }
  std::string target;
  for (;;) {
    target = AskFile(owner, true, RID_STRING(24128), "hcf");
    if (target.empty()) return 0;
    // A cardfile of the set is never overwritten under its open state.
    if (FindCardfileInSet(TheCardfileSet(), target) < 0 && !IsCurrentCardfilePath(OpenCardfile(), target)) break;
    // Falls through to the next turn of the loop, so the user can choose another path or leave by
    // cancelling the box.
    Show(owner, Text(kMsgImportPathOpen), MB_OK | MB_ICONWARNING);
  }
  if (!WriteImportedCardfile(sheet.plan, target)) {
    Show(owner, Text(kMsgFileNotWritten), MB_OK | MB_ICONERROR);
    return 0;
  }
  // Opening the new cardfile replaces what is on screen, so the card being edited is stored first.
  // If that fails, the file already written stays on disk and is not opened.
  if (!CommitCardOnScreen()) return 0;
  if (OpenCardfileInSet(TheCardfileSet(), OpenCardfile(), target, true)) RefreshCardBook();
  return 1;
}

int RunCardExportSheet(HWND owner) {
  // Stores the card being edited first, so that its latest text is part of the export.
  if (!CommitCardOnScreen()) return 0;
  OpenCardfileState& st = OpenCardfile();
  ExportSheet sheet;
  sheet.anyMarked = AnyCardMarked(st);
  if (DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(kDlgExport), owner, ExportSheetDlgProc,
                      reinterpret_cast<LPARAM>(&sheet)) != IDOK)
    return 0;
  std::vector<int> cards;
  if (sheet.scope == 112) cards = MarkedCardNumbers(st);
  else if (sheet.scope == 113) cards = {st.currentCard};
  else cards = AllCardNumbers(st);
  TextExportOptions options;
  // Format 1 gives tabs and the extension "txt"; any other gives commas and "csv".
  options.separator = sheet.format == 1 ? '\t' : ',';
  // Rows 0 and 1 are both UTF-8 and differ only in the byte order mark that row 1 adds.
  options.encoding = sheet.encoding == 2 ? TextEncoding::ShiftJis : TextEncoding::Utf8;
  options.withBom = sheet.encoding == 1;
  const std::string path = AskFile(owner, true, kStrExportFilter, sheet.format == 1 ? "txt" : "csv");
  if (path.empty()) return 0;
  const TextExportResult r = ExportCardsAsText(st, cards, options, path);
  if (r.ok) return 1;
  // A badCard inside the index names the card that does not fit Shift-JIS by its index line. Any
  // other value is reported as a file that could not be written.
  if (r.badCard >= 0 && r.badCard < st.CardCount())
    Show(owner, Filled(Text(kMsgExportNotSjis), IndexLineOf(st.index[r.badCard]).data()), MB_OK | MB_ICONERROR);
  else
    Show(owner, Text(kMsgFileNotWritten), MB_OK | MB_ICONERROR);
  return 0;
}

void SetCardSheetFileBoxForTest(std::function<std::string(bool, const char*)> box) { g_fileBoxForTest = std::move(box); }
void SetCardSheetShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

// Each case runs its command and then yields 1 through the comma operator, so 1 means that the
// command was known, not that it succeeded or was confirmed. 0 tells the caller that the number is
// not handled here.
int CardFeatureCommand(HWND owner, UINT command, LPARAM) {
  switch (command) {
    case 100: return AppendCardfileCommand(owner), 1;
    case 403: return AddCardsWithForm(owner), 1;
    case 152: return ReorderCardfilesCommand(owner), 1;
    case 413: return TemplateSetupCommand(owner), 1;
    case 414: return RunDeleteMatchFieldDialog(owner), 1;
    case 112: return RunCardImportSheet(owner), 1;
    case 113: return RunCardExportSheet(owner), 1;
    case 506: return QueryIntoNewCardfile(owner), 1;
    case 404: return DeleteCardsCommand(owner), 1;
    case 412: return RunSortDialog(owner), 1;
    case 402: return RunCardFormatDialog(owner), 1;
    case 408: return ReorderFieldsCommand(owner), 1;
    case 415: return MoveCardsCommand(owner), 1;
    case 502: return FindCardByQuery(owner), 1;
    case 505: return TextSearchIntoNewCardfile(owner), 1;
    case 508: return ExtractIntoNewCardfile(owner), 1;
    default: return 0;
  }
}

}  // namespace card
