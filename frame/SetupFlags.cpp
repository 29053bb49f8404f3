/*
 * Keeps the set-up options as a bit word in memory and moves them between the stored settings, the
 * setup dialog's controls and the small query functions. Without a dialog, LoadApplicationSetup
 * builds the word from the settings; with one, it fills the controls from the word already in
 * memory, so the plain load has to come first. Saving from the dialog rebuilds the word from the
 * controls and stores it. The start folder and the bar flags are kept as strings in the same
 * settings section.
 */
#include "frame/SetupFlags.h"

#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/Views.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"

#include <cstdlib>

namespace frame {
namespace {

// Bits 0x400 and 0x800 choose the frame style, 0x100 and 0x200 the year layout, and 0x10000 makes
// the current view the next start view. The other bits are single options, named by the query
// functions below.
DWORD g_flags = 0;
int g_optionByte = 0;
constexpr UINT kSection = 1500;
// The position here is the selection index of list 149: index 1 is view 307, and view 301 is index
// 4. Reordering the table would change what a selection means.
constexpr int kStartViews[] = {300, 307, 308, 309, 301, 302, 303, 304};
constexpr int kStartViewCount = 8;

int ReadInt(UINT key, int def) { return IntlReadIntSetting(Frame().resources, kSection, key, def); }
void WriteInt(UINT key, int value) { IntlWriteIntSetting(Frame().resources, kSection, key, value); }

void Check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// A bar whose saved flag byte does not say hidden is wanted, unless its window group has moved on.
void WantSavedBars()
{
    FrameState& f = Frame();
    const struct { Group group; UINT key; } bars[] = {{kGroupStatusBar, 1539}, {kGroupBar321, 1541}, {kGroupLaunchBar, 1540}};
    for (const auto& b : bars)
        if (f.groups[b.group] == 0 && !(ReadInt(b.key, 1) & kBarHidden)) f.groups[b.group] = 1;
}

int ReadSetupWord()
{
    WantSavedBars();
    g_flags = 0;
    g_optionByte = ReadInt(1578, 0) & 0xFF;
    // Each row holds a key, its default and its bit. Only the low 16 bits of a stored value count,
    // so 65536 would read as off.
    const struct { UINT key; int def; DWORD bit; } bits[] = {
        {1502, 0, 0x1}, {1503, 1, 0x2}, {1508, 0, 0x20}, {1563, 0, 0x10}, {1562, 0, 0x4}, {50100, 0, 0x8000}};
    for (const auto& b : bits)
        if (ReadInt(b.key, b.def) & 0xFFFF) g_flags |= b.bit;
    const int style = ReadInt(1560, 0) & 0xFFFF;
    if (style == 1024) g_flags |= 0x400;
    else if (style == 2048) g_flags |= 0x800;
    // The year layout is not read from the settings: each load starts it at 0x100.
    g_flags |= 0x100;
    const int view = ReadInt(1507, 0);
    // Compared without the 16-bit mask, because SaveSetupDialog stores 65536 here, whose low word
    // is 0.
    if (ReadInt(1579, 1) != 0) g_flags |= 0x10000;
    // A missing key reads as 0, which is not in the table, so the start view falls back to 300.
    return IsStartViewAllowed(view) ? view : 300;
}

void FillSetupDialog(HWND dlg)
{
    WantSavedBars();
    Check(dlg, 151, g_flags & 0x1);
    Check(dlg, 152, g_flags & 0x2);
    Check(dlg, 156, g_flags & 0x20);
    Check(dlg, 170, g_flags & 0x10);
    Check(dlg, 183, g_flags & 0x4);
    Check(dlg, 9961, g_flags & 0x8000);
    Check(dlg, 172, g_flags & 0x400);
    // 0x400 wins if both style bits are set, as in GetFrameStyle, so exactly one of the three
    // radio buttons is checked.
    Check(dlg, 173, !(g_flags & 0x400) && (g_flags & 0x800));
    Check(dlg, 171, !(g_flags & 0xC00));
    const int stored = ReadInt(1507, 0);
    const int index = (stored == 0 || stored == -1) ? 0 : StartViewIndex(stored);
    SendDlgItemMessageA(dlg, 149, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Check(dlg, 148, g_flags & 0x10000);
    EnableWindow(GetDlgItem(dlg, 149), !(g_flags & 0x10000));
    SetDlgItemTextA(dlg, 185, SetStartFolder().c_str());
}

void SaveSetupDialog(HWND dlg)
{
    const LRESULT index = SendDlgItemMessageA(dlg, 149, CB_GETCURSEL, 0, 0);
    // With nothing selected the list answers -1, which StartViewFromIndex turns into view 300.
    WriteInt(1507, StartViewFromIndex(static_cast<int>(index)));
    g_flags = 0;
    if (Checked(dlg, 148)) g_flags |= 0x10000;
    WriteInt(1579, (g_flags & 0x10000) ? 65536 : 0);
    const struct { int control; DWORD bit; UINT key; } boxes[] = {
        {151, 0x1, 1502}, {152, 0x2, 1503}, {156, 0x20, 1508}, {183, 0x4, 1562}, {9961, 0x8000, 50100}, {170, 0x10, 1563}};
    for (const auto& b : boxes)
        if (Checked(dlg, b.control)) g_flags |= b.bit;
    int style = 0;
    if (Checked(dlg, 172)) { g_flags |= 0x400; style = 1024; }
    else if (Checked(dlg, 173)) { g_flags |= 0x800; style = 2048; }
    g_flags |= 0x100;
    for (const auto& b : boxes) WriteInt(b.key, (g_flags & b.bit) ? 1 : 0);
    WriteInt(1560, style);
    char folder[261] = {};
    GetDlgItemTextA(dlg, 185, folder, sizeof folder);
    std::string text = folder[0] ? std::string(folder) : SetStartFolder();
    // The separator is added only while the result stays within 260 characters.
    if (!text.empty() && text.size() < 260 && text.back() != '/') text += '/';
    IntlWriteStringSetting(Frame().resources, kSection, 1565, text.c_str());
}

}  // namespace

DWORD ApplicationSetupFlags() { return g_flags; }
void SetApplicationSetupFlags(DWORD flags) { g_flags = flags; }

bool IsStartViewAllowed(int view) { return StartViewIndex(view) >= 0; }

int StartViewFromIndex(int index)
{
    return index >= 0 && index < kStartViewCount ? kStartViews[index] : kStartViews[0];
}

int StartViewIndex(int view)
{
    for (int i = 0; i < kStartViewCount; ++i)
        if (kStartViews[i] == view) return i;
    return -1;
}

// Without a dialog the result is the start view to open; with one it is just the current view.
int LoadApplicationSetup(HWND dialog)
{
    if (!dialog) return ReadSetupWord();
    FillSetupDialog(dialog);
    return Frame().currentView;
}

int SaveApplicationSetup(HWND dialog)
{
    if (dialog) {
        SaveSetupDialog(dialog);
        return 1;
    }
    // Without a dialog only the option byte and, when 0x10000 is set, the current view are
    // written. The other options were stored when the dialog was saved.
    WriteInt(1578, g_optionByte);
    if (g_flags & 0x10000) WriteInt(1507, Frame().currentView);
    return 1;
}

// Despite its name it stores nothing. It returns the saved folder, or else builds one from the
// base folder of key 1566, or the home folder, plus the text of string 1567. With home "/home/u"
// and the text "Cards" that gives "/home/u/Cards/".
std::string SetStartFolder()
{
    char buffer[520] = {};
    IntlReadStringSetting(Frame().resources, kSection, 1565, buffer, sizeof buffer);
    std::string folder = buffer;
    if (folder.empty()) {
        char base[520] = {};
        IntlReadStringSetting(Frame().resources, 35, 1566, base, sizeof base);
        folder = base;
        if (folder.empty()) folder = sys::HomeFolder();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        folder += LoadText(RID_STRING(1567), 261);
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void LoadBarFlags()
{
    FrameState& f = Frame();
    // On a first start the status bar shows (0x08: docked at the bottom) instead of the hidden
    // bar of the older default 40: users expect to see it without looking for it in the menu.
    const struct { Bar bar; UINT key; BYTE def; } keys[] = {{kBar321, 1541, 34}, {kBarLaunch, 1540, 33}, {kBarStatus, 1539, 0x08}};
    // Read as text so that a missing entry differs from a stored 0: "0" gives 0, an empty string
    // gives the default.
    for (const auto& k : keys) {
        char text[48] = {};
        if (IntlReadStringSetting(f.resources, kSection, k.key, text, sizeof text) && text[0])
            f.bars[k.bar] = static_cast<BYTE>(std::atoi(text));
        else
            f.bars[k.bar] = k.def;
    }
}

void SaveBarFlags()
{
    const struct { Bar bar; UINT key; } keys[] = {{kBar321, 1541}, {kBarLaunch, 1540}, {kBarStatus, 1539}};
    for (const auto& k : keys)
        IntlWriteStringSetting(Frame().resources, kSection, k.key, std::to_string(BarFlags(k.bar)).c_str());
}

bool IsDigitalClockFace() { return g_flags & 0x1; }
bool IsAlwaysMaximized() { return g_flags & 0x2; }
bool AskBeforeSavingOnClose() { return g_flags & 0x10; }
bool IsStartupPasswordOn() { return g_flags & 0x4; }
bool IsCardAnimationOn() { return g_flags & 0x20; }
bool IsYearMonthsAcross() { return g_flags & 0x100; }
bool IsYearLayoutDefault() { return !(g_flags & 0x300); }
bool IsFrameFaceColoured() { return g_flags & 0x8000; }
int GetDefCalUserIdOption() { return g_optionByte; }

FrameStyle GetFrameStyle()
{
    if (g_flags & 0x400) return kColumnLeft;
    if (g_flags & 0x800) return kColumnNone;
    return kColumnRight;
}

void ShowYearLayoutRadios(HWND page)
{
    // Radio button 168 stands for 0x200, 167 for 0x100 and 166 for neither.
    const int id = (g_flags & 0x200) ? 168 : (g_flags & 0x100) ? 167 : 166;
    CheckRadioButton(page, 166, 168, id);
}

int ApplyYearLayoutRadios(HWND page)
{
    const DWORD before = g_flags;
    // Both bits are cleared first, so button 166 needs no case of its own. Going from 167 to 168
    // turns 0x100 into 0x200 and returns 1; the change stays in memory.
    g_flags &= ~DWORD{0x300};
    if (Checked(page, 167)) g_flags |= 0x100;
    else if (Checked(page, 168)) g_flags |= 0x200;
    return g_flags != before ? 1 : 0;
}

}  // namespace frame
