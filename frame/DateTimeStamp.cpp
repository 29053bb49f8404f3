/*
 * Puts a date or time stamp in place of an edit's selection, for a typed Ctrl+letter as well as
 * for a menu command. The command takes the same path as typing: it marks Ctrl as down in the
 * keyboard state, calls InsertDateTimeText with the matching control character, and restores the
 * key afterwards.
 */
#include "frame/DateTimeStamp.h"

#include <string>

#include "frame/FrameState.h"
#include "frame/shared/ui/TextWindows.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/KTime.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"

namespace frame {
namespace {

struct StampLetters {
  int base = 0, date = 0, time = 0;
  bool valid = false;
};

StampLetters ReadStampLetters()
{
    const std::string letters = LoadText(RID_STRING(2120), 4);
    StampLetters s;
    // With fewer than three letters valid stays false, and both callers then do nothing.
    if (letters.size() < 3) return s;
    s.base = static_cast<unsigned char>(letters[0]);
    s.date = static_cast<unsigned char>(letters[1]);
    s.time = static_cast<unsigned char>(letters[2]);
    s.valid = true;
    return s;
}

}  // namespace

int InsertDateTimeText(HWND edit, int character)
{
    if (!IsKeyDown(VK_CONTROL)) return 0;
    const StampLetters s = ReadStampLetters();
    if (!s.valid) return 0;
    // Turns the control character back into its letter: with base 'A' (65), character 4 gives 4 +
    // 65 - 1 = 68, which is 'D'.
    const int letter = character + s.base - 1;
    if (letter != s.date && letter != s.time) return 0;
    char text[INTL_DATE_TEXT_MAX + 2] = {};
    IntlFormatDateTime(text, CurrentTimeValue(nullptr), letter == s.date ? INTL_STYLE_SHORT_DATE : INTL_STYLE_TIME_HM);
    const std::string stamp = std::string(text) + ": ";
    // TRUE lets the user undo the replacement.
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(stamp.c_str()));
    return 1;
}

void InsertDateTimeCommand(HWND window, UINT command)
{
    if (command != 4118 && command != 4119) return;
    if (!IsEditControl(window) && !IsRichEditControl(window)) return;
    const StampLetters s = ReadStampLetters();
    if (!s.valid) return;
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The stamp is made as for a typed Ctrl+letter; the Ctrl key's state is then put back as it
    // was, so that a Ctrl held for the accelerator still counts as held.
    const BYTE kept = keys[VK_CONTROL];
    keys[VK_CONTROL] |= 0x80;
    SetKeyboardState(keys);
    // The reverse of the sum in InsertDateTimeText: 'D' with base 'A' gives 68 - 65 + 1 = 4.
    InsertDateTimeText(window, (command == 4118 ? s.date : s.time) - s.base + 1);
    // The state is read again so that only Ctrl is put back and other key changes stay.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = kept;
    SetKeyboardState(keys);
}

}  // namespace frame
