// The fonts the user chooses for the card book and the notepad book: the font box with a list
// of the slots being chosen (also used by the glance views with their own choice), the fonts
// made from the chosen records, and the commands and set-up that run the box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cardfile/CardFontsFile.h"
#include "platform/win/Windows.h"

namespace card {

inline constexpr DWORD kSlotApplied = 0x40;

struct FontSlotChoice {
  std::string text;    // shown in the list of slots
  LOGFONTA font{};
  DWORD slotBits = 0;  // the slot, plus kSlotApplied once the user applied a font to it
};

struct FontChoiceRecord {
  HDC dc = nullptr;    // for point sizes (null: 96 dpi)
  std::vector<FontSlotChoice> entries;
};

// Runs the font box (template 1058) over the choice's entries: the list 1120 picks the entry,
// Apply puts the box's font into it; OK applies and closes. Non-zero for OK. With one entry the
// list and Apply are hidden.
int ChooseBookFont(HWND owner, int minPoints, int maxPoints, FontChoiceRecord& choice);
UINT_PTR CALLBACK CardNoteFontHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// A record from a font and back (points through the DC's dots per inch; 96 without one).
void FontToRecord(const LOGFONTA& font, FontSlotRecord& record, std::uint16_t slot, HDC dc);
LOGFONTA LogFontFromRecord(const FontSlotRecord& record, HDC dc);
// The same through font handles (the glance views keep their own records).
int FontToRecord(HFONT font, FontSlotRecord& record, std::uint16_t slot);
HFONT CreateFontFromRecord(HDC dc, const FontSlotRecord& record);
// The style combo's entry for a weight and italic flag (regular, italic, bold, bold italic).
void GetFontStyleText(HWND dialog, int comboId, const LOGFONTA& font, std::string& out);

// The font of a slot made from its record (null: the default is used); kept until replaced.
HFONT BookSlotFont(std::uint16_t slot);
// Called with the slots whose fonts changed (the books repaint).
void SetBookFontsChangedHook(std::function<void(unsigned slotBits)> hook);

// Builds the entries of the slots asked for (order 1, 4, 2, 8, 16, 32), runs the box and applies
// the entries the user applied. Returns the box's result.
int ChooseFontSlots(HWND owner, int minPoints, int maxPoints, unsigned slotBits);
// The application set-up's fonts: slots 1, 2, 4 and 8, sizes 8 to 14.
int ChooseSetupFonts(HWND owner);
// Commands 910-914: 910 slot 1, 911 slot 4, 912 slot 2, 914 slot 8, 913 slot 16 when
// `subjectFocused`, else 32.
int FontCommand(HWND owner, UINT command, bool subjectFocused);

// Start-up and exit: the fonts file read into the slots, and the slots written.
int LoadBookFonts();
int SaveFontsFile();

}  // namespace card
