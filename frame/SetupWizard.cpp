/*
 * Shows a three-page wizard that gathers the owner's name, company and local city, then stores
 * them. RunSetupWizard creates the state, points g_state at it and opens the modal sheet, and the
 * three page procedures work on that state while the sheet is up. Next on the first two pages
 * copies the controls into the state, and the city page also compares the city's zone with the
 * computer's. Finish writes the settings in one batch, and only its success turns the result to 1.
 * The pages share painting and help through CommonPageMessage.
 */
#include "frame/SetupWizard.h"

#include <cstdio>
#include <memory>
#include <new>
#include <sstream>

#include "frame/AppPalette.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/StartupSteps.h"
#include "platform/maker/CityRecord.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"

namespace frame {
namespace {

constexpr int kPicture = 1001;
constexpr int kNameEdit = 1002, kCompanyEdit = 1003;
// 1003 is the company edit on the first page and the region box on the second; a control id has to
// be unique only within its own dialog.
constexpr int kRegionBox = 1003, kCityBox = 1004;
constexpr int kQuestionText = 9969, kQuestionHelp = 6029;
constexpr UINT kOwnerSection = 3009, kNameKey = 3010, kCompanyKey = 3011, kDetailKey = 4511;
// Limits in characters, without the closing null: a buffer or a count that includes the null needs
// one more.
constexpr int kDetailChars = 256, kRegionChars = 35, kCityChars = 25;

// What the pages share during one run. The destructor deletes the picture and the palette, so the
// object has a single owner, the unique_ptr in RunSetupWizard; a copy would delete the same
// handles twice.
struct SetupWizardState {
    std::string name, company, detail;
    std::string region, city;
    std::vector<UINT> pagesLeft;  // the pages left with Next, last on top
    HBITMAP picture = nullptr;
    HPALETTE palette = nullptr;
    int result = 0;
    ~SetupWizardState()
    {
        if (picture) DeleteObject(picture);
        if (palette) DeleteObject(palette);
    }
};

// Borrowed from RunSetupWizard, set before the sheet opens and null again once it has closed. The
// page procedures use it without a check, except for PaintPicture, so they cannot run outside that
// span.
SetupWizardState* g_state = nullptr;
// For the run of the program: the user once declined to correct the computer's time zone.
bool g_declinedZone = false;

// Kept inside a function so that it is constructed on first use, whatever the order in which
// globals are initialised. An empty runner tests as false, which selects the real wizard.
SetupWizardRunner& Runner()
{
    static SetupWizardRunner runner;
    return runner;
}

std::string& ProgramsForTest()
{
    static std::string table;
    return table;
}

std::string ReadOwnerSetting(UINT key)
{
    char text[kDetailChars + 1] = {};
    IntlReadStringSetting(Frame().resources, kOwnerSection, key, text, sizeof text);
    return text;
}

// Gives at most limit characters of a control's text. The count passed to Windows includes the
// closing null, hence limit + 1 (26 for a limit of 25), and the returned length then cuts the
// string to the characters really copied.
std::string ItemText(HWND dialog, int id, int limit)
{
    std::string text(static_cast<size_t>(limit) + 1, '\0');
    text.resize(static_cast<size_t>(GetDlgItemTextA(dialog, id, text.data(), limit + 1)));
    return text;
}

// A dialog procedure returns only whether it took the message, so the answer to a sheet
// notification goes into DWLP_MSGRESULT and the procedure then returns TRUE.
void Answer(HWND page, LONG_PTR result) { SetWindowLongPtrA(page, DWLP_MSGRESULT, result); }

HWND Sheet(HWND page) { return GetParent(page); }

// The picture's top-left part in the place of the hidden control 1001.
void PaintPicture(HWND page)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    HWND place = GetDlgItem(page, kPicture);
    if (g_state && g_state->picture && place) {
        RECT rc;
        GetWindowRect(place, &rc);
        // A RECT is two POINTs in a row, so a count of 2 turns both corners from screen into page
        // coordinates. Hiding the control does not change its rectangle, which is why it can still
        // mark the place.
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rc), 2);
        HPALETTE old = g_state->palette ? SelectPalette(dc, g_state->palette, FALSE) : nullptr;
        if (g_state->palette) RealizePalette(dc);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ oldBitmap = SelectObject(source, g_state->picture);
        BitBlt(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, source, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before the state's destructor deletes it, and the
        // page's DC gets its old palette back before EndPaint.
        SelectObject(source, oldBitmap);
        DeleteDC(source);
        if (old) SelectPalette(dc, old, FALSE);
    }
    // Reached without a picture too: BeginPaint and EndPaint are what validate the window, and
    // without them WM_PAINT would keep coming.
    EndPaint(page, &ps);
}

// Pages 1 and 2 cannot be cancelled.
void RefuseCancel(HWND page) { EnableWindow(GetDlgItem(Sheet(page), IDCANCEL), FALSE); }

// Common answers of every page; true when the message was taken.
bool CommonPageMessage(HWND page, UINT message, UINT helpTopic, INT_PTR& result)
{
    switch (message) {
    case WM_PAINT:
        PaintPicture(page);
        result = TRUE;
        return true;
    case WM_HELP:
        ShowHelpContext(helpTopic);
        result = TRUE;
        return true;
    default:
        return false;
    }
}

bool NotifyCode(LPARAM lParam, UINT code) { return reinterpret_cast<const NMHDR*>(lParam)->code == code; }

// The sheet passes its help requests on to the page shown.
WNDPROC g_sheetProc = nullptr;
// Replaces the sheet's own window procedure, which stays in g_sheetProc for everything not handled
// here. WM_HELP goes to the current page, where CommonPageMessage opens that page's topic; with no
// current page it takes the normal way.
LRESULT CALLBACK SheetHelpProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        if (HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)))
            return SendMessageA(page, WM_HELP, wParam, lParam);
    }
    return CallWindowProcA(g_sheetProc, sheet, message, wParam, lParam);
}

// ---- page 2: regions and cities of the city database ----

struct CityRow {
    std::string name, region;
    BYTE zone = 0;
};

// Copies the whole city database into rows. Without a data folder or a database that opens, the
// result is empty; the boxes then get no entries and UpdateCityButtons offers only Back.
std::vector<CityRow> ReadCities()
{
    std::vector<CityRow> rows;
    char folder[MAX_PATH] = {};
    if (!IntlReadNamedString(folder, "Main", "DATA", sizeof folder) || !folder[0]) return rows;
    std::string path = folder;
    // A separator is added only where the folder lacks one: "/data" and "/data/" both give
    // "/data/cityinfo.dat".
    if (path.back() != '/' && path.back() != '\\') path += '/';
    path += "cityinfo.dat";
    if (!ZnCityDbOpen(path.c_str())) return rows;
    // Records are numbered from 1 up to and including the count. Names and regions are held as
    // strings of the row, so they outlast the closing of the database.
    for (int i = 1; i <= ZnCityCount(); ++i) {
        if (const BYTE* r = ZnCityAt(i)) rows.push_back({zn::CityName(r), zn::CityRegion(r), zn::CityZoneId(r)});
    }
    ZnCityDbClose();
    return rows;
}

std::vector<CityRow>& Cities()
{
    static std::vector<CityRow> cities;
    return cities;
}

// Rebuilds the city box for the region now shown in the region box, so the region must be selected
// first. The first city is selected, then replaced by keep if this region has it; an empty keep
// leaves the first.
void FillCities(HWND page, const std::string& keep)
{
    HWND box = GetDlgItem(page, kCityBox);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const std::string region = ItemText(page, kRegionBox, 63);
    for (const CityRow& c : Cities()) {
        if (c.region != region) continue;
        // The box returns the position it gave the string, which in a sorted box need not be the
        // last, so the zone is attached at that position.
        const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name.c_str()));
        if (at >= 0) SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(at), c.zone);
    }
    if (SendMessageA(box, CB_GETCOUNT, 0, 0) > 0) SendMessageA(box, CB_SETCURSEL, 0, 0);
    if (!keep.empty()) {
        const LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(keep.c_str()));
        if (at >= 0) SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

// Next is offered only with a selection in both boxes. Selecting by message sends no
// CBN_SELCHANGE, so the callers run this themselves after a user's change and when the page
// becomes active.
void UpdateCityButtons(HWND page)
{
    const bool both = SendDlgItemMessageA(page, kRegionBox, CB_GETCURSEL, 0, 0) >= 0 &&
                      SendDlgItemMessageA(page, kCityBox, CB_GETCURSEL, 0, 0) >= 0;
    PropSheet_SetWizButtons(Sheet(page), both ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK);
}

void OpenCityPage(HWND page)
{
    Cities() = ReadCities();
    HWND regions = GetDlgItem(page, kRegionBox);
    for (const CityRow& c : Cities()) {
        // Many cities share a region, so a region is added only when the box does not hold it yet.
        if (SendMessageA(regions, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.region.c_str())) < 0)
            SendMessageA(regions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.region.c_str()));
    }
    std::string region, city;
    // The present local city is proposed; if there is none, the region and city come from two
    // resource strings.
    BYTE local[zn::kCityRecordSize] = {};
    if (ZnGetLocalCity(local)) {
        region = zn::CityRegion(local);
        city = zn::CityName(local);
    } else {
        region = LoadText(RID_STRING(4512), kRegionChars + 1);
        city = LoadText(RID_STRING(4513), kCityChars + 1);
    }
    SendMessageA(regions, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(region.c_str()));
    // Comes after the region's selection, since FillCities reads the region from the box.
    FillCities(page, city);
}

// The time-zone question; IDYES or IDNO.
int AskToCorrectZone(HWND page)
{
    return static_cast<int>(RunModalDialog(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(966)), Sheet(page), TimeZoneQuestionProc));
}

// Next on page 2: the city becomes the local city at once, then the zones are compared.
LONG_PTR LeaveCityPage(HWND page)
{
    g_state->region = ItemText(page, kRegionBox, kRegionChars);
    g_state->city = ItemText(page, kCityBox, kCityChars);
    ZnSetLocalCity(g_state->city.c_str());
    if (!CityZoneMatchesSystem(g_state->city, g_state->region)) {
        if (g_declinedZone) {
            ShowMessageFromTable(RID_STRING(50102), LoadText(RID_STRING(45), 47).c_str(), MB_OK);
        } else if (AskToCorrectZone(page) == IDYES) {
            StartDateTimeSettings();
        } else {
            g_declinedZone = true;
            return -1;
        }
    }
    // Recorded only when the page is really left; the finish page takes it off again on Back.
    g_state->pagesLeft.push_back(1071);
    return 0;
}

// Finish: every setting in one batch, written at once; false when it could not be written.
bool FinishSetupWizard()
{
    HINSTANCE resources = Frame().resources;
    bool written;
    {
        sys::SettingsBatch batch;
        // The chain stops at the first write that fails, and the value 1 below is written only
        // after all three strings went in.
        written = IntlWriteStringSetting(resources, kOwnerSection, kNameKey, g_state->name.c_str()) &&
                  IntlWriteStringSetting(resources, kOwnerSection, kCompanyKey, g_state->company.c_str()) &&
                  IntlWriteStringSetting(resources, kOwnerSection, kDetailKey, g_state->detail.c_str());
        ZnSetLocalCity(g_state->city.c_str());
        written = written && IntlWriteIntSetting(resources, RID_STRING(35), RID_STRING(4514), 1);
        char details[4 * (kDetailChars + 2)] = {};
        IntlReadStringSetting(resources, kOwnerDetailsSection, kOwnerDetailsKey, details, sizeof details);
        // Details text that already exists is kept; only an empty one is composed from the name,
        // the third detail and the company, in that order.
        if (!details[0]) {
            const std::string text = OwnerDetailsText({g_state->name, g_state->detail, g_state->company}, LoadText(RID_STRING(1328), 3));
            written = written && IntlWriteStringSetting(resources, kOwnerDetailsSection, kOwnerDetailsKey, text.c_str());
        }
        // Commit stands on the left so that it runs even when an earlier write failed; the other
        // way round, the short circuit would skip it.
        written = batch.Commit() && written;
    }
    // The inner block has ended here, so the batch is already gone when the settings are flushed.
    return written && sys::FlushSettings();
}

}  // namespace

void SetSetupWizardRunner(SetupWizardRunner runner) { Runner() = std::move(runner); }

// The separator follows each detail used, the last one too: "Ann", "" and "Works" with "; " give
// "Ann; Works; ".
std::string OwnerDetailsText(const std::vector<std::string>& details, const std::string& separator)
{
    std::string text;
    for (const std::string& d : details) {
        if (!d.empty()) text += d + separator;
    }
    return text;
}

bool CityZoneMatchesSystem(const std::string& city, const std::string& region)
{
    TIME_ZONE_INFORMATION chosen{};
    // A city whose zone cannot be found counts as a mismatch, so the user is asked.
    if (!ZN_GetCityTZInformation(city.c_str(), region.c_str(), &chosen)) return false;
    const zn::ZoneRule system = zn::ReadSystemZone().rule;
    // Windows counts a bias from local time to UTC, so the signs turn: an offset of 60 minutes
    // with 60 more in summer must equal Bias -60 and DaylightBias -60. The dates of the change are
    // not compared, so zones that differ only in those still match.
    const LONG bias = -system.offsetMinutes;
    const LONG daylightBias = system.HasSummerTime() ? -system.dstMinutes : 0;
    return chosen.Bias == bias && chosen.StandardBias == 0 && chosen.DaylightBias == daylightBias;
}

std::vector<DateTimeProgram> ParseDateTimePrograms(const std::string& table)
{
    std::vector<DateTimeProgram> programs;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        DateTimeProgram p;
        std::string field;
        while (std::getline(fields, field, '\t')) {
            // The first field that is not empty becomes the path and the later ones are arguments.
            // Two tabs in a row after the path give an empty argument, while a tab at the end of
            // the line adds nothing.
            if (p.path.empty()) p.path = field;
            else p.arguments.push_back(field);
        }
        if (!p.path.empty() && p.path[0] == '/') programs.push_back(std::move(p));
    }
    return programs;
}

void SetDateTimeProgramsForTest(std::string table) { ProgramsForTest() = std::move(table); }

// The table's order is the order of preference. A program that is present but does not start is
// passed over, and the next one is tried.
int StartDateTimeSettings()
{
    const std::string table = ProgramsForTest().empty() ? LoadText(RID_STRING(50103), 2048) : ProgramsForTest();
    for (const DateTimeProgram& p : ParseDateTimePrograms(table)) {
        if (!sys::FileExists(p.path)) continue;
        if (StartProgram(p.path, p.arguments) >= 0) return 1;
    }
    ShowMessageFromTable(RID_STRING(50104), nullptr, MB_OK | MB_ICONINFORMATION);
    return 0;
}

INT_PTR CALLBACK SetupOwnerPageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    INT_PTR result = FALSE;
    if (CommonPageMessage(page, message, 2240, result)) return result;
    switch (message) {
    case WM_INITDIALOG: {
        ShowWindow(GetDlgItem(page, kPicture), SW_HIDE);
        // The same limit that ItemText uses on Next, so typed text is not cut when it is read.
        SendDlgItemMessageA(page, kNameEdit, EM_LIMITTEXT, kDetailChars, 0);
        SendDlgItemMessageA(page, kCompanyEdit, EM_LIMITTEXT, kDetailChars, 0);
        SetDlgItemTextA(page, kNameEdit, g_state->name.c_str());
        SetDlgItemTextA(page, kCompanyEdit, g_state->company.c_str());
        // The whole sheet in the middle of the screen, without its system menu.
        HWND sheet = Sheet(page);
        SetWindowLongA(sheet, GWL_STYLE, GetWindowLongA(sheet, GWL_STYLE) & ~static_cast<LONG>(WS_SYSMENU));
        RECT rc;
        GetWindowRect(sheet, &rc);
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        // Centres by halving what is left over: a sheet 400 wide on a screen 1024 wide starts at
        // (1024 - 400) / 2 = 312.
        SetWindowPos(sheet, nullptr, (width - (rc.right - rc.left)) / 2, (height - (rc.bottom - rc.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Done once for each sheet. A second replacement would store SheetHelpProc as its own
        // predecessor, and CallWindowProcA would then recurse without end.
        if (!g_sheetProc)
            g_sheetProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SheetHelpProc)));
        return TRUE;
    }
    case WM_NOTIFY:
        if (NotifyCode(lParam, PSN_SETACTIVE)) {
            RefuseCancel(page);
            PropSheet_SetWizButtons(Sheet(page), PSWIZB_NEXT);
            Answer(page, 0);
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_WIZNEXT)) {
            g_state->name = ItemText(page, kNameEdit, kDetailChars);
            g_state->company = ItemText(page, kCompanyEdit, kDetailChars);
            Answer(page, 0);
            return TRUE;
        }
        // TRUE refuses the cancel. The disabled button alone would not be enough, since a sheet
        // can also be asked to close in other ways, such as the Escape key.
        if (NotifyCode(lParam, PSN_QUERYCANCEL)) {
            Answer(page, TRUE);
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_HELP)) {
            ShowHelpContext(2240);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK SetupCityPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = FALSE;
    if (CommonPageMessage(page, message, 2241, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        ShowWindow(GetDlgItem(page, kPicture), SW_HIDE);
        OpenCityPage(page);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            // A new region invalidates the city list, so it is refilled with nothing to keep
            // before the buttons are set from both selections.
            if (LOWORD(wParam) == kRegionBox) FillCities(page, {});
            UpdateCityButtons(page);
            return TRUE;
        }
        break;
    case WM_NOTIFY:
        if (NotifyCode(lParam, PSN_SETACTIVE)) {
            RefuseCancel(page);
            UpdateCityButtons(page);
            Answer(page, 0);
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_WIZNEXT)) {
            // The answer decides whether the sheet moves: after -1 the page stays and the user can
            // pick another city or press Next again.
            Answer(page, LeaveCityPage(page));
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_QUERYCANCEL)) {
            Answer(page, TRUE);
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_HELP)) {
            ShowHelpContext(2241);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK SetupFinishPageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    INT_PTR result = FALSE;
    if (CommonPageMessage(page, message, 2251, result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        ShowWindow(GetDlgItem(page, kPicture), SW_HIDE);
        return TRUE;
    case WM_NOTIFY:
        if (NotifyCode(lParam, PSN_SETACTIVE)) {
            PropSheet_SetWizButtons(Sheet(page), PSWIZB_BACK | PSWIZB_FINISH);
            Answer(page, 0);
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_WIZBACK)) {
            // Back to the page left last with Next; the time-zone question is asked again.
            UINT back = 1071;
            if (!g_state->pagesLeft.empty()) {
                back = g_state->pagesLeft.back();
                g_state->pagesLeft.pop_back();
            }
            g_declinedZone = false;
            // A page's template id as the answer to PSN_WIZBACK makes the sheet jump to that page;
            // 1071 also serves when the stack is empty.
            Answer(page, static_cast<LONG_PTR>(back));
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_WIZFINISH)) {
            if (!FinishSetupWizard()) {
                ShowMessageFromTable(RID_STRING(50108), nullptr, MB_OK | MB_ICONERROR);
                Answer(page, TRUE);  // stays: nothing is marked as set up
                return TRUE;
            }
            // The one place where the result becomes 1; a sheet that closes in another way leaves
            // it 0.
            g_state->result = 1;
            Answer(page, 0);
            return TRUE;
        }
        if (NotifyCode(lParam, PSN_HELP)) {
            ShowHelpContext(2251);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK TimeZoneQuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        const zn::SystemZone system = zn::ReadSystemZone();
        std::string zone = system.name;
        if (zone.empty()) {  // a zone given as a rule has no name: its offset stands for it
            // The sign is written apart from the digits, so the division works on the absolute
            // value: -210 minutes gives 210, then 3 and 30, and the text "UTC-03:30".
            const int minutes = system.rule.offsetMinutes < 0 ? -system.rule.offsetMinutes : system.rule.offsetMinutes;
            char text[16];
            std::snprintf(text, sizeof text, "UTC%c%02d:%02d", system.rule.offsetMinutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
            zone = text;
        }
        if (zone.size() > 32) zone.resize(32);
        std::string text;
        InsertAtPlaceholder(LoadText(RID_STRING(50101), 512), zone.c_str(), LoadText(RID_STRING(33), 3), text, 600);
        SetDlgItemTextA(dialog, kQuestionText, text.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDYES:
        case IDNO:
            // The button's id is the dialog's result, which AskToCorrectZone hands back for the
            // comparison with IDYES.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case kQuestionHelp:
            ShowHelpContext(966);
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

int RunSetupWizard(HWND owner)
{
    // Asked before the test runner, so a completed set-up gives 1 even when a runner is set.
    if (IsSetupCompleted()) return 1;
    if (Runner()) return Runner()(owner);
    FrameState& f = Frame();
    IntlWriteRegistryInt(HKEY_LOCAL_MACHINE, LoadText(RID_STRING(50063), 260).c_str(), LoadText(RID_STRING(50064), 64).c_str(), 0);
    DateControlsSettingsChanged();

    std::unique_ptr<SetupWizardState> state(new (std::nothrow) SetupWizardState);
    if (!state) return -1;
    state->picture = LoadDibResource(f.resources, RID_BITMAP(601), &state->palette);
    // The picture is required. Both early exits come before g_state is set, and the unique_ptr
    // frees whatever was already loaded.
    if (!state->picture) return -1;
    state->name = ReadOwnerSetting(kNameKey);
    state->company = ReadOwnerSetting(kCompanyKey);
    state->detail = ReadOwnerSetting(kDetailKey);
    g_state = state.get();

    // The pages and the header keep only pointers to this text, so it has to live until
    // PropertySheetA returns.
    const std::string title = LoadText(RID_STRING(4515), 80);
    PROPSHEETPAGEA pages[3] = {};
    const UINT templates[3] = {1070, 1071, 1072};
    const DLGPROC procs[3] = {SetupOwnerPageProc, SetupCityPageProc, SetupFinishPageProc};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].dwFlags = PSP_USETITLE | PSP_HASHELP;
        pages[i].hInstance = f.resources;
        pages[i].pszTemplate = MAKEINTRESOURCEA(templates[i]);
        pages[i].pfnDlgProc = procs[i];
        pages[i].pszTitle = title.c_str();
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD | PSH_HASHELP;
    header.hwndParent = owner;
    header.hInstance = f.resources;
    header.pszCaption = title.c_str();
    header.nPages = 3;
    header.ppsp = pages;
    // Modal: it returns after the sheet has closed. Its return value is not used, so a sheet that
    // could not open gives 0, the same as one left unfinished.
    PropertySheetA(&header);
    // Cleared so that the next run's sheet gets its window procedure replaced again.
    g_sheetProc = nullptr;
    Cities().clear();
    const int result = state->result;
    // Cleared before the unique_ptr deletes the state at the end of the function, so the pointer
    // does not outlive it.
    g_state = nullptr;
    return result;
}

}  // namespace frame
