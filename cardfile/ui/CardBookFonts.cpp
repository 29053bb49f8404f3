/*
 * Lets the user pick fonts for the book's slots and keeps the font handles made from them.
 * ChooseFontSlots turns slot records into entries, ChooseBookFont shows them in the common font
 * box, and CardNoteFontHook writes the user's picks back into the entries. ApplyChosenFonts then
 * stores the applied entries as records, drops their old handles and reports the changed slots.
 * BookSlotFont makes handles on demand from the records and caches them in SlotFonts, so a record
 * has to be stored before its new handle is asked for.
 */
#include "cardfile/ui/CardBookFonts.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "frame/shared/TextEdition.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"

namespace card {
namespace {

inline constexpr int kSlotList = 1120;
inline constexpr int kApply = 1026;
inline constexpr int kSlotLabel = 1095;
inline constexpr int kHelp = 1038;
inline constexpr unsigned kStrCardsPrefix = 2126, kStrNotesPrefix = 2127;

// The map owns its handles: they are deleted when a font is applied to their slot or when
// LoadBookFonts runs.
std::map<std::uint16_t, HFONT>& SlotFonts() {
  static std::map<std::uint16_t, HFONT> fonts;
  return fonts;
}

std::function<void(unsigned)>& ChangedHook() {
  static std::function<void(unsigned)> hook;
  return hook;
}

int Dpi(HDC dc) {
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

// The card text and note text slots both fall to the default.
unsigned SlotNameId(std::uint16_t slot) {
  switch (slot) {
    case kSlotCardList: case kSlotNoteList: return 2128;
    case kSlotCardLabels: return 2129;
    case kSlotNoteSubject: return 2151;
    default: return 2130;
  }
}

// The face, style and size of an entry shown in the box's fields.
void ShowEntry(HWND dlg, const FontSlotChoice& entry) {
  SendMessageA(dlg, WM_CHOOSEFONT_SETLOGFONT, 0, reinterpret_cast<LPARAM>(&entry.font));
  SetDlgItemTextA(dlg, 1136, entry.font.lfFaceName);
  // The style combo is indexed by two flags, bold worth 2 and italic worth 1: weight 700 with
  // italic gives 3, while weight 600 without italic gives 0.
  const int style = (entry.font.lfWeight >= FW_BOLD ? 2 : 0) + (entry.font.lfItalic ? 1 : 0);
  SendDlgItemMessageA(dlg, 1137, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
  FontChoiceRecord* choice = reinterpret_cast<FontChoiceRecord*>(GetPropA(dlg, "HvFontChoice"));
  const int points = FontPointsFromHeight(entry.font.lfHeight, Dpi(choice ? choice->dc : nullptr));
  SetDlgItemTextA(dlg, 1138, std::to_string(points).c_str());
  // Setting a combo by message sends no notification, so the box is told by hand that face, style
  // and size changed; otherwise it would go on with its earlier choice.
  for (int id : {1136, 1137, 1138})
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Apply: -1 without a chosen entry, 0 without a face or size, else 1 (the entry takes the font).
int ApplyToEntry(HWND dlg, FontChoiceRecord& choice) {
  const auto n = static_cast<int>(SendDlgItemMessageA(dlg, kSlotList, LB_GETCURSEL, 0, 0));
  // With a single entry the list is hidden, so entry 0 is taken whatever the list's selection is.
  const int index = choice.entries.size() == 1 ? 0 : n;
  if (index < 0 || index >= static_cast<int>(choice.entries.size())) return -1;
  char face[LF_FACESIZE] = {};
  GetDlgItemTextA(dlg, 1136, face, sizeof face);
  // An empty face or a style that matches no combo entry leaves the entry as it was.
  if (face[0] == '\0' || SendDlgItemMessageA(dlg, 1137, CB_GETCURSEL, 0, 0) < 0) return 0;
  LOGFONTA lf{};
  SendMessageA(dlg, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&lf));
  if (lf.lfHeight == 0) return 0;
  choice.entries[index].font = lf;
  // The slot's own bit stays beside the flag: slot 4 becomes 0x44, and ApplyChosenFonts masks it
  // back to 4.
  choice.entries[index].slotBits |= kSlotApplied;
  return 1;
}

void ApplyChosenFonts(const FontChoiceRecord& choice) {
  unsigned changed = 0;
  for (const auto& e : choice.entries) {
    // Entries the user only looked at keep their stored record and cached handle.
    if (!(e.slotBits & kSlotApplied)) continue;
    const auto slot = static_cast<std::uint16_t>(e.slotBits & ~kSlotApplied);
    FontSlotRecord r{};
    FontToRecord(e.font, r, slot, choice.dc);
    // The list fonts are kept regular; their bold form is made from them when drawn.
    if (slot == kSlotCardList || slot == kSlotNoteList) r.weight = FW_NORMAL;
    SetFontSlot(r);
    // The cached handle shows the old record; once it is erased, the next BookSlotFont call builds
    // one from the record just stored.
    if (auto it = SlotFonts().find(slot); it != SlotFonts().end()) {
      DeleteObject(it->second);
      SlotFonts().erase(it);
    }
    changed |= slot;
  }
  if (!changed) return;
  // An edit control goes on using the handle it was last given, so the new font has to be sent to
  // it.
  if ((changed & kSlotCardText) && CardBookBodyEdit())
    SendMessageA(CardBookBodyEdit(), WM_SETFONT, reinterpret_cast<WPARAM>(BookSlotFont(kSlotCardText)), TRUE);
  if (ChangedHook()) ChangedHook()(changed);
}

}  // namespace

void FontToRecord(const LOGFONTA& font, FontSlotRecord& record, std::uint16_t slot, HDC dc) {
  // Clearing first leaves the face terminated, since at most its size less one byte is copied, and
  // leaves no stale bytes behind a shorter name.
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.face, font.lfFaceName, std::min(sizeof record.face - 1, ::strnlen(font.lfFaceName, LF_FACESIZE)));
  record.points = static_cast<std::int16_t>(FontPointsFromHeight(font.lfHeight, Dpi(dc)));
  record.weight = static_cast<std::int16_t>(font.lfWeight);
  record.italic = font.lfItalic ? 1 : 0;
  record.underline = font.lfUnderline ? 1 : 0;
  record.strikeOut = font.lfStrikeOut ? 1 : 0;
  record.slot = slot;
}

LOGFONTA LogFontFromRecord(const FontSlotRecord& record, HDC dc) {
  LOGFONTA lf{};
  lf.lfHeight = FontHeightFromPoints(record.points, Dpi(dc));
  lf.lfWeight = record.weight;
  lf.lfItalic = record.italic;
  lf.lfUnderline = record.underline;
  lf.lfStrikeOut = record.strikeOut;
  // The record holds no character set, so it is chosen from the edition each time.
  lf.lfCharSet = IsJapaneseEdition() ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
  std::memcpy(lf.lfFaceName, record.face, std::min<std::size_t>(LF_FACESIZE - 1, ::strnlen(record.face, sizeof record.face)));
  return lf;
}

int FontToRecord(HFONT font, FontSlotRecord& record, std::uint16_t slot) {
  LOGFONTA lf{};
  // A null handle, or one GetObject cannot read, returns 0 and leaves the record untouched.
  if (!font || !GetObjectA(font, sizeof lf, &lf)) return 0;
  HDC screen = GetDC(nullptr);
  FontToRecord(lf, record, slot, screen);
  ReleaseDC(nullptr, screen);
  return 1;
}

// Each call makes a new font outside the slot cache, so the caller has to delete it.
HFONT CreateFontFromRecord(HDC dc, const FontSlotRecord& record) {
  const LOGFONTA lf = LogFontFromRecord(record, dc);
  return CreateFontIndirectA(&lf);
}

void GetFontStyleText(HWND dialog, int comboId, const LOGFONTA& font, std::string& out) {
  const int entry = (font.lfWeight >= FW_BOLD ? 2 : 0) + (font.lfItalic ? 1 : 0);
  char buf[64] = {};
  // A combo without that entry gives an empty text.
  if (SendDlgItemMessageA(dialog, comboId, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(buf)) < 0)
    buf[0] = '\0';
  out = buf;
}

// The handle belongs to the cache: callers must not delete it, nor keep it past a change of the
// slot or a reload. A failed creation is not cached, so the next call tries again.
HFONT BookSlotFont(std::uint16_t slot) {
  if (auto it = SlotFonts().find(slot); it != SlotFonts().end()) return it->second;
  const FontSlotRecord* r = FindFontSlot(slot);
  if (!r) return nullptr;
  const LOGFONTA lf = LogFontFromRecord(*r, nullptr);
  HFONT font = CreateFontIndirectA(&lf);
  if (font) SlotFonts()[slot] = font;
  return font;
}

void SetBookFontsChangedHook(std::function<void(unsigned)> hook) { ChangedHook() = std::move(hook); }

// The choice arrives only with WM_INITDIALOG, so a window property carries it to the later
// messages. For WM_COMMAND, a non-zero return keeps the message from the font box's own handling,
// and 0 lets it through.
UINT_PTR CALLBACK CardNoteFontHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* choice = reinterpret_cast<FontChoiceRecord*>(GetPropA(dlg, "HvFontChoice"));
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* cf = reinterpret_cast<const CHOOSEFONTA*>(lp);
      choice = reinterpret_cast<FontChoiceRecord*>(cf->lCustData);
      SetPropA(dlg, "HvFontChoice", choice);
      for (const auto& e : choice->entries)
        SendDlgItemMessageA(dlg, kSlotList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
      // Entry 0 is also the font that ChooseBookFont starts the box with, so list and fields agree
      // from the start.
      SendDlgItemMessageA(dlg, kSlotList, LB_SETCURSEL, 0, 0);
      if (choice->entries.size() <= 1)
        for (int id : {kApply, kSlotLabel, kSlotList}) ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
      ShowWindow(GetDlgItem(dlg, kHelp), SW_HIDE);
      return TRUE;
    }
    case WM_COMMAND:
      // Controls can send commands before the property is set.
      if (!choice) return 0;
      if (LOWORD(wp) == kApply && HIWORD(wp) == BN_CLICKED) {
        ApplyToEntry(dlg, *choice);
        return 1;
      }
      // Only result 0, a missing face, style or size, is swallowed, which keeps the box open. Both
      // 1 and -1 let OK close it.
      if (LOWORD(wp) == IDOK && HIWORD(wp) == BN_CLICKED) return ApplyToEntry(dlg, *choice) == 0 ? 1 : 0;
      if (LOWORD(wp) == kSlotList && HIWORD(wp) == LBN_SELCHANGE) {
        const auto n = static_cast<int>(SendDlgItemMessageA(dlg, kSlotList, LB_GETCURSEL, 0, 0));
        // Showing another entry overwrites the fields, so settings not yet applied to the previous
        // entry are dropped.
        if (n >= 0 && n < static_cast<int>(choice->entries.size())) ShowEntry(dlg, choice->entries[n]);
        return 1;
      }
      return 0;
    case WM_DESTROY:
      RemovePropA(dlg, "HvFontChoice");
      return 0;
    default:
      return 0;
  }
}

int ChooseBookFont(HWND owner, int minPoints, int maxPoints, FontChoiceRecord& choice) {
  if (choice.entries.empty()) return 0;
  // The box works on this copy; the chosen fonts come back through the entries, not through `lf`.
  LOGFONTA lf = choice.entries[0].font;
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner;
  cf.hDC = choice.dc;
  cf.lpLogFont = &lf;
  // CF_LIMITSIZE makes the two size bounds count, and CF_INITTOLOGFONTSTRUCT makes the box start
  // from `lf`.
  cf.Flags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_APPLY | CF_LIMITSIZE;
  cf.lCustData = reinterpret_cast<LPARAM>(&choice);
  cf.lpfnHook = CardNoteFontHook;
  cf.lpTemplateName = MAKEINTRESOURCEA(1058);
  cf.hInstance = CardResources();
  cf.nSizeMin = minPoints;
  cf.nSizeMax = maxPoints;
  return ChooseFontA(&cf);
}

int ChooseFontSlots(HWND owner, int minPoints, int maxPoints, unsigned slots) {
  FontChoiceRecord choice;
  for (std::uint16_t slot : kFontSlotOrder) {
    if (!(slots & slot)) continue;
    FontSlotChoice e;
    // Slots 1, 2 and 4 belong to the cards, 8 and above to the notes.
    const bool cards = slot <= kSlotCardText;
    // The two cuts keep a list line to at most 30 bytes.
    e.text = CardString(cards ? kStrCardsPrefix : kStrNotesPrefix).substr(0, 16) + CardString(SlotNameId(slot)).substr(0, 14);
    if (const FontSlotRecord* r = FindFontSlot(slot)) {
      e.font = LogFontFromRecord(*r, nullptr);
    } else {
      // A slot without a record is offered as Sans Serif 10 regular; this is stored only if the
      // user applies a font to the entry.
      FontSlotRecord fallback{};
      std::strncpy(fallback.face, "Sans Serif", sizeof fallback.face - 1);
      fallback.points = 10;
      fallback.weight = FW_NORMAL;
      e.font = LogFontFromRecord(fallback, nullptr);
    }
    e.slotBits = slot;
    choice.entries.push_back(std::move(e));
  }
  const int result = ChooseBookFont(owner, minPoints, maxPoints, choice);
  ApplyChosenFonts(choice);  // fonts applied with Apply stay, whatever the result
  return result;
}

int ChooseSetupFonts(HWND owner) {
  return ChooseFontSlots(owner, 8, 14, kSlotCardList | kSlotCardLabels | kSlotCardText | kSlotNoteList);
}

// The return value says the command was taken, not that a font changed: it is 1 after Cancel too.
int FontCommand(HWND owner, UINT command, bool subjectFocused) {
  switch (command) {
    case 910: ChooseFontSlots(owner, 8, 14, kSlotCardList); break;
    case 911: ChooseFontSlots(owner, 8, 14, kSlotCardText); break;
    case 912: ChooseFontSlots(owner, 8, 14, kSlotCardLabels); break;
    case 913: ChooseFontSlots(owner, 8, 14, subjectFocused ? kSlotNoteSubject : kSlotNoteText); break;
    case 914: ChooseFontSlots(owner, 8, 14, kSlotNoteList); break;
    default: break;
  }
  return 1;
}

int LoadBookFonts() {
  // The handles were made from the records about to be replaced, so they go first and are made
  // anew on demand.
  for (auto& [slot, font] : SlotFonts()) DeleteObject(font);
  SlotFonts().clear();
  const int read = LoadBookFontSlots();
  if (read && CardBookBodyEdit() && BookSlotFont(kSlotCardText))
    SendMessageA(CardBookBodyEdit(), WM_SETFONT, reinterpret_cast<WPARAM>(BookSlotFont(kSlotCardText)), TRUE);
  return read;
}

int SaveFontsFile() { return SaveBookFontSlots(); }

}  // namespace card
