/*
 * Checks helpers that measure menus, build paths, format times and run a message dialog, comparing
 * them with values worked out here or asked from the system. The tests share no state, since the
 * framework builds a new fixture for every one. Only the sound folder and dialog tests touch the
 * fake pane directly, one through its setting and the other as the dialog's owner. Formatted times
 * and dates are checked for digits, case or difference, not for an exact spelling.
 */
#include "StoreUiTestSupport.h"
#include "platform/sys/Paths.h"
#include "platform/win/Dialogs.h"
#include "store/ui/MessageDialog.h"
#include "store/ui/RecordFieldsUi.h"

#include <cctype>
#include <cstring>
#include <string>

using namespace store;

namespace {

using RecordFieldsUiTest = PaneTest;

// Measures in the stock GUI font on the screen's device context. The old font goes back in before
// the release, because a shared context must not keep the selection.
int TextWidth(const char* text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(screen, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

TEST_F(RecordFieldsUiTest, MenuWidthIsTheWidestShownItemPlusTwoCheckMarks) {
  const int checks = 2 * GetSystemMetrics(SM_CXMENUCHECK) - 6;
  HMENU menu = CreatePopupMenu();
  EXPECT_EQ(MeasureMenuWidth(menu), checks) << "an empty menu";
  AppendMenuA(menu, MF_STRING, 1, "&Day");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, 2, "Two &weeks at once");
  AppendMenuA(menu, MF_STRING, 3, "W&eek");
  const int widest = TextWidth("Two weeks at once");
  // The widest item sits in the middle, so a measurement that kept the last item's width would
  // fail.
  ASSERT_GT(widest, TextWidth("Week"));
  EXPECT_EQ(MeasureMenuWidth(menu), widest + checks) << "mnemonic marks are not shown, so not measured";
  DestroyMenu(menu);
}

TEST_F(RecordFieldsUiTest, SoundFolderComesFromThePlannerSettingElseTheMediaFolder) {
  fake_.soundSetting = "/home/sounds";
  // The closing slash is added to the setting, and the folder passed in shows up in neither
  // result.
  EXPECT_EQ(GetSoundFolder("/cal/"), "/home/sounds/");
  fake_.soundSetting.clear();
  EXPECT_EQ(GetSoundFolder("/cal/"), sys::ConfigFolder() + "/media/");
  EXPECT_EQ(sys::ConfigFolder().rfind(home_.path().toStdString(), 0), 0u) << "inside the test's home";
}

TEST_F(RecordFieldsUiTest, TimeOfDayTextIsLowerCase) {
  for (int hour : {0, 9, 12, 21}) {
    std::string text = FormatTimeOfDayLower(hour, 5);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("05"), std::string::npos) << text;
    for (char c : text) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << text;
  }
  // 9:05 and 21:05 must stay distinguishable, so a twelve-hour format has to keep its day-half
  // marker.
  EXPECT_NE(FormatTimeOfDayLower(9, 5), FormatTimeOfDayLower(21, 5));
}

TEST_F(RecordFieldsUiTest, DurationAndListDateComeFromTheInternationalLibrary) {
  std::string duration = FormatDurationText(3725);  // 1 h 2 min 5 s
  EXPECT_NE(duration.find("02"), std::string::npos) << duration;
  EXPECT_NE(duration.find("05"), std::string::npos) << duration;
  EXPECT_NE(FormatDurationText(59), duration);
  EXPECT_FALSE(FormatDateTimeText(946684800, 515).empty());  // 1 January 2000
  // Forty days on is 10 February, so both day and month change.
  EXPECT_NE(FormatDateTimeText(946684800, 515), FormatDateTimeText(946684800 + 86400 * 40, 515));
}

TEST_F(RecordFieldsUiTest, EntryWithoutSubjectIsTheTextFlagClear) {
  ScheduleEntry entry;
  // The top bit of every byte is set, so unrelated flags must not count as text.
  entry.flags = 0x80808080u;
  EXPECT_EQ(IsEntryWithoutSubject(entry), 1);
  entry.flags |= kScheduleHasText;
  EXPECT_EQ(IsEntryWithoutSubject(entry), 0);
}

TEST_F(RecordFieldsUiTest, AppendBytesWritesAtTheTerminator) {
  // Explicit lengths keep the embedded zeros. Writing starts at index 2, over the old terminator,
  // and "junk" is dropped: 2 + 3 = 5 bytes.
  std::string text("ab\0junk", 7);
  const char raw[] = {'\x80', '\0', 'c'};
  AppendBytes(text, raw, 3);
  EXPECT_EQ(text, std::string("ab\x80\0c", 5));
}

sys::DialogTemplate MessageDialogTemplate() {
  sys::DialogTemplate tpl;
  tpl.style = WS_POPUP | WS_CAPTION;
  tpl.cx = 200;
  tpl.cy = 80;
  for (int i = 0; i < 4; ++i)
    tpl.controls.push_back({"BUTTON", 2001 + i, "B", WS_CHILD | WS_VISIBLE, 0, static_cast<SHORT>(10 + 45 * i), 60,
                            40, 14});
  tpl.controls.push_back({"STATIC", 2005, "", WS_CHILD | WS_VISIBLE, 0, 10, 10, 180, 10});
  tpl.controls.push_back({"STATIC", 2006, "", WS_CHILD | WS_VISIBLE, 0, 10, 25, 180, 10});
  return tpl;
}

TEST_F(RecordFieldsUiTest, MessageDialogEnablesItsButtonsByTheMaskAndEndsWithTheirNumber) {
  struct Case {
    UINT command;
    INT_PTR result;
  };
  // The posted command skips the button's enabled state, so 2002 and 2004 still end the dialog
  // though the mask disables them. Cancel gives the fourth button's result.
  const Case cases[] = {{2001, 1}, {2002, 2}, {2003, 3}, {2004, 4}, {IDCANCEL, 4}};
  for (const Case& c : cases) {
    MessageDialogParams params{};
    std::strcpy(params.text, "The file is in use.");
    std::memset(params.text2, 'x', sizeof params.text2);  // fills its field: no terminator
    // Binary 0101: bits 0 and 2 enable 2001 and 2003.
    params.buttonMask = 0x5;
    HWND dialog = hv::CreateDialogFromTemplate(nullptr, MessageDialogTemplate(), fake_.pane, MSGDlgProc,
                                               reinterpret_cast<LPARAM>(&params));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2001)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2002)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2003)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2004)));
    char text[200] = {};
    GetDlgItemTextA(dialog, 2005, text, sizeof text);
    EXPECT_STREQ(text, "The file is in use.");
    GetDlgItemTextA(dialog, 2006, text, sizeof text);
    EXPECT_EQ(std::strlen(text), sizeof params.text2);
    // Posted, not sent, so the command waits in the queue until the modal loop runs and can return
    // its result.
    PostMessageA(dialog, WM_COMMAND, c.command, 0);
    EXPECT_EQ(hv::RunModalLoop(dialog, fake_.pane), c.result) << c.command;
  }
}

}  // namespace
