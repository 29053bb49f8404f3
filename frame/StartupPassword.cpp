/*
 * Keeps the start-up password in the settings and runs the two dialogs that ask for it and change
 * it. Typed text goes from an edit control through TakeEditText to CheckPassword or StorePassword,
 * and the dialog procedures wipe their copy straight after. IsStartupPasswordSet and CheckPassword
 * both begin with ReplaceOlderForm, so merely asking about the password can rewrite the settings.
 * StorePassword writes value and marker together and puts the old ones back when they do not reach
 * the disk, so a failed change leaves the former password in force.
 */
#include "frame/StartupPassword.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <algorithm>

#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/OrganiserFrame.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace frame {
namespace {

constexpr UINT kSection = RID_STRING(29005), kValueKey = RID_STRING(29006), kMarkerKey = RID_STRING(29008);
constexpr int kMaxPassword = 79;
constexpr int kPasswordEdit = 1001, kOldEdit = 1004, kNewEdit = 1002, kConfirmEdit = 1003;
constexpr int kLockPicture = 1006, kKeyPicture = 1005, kUserName = 1007, kOldLabel = 1008;

std::string ReadSetting(UINT key, const char* fallback)
{
    char text[512] = {};
    if (!IntlReadStringSetting(Frame().resources, kSection, key, text, sizeof text)) return fallback;
    return text;
}

// Takes an edit's text and wipes every copy but the one returned.
std::string TakeEditText(HWND dialog, int id)
{
    char buffer[kMaxPassword + 2] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    std::string text = buffer;
    sys::WipeBytes(buffer, sizeof buffer);
    // The returned string still holds the clear text; wiping it is the caller's duty.
    return text;
}

void PasswordError(HWND dialog, UINT textId)
{
    MessageBoxA(dialog, LoadText(textId).c_str(), LoadText(RID_STRING(45)).c_str(), MB_OK | MB_ICONHAND);
}

// The older form becomes the hash form at once: the clear password does not stay on disk.
void ReplaceOlderForm()
{
    const std::string stored = ReadSetting(kValueKey, "");
    std::string password;
    // Nothing stored, a hash already in place or text in neither form leaves the setting alone, so
    // repeated calls after a conversion change nothing.
    if (stored.empty() || sys::IsPasswordHash(stored) || !ReadOlderPasswordForm(stored, password)) return;
    // The result can be ignored: on failure StorePassword restores the old form, and CheckPassword
    // can still compare against that.
    StorePassword(password);
    sys::WipeText(password);
}

// Draws a picture resource inside the hidden control's area with a one-pixel margin: centred for
// a picture of `size` pixels, at the left or top edge where the area is smaller.
void PaintPicture(HWND dialog, HDC dc, int control, UINT bitmapId, int size, COLORREF fill)
{
    HWND area = GetDlgItem(dialog, control);
    if (!area) return;
    RECT rc;
    GetWindowRect(area, &rc);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &rc, brush);
    InflateRect(&rc, -1, -1);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    RECT at = rc;
    // With 88 pixels left inside the margin and a size of 72, the picture starts 8 pixels in and
    // ends at 80; with 40 left it starts at the edge and is cut to 40.
    if (w > size) at.left += (w - size) / 2;
    if (h > size) at.top += (h - size) / 2;
    at.right = std::min<LONG>(rc.right, at.left + size);
    at.bottom = std::min<LONG>(rc.bottom, at.top + size);
    DrawTransparentImage(dc, bitmapId, at, RGB(192, 192, 192), brush);
    DeleteObject(brush);
}

struct AskState {
    int wrong = 0;
};

INT_PTR CALLBACK AskPasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Shared by every run of this dialog, so WM_INITDIALOG has to reset it; two such dialogs at
    // once would share one count.
    static AskState state;
    switch (message) {
    case WM_INITDIALOG: {
        char name[128] = {};
        IntlReadStringSetting(Frame().resources, RID_STRING(3009), RID_STRING(3010), name, sizeof name);
        SetDlgItemTextA(dialog, kUserName, name);
        // Without the limit TakeEditText would cut a longer entry silently.
        SendDlgItemMessageA(dialog, kPasswordEdit, EM_LIMITTEXT, kMaxPassword, 0);
        state = AskState{};
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintPicture(dialog, dc, kLockPicture, RID_BITMAP(267), 72, RGB(192, 192, 192));
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            std::string typed = TakeEditText(dialog, kPasswordEdit);
            const bool right = CheckPassword(typed) != 0;
            sys::WipeText(typed);
            if (right) {
                SetDlgItemTextA(dialog, kPasswordEdit, "");
                EndDialog(dialog, 1);
                return TRUE;
            }
            PasswordError(dialog, RID_STRING(29001));
            // The count starts at 0 and three wrong entries raise it to 3, so the fourth finds 3
            // and ends the dialog after its error message.
            if (state.wrong >= 3) {
                SetDlgItemTextA(dialog, kPasswordEdit, "");
                EndDialog(dialog, 0);
                return TRUE;
            }
            ++state.wrong;
            SendDlgItemMessageA(dialog, kPasswordEdit, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(dialog, kPasswordEdit));
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case kDialogHelpButton:
            ShowHelpContext(710);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK SetPasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        if (!IsStartupPasswordSet()) {
            EnableWindow(GetDlgItem(dialog, kOldEdit), FALSE);
            EnableWindow(GetDlgItem(dialog, kOldLabel), FALSE);
        }
        for (int id : {kOldEdit, kNewEdit, kConfirmEdit}) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kMaxPassword, 0);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintPicture(dialog, dc, kKeyPicture, RID_BITMAP(266), 40, GetSysColor(COLOR_BTNFACE));
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            // Asked again on each OK instead of remembered from WM_INITDIALOG. The old password is
            // checked first, so a wrong one returns before the new entries are read.
            if (IsStartupPasswordSet()) {
                std::string old = TakeEditText(dialog, kOldEdit);
                const bool right = CheckPassword(old) != 0;
                sys::WipeText(old);
                if (!right) {
                    PasswordError(dialog, RID_STRING(29001));
                    return TRUE;
                }
            }
            std::string typed = TakeEditText(dialog, kNewEdit), confirm = TakeEditText(dialog, kConfirmEdit);
            // Two empty entries are equal as well: StorePassword then clears the stored value,
            // which is how the password is turned off.
            const bool same = typed == confirm;
            sys::WipeText(confirm);
            if (!same) {
                sys::WipeText(typed);
                PasswordError(dialog, RID_STRING(29003));
                return TRUE;
            }
            const int stored = StorePassword(typed);
            sys::WipeText(typed);
            if (!stored) {
                PasswordError(dialog, RID_STRING(29012));  // the dialog stays: nothing was changed
                return TRUE;
            }
            for (int id : {kOldEdit, kNewEdit, kConfirmEdit}) SetDlgItemTextA(dialog, id, "");
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case kDialogHelpButton:
            ShowHelpContext(709);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool ReadOlderPasswordForm(const std::string& stored, std::string& password)
{
    password.clear();
    if (stored.empty() || stored.find_first_not_of("0123456789-") != std::string::npos) return false;
    // A group of three characters ("065", "-01"), or of four for -128 to -100; the whole text
    // must fall into groups, trying three first.
    std::string out;
    // Depth-first search with a way back: "-128" is first tried as "-12", which fits, but the lone
    // "8" left over makes no group, so that byte is popped and all four characters are read as
    // -128.
    const std::function<bool(size_t)> read = [&](size_t at) -> bool {
        if (at == stored.size()) return true;
        // Caps the result at 80 bytes and with it the depth of the recursion.
        if (out.size() >= 80) return false;
        for (size_t width : {size_t{3}, size_t{4}}) {
            if (at + width > stored.size()) continue;
            const std::string group = stored.substr(at, width);
            if (group.find('-', 1) != std::string::npos) continue;
            const int value = std::atoi(group.c_str());
            // Zero is refused, so the result holds no null byte, and so is anything over 127:
            // bytes from 128 up stand as negative numbers, 228 as "-28".
            const bool fits = width == 3 ? value >= -99 && value <= 127 && value != 0 : value >= -128 && value <= -100;
            if (!fits) continue;
            out.push_back(static_cast<char>(static_cast<signed char>(value)));
            if (read(at + width)) return true;
            out.pop_back();
        }
        return false;
    };
    const bool ok = read(0);
    if (ok) password = out;
    sys::WipeText(out);
    return ok;
}

// Needs both a marker other than text 29009 and a value that is not empty. Replacing the older
// form writes both settings, so it has to come before they are read.
int IsStartupPasswordSet()
{
    ReplaceOlderForm();
    const std::string marker = ReadSetting(kMarkerKey, " ");
    return marker != LoadText(RID_STRING(29009)) && !ReadSetting(kValueKey, "").empty() ? 1 : 0;
}

// An empty text is stored as an empty value with the same marker as a real password, so the empty
// value alone is what marks it as unset.
int StorePassword(const std::string& text)
{
    const std::string value = text.empty() ? std::string() : sys::HashPassword(text);
    if (!text.empty() && value.empty()) return 0;  // no random source or derivation
    // Read before the first write, as the way back below needs them; a missing setting comes back
    // as an empty one.
    const std::string oldValue = ReadSetting(kValueKey, ""), oldMarker = ReadSetting(kMarkerKey, "");
    bool written;
    {
        // The batch ends with this block, before FlushSettings; a failed value write skips the
        // marker.
        sys::SettingsBatch batch;
        written = IntlWriteStringSetting(Frame().resources, kSection, kValueKey, value.c_str()) &&
                  IntlWriteStringSetting(Frame().resources, kSection, kMarkerKey, LoadText(RID_STRING(29011)).c_str());
    }
    if (written && sys::FlushSettings()) return 1;
    // Not on disk: the settings in memory go back to what the disk holds.
    {
        sys::SettingsBatch batch;
        IntlWriteStringSetting(Frame().resources, kSection, kValueKey, oldValue.c_str());
        IntlWriteStringSetting(Frame().resources, kSection, kMarkerKey, oldMarker.c_str());
    }
    return 0;
}

// With nothing stored only an empty text passes. The marker is not consulted, so this answers for
// the value alone.
int CheckPassword(const std::string& text)
{
    ReplaceOlderForm();
    const std::string stored = ReadSetting(kValueKey, "");
    if (stored.empty()) return text.empty() ? 1 : 0;
    if (sys::IsPasswordHash(stored)) return sys::VerifyPasswordHash(text, stored) ? 1 : 0;
    // An older form that could not be replaced (the settings are not writable): read it as it is.
    std::string older;
    const bool same = ReadOlderPasswordForm(stored, older) && older.size() == text.size() &&
                      std::memcmp(older.data(), text.data(), text.size()) == 0;
    sys::WipeText(older);
    return same ? 1 : 0;
}

int SetStartupPasswordDialog(HWND owner)
{
    return static_cast<int>(RunModalDialog(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(102)), owner, SetPasswordProc));
}

int AskStartupPassword(HWND owner)
{
    return static_cast<int>(RunModalDialog(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(101)), owner, AskPasswordProc));
}

}  // namespace frame
