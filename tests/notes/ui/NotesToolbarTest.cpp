// The notes toolbar, its tips and menus, the view toggles, the font box and the statistics box.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/NotesStrings.h"
#include "notes/ui/NoteFontBox.h"
#include "notes/ui/NoteFontsDialog.h"
#include "notes/ui/NotesSettings.h"
#include "notes/ui/NoteStatisticsDialog.h"
#include "notes/ui/NotesToolbar.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"

#include <QPainter>
#include <QTimer>
#include <cstring>

namespace {

using namespace notes;

// The steps the tests share: SelectAllOfBody puts known text in the page body and leaves all of it
// selected, a menu or toolbar command then changes that selection, and SelectionFormat reads back
// what the editor now holds.
class NotesToolbarTest : public NotesViewTest {
 protected:
  CHARFORMATA SelectionFormat(HWND editor) {
    CHARFORMATA cf{};
    // The editor tells the versions of the structure apart by cbSize, so it is set before the
    // message goes out.
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_ALL | CFM_COLOR;
    SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }
  void SelectAllOfBody(const char* text) {
    SetWindowTextA(Body(), text);
    SetFocus(Body());
    // From 0 to -1 is the rich edit control's range for the whole text.
    CHARRANGE all{0, -1};
    SendMessageA(Body(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    hv::test::PumpUntilIdle();
  }
};

TEST_F(NotesToolbarTest, TheToolbarStartsWithTheDefaultButtonsAndResetBringsThemBack) {
  HWND toolbar = NotesToolbar();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_TRUE(IsWindowVisible(toolbar));
  EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), kNotesToolbarDefaults);
  // One button is taken away first, or the count after the reset would be right even if the reset
  // did nothing.
  SendMessageA(toolbar, TB_DELETEBUTTON, 0, 0);
  // The notification is sent to the book by hand, as the toolbar sends it to its parent when Reset
  // is pressed in the customising box.
  NMHDR reset{toolbar, kNotesToolbarId, TBN_RESET};
  SendMessageA(book_, WM_NOTIFY, kNotesToolbarId, reinterpret_cast<LPARAM>(&reset));
  EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), kNotesToolbarDefaults);
  // Button information for the customising box: 24 rows, then none.
  char text[64] = {};
  NMTOOLBARA info{};
  info.hdr = {toolbar, kNotesToolbarId, TBN_GETBUTTONINFOA};
  // Rows count from 0, so 23 is the last one and 24 the first refused; the answer 0 is what ends
  // the customising box's listing.
  info.iItem = 23;
  // The handler has to write the text into this buffer: the check below reads the buffer itself,
  // not the pointer in the structure.
  info.pszText = text;
  info.cchText = sizeof text;
  EXPECT_EQ(SendMessageA(book_, WM_NOTIFY, kNotesToolbarId, reinterpret_cast<LPARAM>(&info)), 1);
  EXPECT_EQ(info.tbButton.idCommand, 150);
  EXPECT_STREQ(text, NotesString(2385).c_str());
  info.iItem = 24;
  EXPECT_EQ(SendMessageA(book_, WM_NOTIFY, kNotesToolbarId, reinterpret_cast<LPARAM>(&info)), 0);
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(book_), "notes_toolbar.png");
}

TEST_F(NotesToolbarTest, TipsFollowTheViewAndTheFullPageState) {
  // The same command can have several texts. 4005 gives 2386 in view 302 but 2488 in view 303; 335
  // gives 2408 in view 302, and in view 303 it gives 2487, or 2394 with the full page on.
  struct Case {
    UINT command;
    int view;
    bool fullPage;
    UINT text;
  } cases[] = {{4005, 302, false, 2386}, {4005, 303, false, 2488}, {110, 300, false, 2488}, {335, 303, true, 2394},
               {335, 302, false, 2408},  {335, 303, false, 2487}, {4133, 303, false, 2373}, {9999, 303, false, 2381}};
  for (const Case& c : cases) EXPECT_EQ(HelpStringOfCommand(c.command, c.view, c.fullPage), c.text) << c.command;
  TOOLTIPTEXTA tip{};
  // The tip is looked up by the command in idFrom; lpszText starts null, so the check for null
  // proves that the call filled it.
  tip.hdr.idFrom = 4134;
  FillToolTipText(reinterpret_cast<LPARAM>(&tip), 303, false);
  ASSERT_NE(tip.lpszText, nullptr);
  EXPECT_STREQ(tip.lpszText, "Italic");
}

TEST_F(NotesToolbarTest, TheSizeMenuChecksTheNearestListedSize) {
  // A size one point away still counts and one two points away does not: 30 checks 29 but not 28,
  // which gives -1. Between two equally near sizes the later wins, so 11 checks 12 at index 1. An
  // empty list checks nothing.
  struct Case {
    std::vector<int> sizes;
    int points, checked;
  } cases[] = {{{10, 12}, 11, 1}, {{8, 10, 29}, 30, 2}, {{8, 10, 28}, 30, -1}, {{10, 12}, 10, 0}, {{}, 10, -1}};
  for (const Case& c : cases) EXPECT_EQ(SizeMenuCheck(c.sizes, c.points), c.checked) << c.points;
}

TEST_F(NotesToolbarTest, AnOutlineFaceOffersTheStandardSizes) {
  ASSERT_TRUE(EnsureFontLists());
  const auto& faces = FontFaces();
  ASSERT_FALSE(faces.empty());
  // Strictly less, ignoring case: the faces are sorted and no name comes twice, not even in
  // another case.
  for (std::size_t i = 1; i < faces.size(); ++i)
    EXPECT_LT(strcasecmp(faces[i - 1].name.c_str(), faces[i].name.c_str()), 0);
  const auto outline = std::find_if(faces.begin(), faces.end(), [](const FontFace& f) { return f.type & 4; });
  ASSERT_NE(outline, faces.end());
  EXPECT_EQ(EnumFaceSizes(outline->name), (std::vector<int>{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 36, 48, 72}));
}

TEST_F(NotesToolbarTest, SizeColourAndFontMenusSetTheSelection) {
  SelectAllOfBody("coloured words");
  // The choice is scripted before the command, because the command does not return until its menu
  // is answered. Items follow the size list from 4300, so index 4 of 8, 9, 10, 11, 12 is 12
  // points, or 240 twips at 20 to the point.
  hv::test::ScriptPopupMenu(4300 + 4);  // 12 of the standard sizes
  ASSERT_EQ(NotepadCommand(4171, 0), 1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SelectionFormat(Body()).yHeight, 240);
  hv::test::ScriptPopupMenu(4148 + 9);  // red
  ASSERT_EQ(NotepadCommand(4146, 0), 1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SelectionFormat(Body()).crTextColor, RGB(255, 0, 0));
  ASSERT_TRUE(EnsureFontLists());
  // Face items count from 4210 in the order of FontFaces, so this one picks the first face.
  hv::test::ScriptPopupMenu(4210);
  ASSERT_EQ(NotepadCommand(4170, 0), 1);
  hv::test::PumpUntilIdle();
  EXPECT_STREQ(SelectionFormat(Body()).szFaceName, FontFaces()[0].name.c_str());
  // The font menu's first items as drawn.
  QImage image(220, 18 * 6, QImage::Format_RGB32);
  image.fill(Qt::white);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(GetDC(nullptr), 220, 18 * 6);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Each face gets a row 18 pixels high, and fewer than six faces draw fewer rows. The second row
  // is drawn as selected, so the picture shows both states.
  for (int n = 0; n < 6 && n < static_cast<int>(FontFaces().size()); ++n) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    d.itemID = 4210 + static_cast<UINT>(n);
    d.hDC = dc;
    d.rcItem = {0, n * 18, 220, (n + 1) * 18};
    d.itemState = n == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u;
    EXPECT_TRUE(DrawNotesMenuItem(reinterpret_cast<LPARAM>(&d)));
  }
  // The bitmap has to leave the device context before it is read and deleted; GDI does not delete
  // a bitmap that is still selected.
  SelectObject(dc, old);
  hv::test::SavePng(hv::test::BitmapImage(bitmap), "font_menu.png");
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(NotesToolbarTest, BoldFromTheToolbarChecksItsButton) {
  SelectAllOfBody("strong");
  ASSERT_EQ(NotepadCommand(4133, 0), 1);
  EXPECT_TRUE(SelectionFormat(Body()).dwEffects & CFE_BOLD);
  // No messages are pumped after the command, so the button has to be up to date when
  // NotepadCommand returns.
  EXPECT_TRUE(SendMessageA(NotesToolbar(), TB_ISBUTTONCHECKED, 4133, 0));
  ASSERT_EQ(NotepadCommand(4133, 0), 1);
  EXPECT_FALSE(SendMessageA(NotesToolbar(), TB_ISBUTTONCHECKED, 4133, 0));
}

TEST_F(NotesToolbarTest, FullPageHidesTheListAndTheToolbarCanBeHidden) {
  RECT before{};
  // Measured with list and toolbar both showing; the width is compared in full page, and the top
  // once the list is back and only the toolbar is gone.
  GetWindowRect(V().pageWindow, &before);
  SetNotesFullPage(true);
  EXPECT_FALSE(IsWindowVisible(V().list));
  RECT full{};
  GetWindowRect(V().pageWindow, &full);
  EXPECT_GT(full.right - full.left, before.right - before.left);
  SetNotesFullPage(false);
  EXPECT_TRUE(IsWindowVisible(V().list));
  ASSERT_EQ(NotepadCommand(4147, 0), 1);
  EXPECT_FALSE(IsNotesToolbarShown());
  RECT noBar{};
  GetWindowRect(V().pageWindow, &noBar);
  EXPECT_LT(noBar.top, before.top);
  // The choice is kept: the next notes book starts without its toolbar.
  Stop();
  Start();
  EXPECT_FALSE(IsNotesToolbarShown());
  // The kept choice outlives this notebook, so it is put back to shown.
  ShowNotesToolbar(true);
}

TEST_F(NotesToolbarTest, TheFontBoxWritesTheChosenFontToTheSelection) {
  SelectAllOfBody("font box");
  CHARFORMATA before = SelectionFormat(Body());
  // The runner takes the place of the system's font box: it checks what the box is opened with,
  // fills in a choice and returns TRUE as OK does.
  SetFontBoxRunner([&](CHOOSEFONTA& box) {
    // Adding 720, half of 1440, rounds to the nearest pixel: 200 twips give 19920 / 1440, so 13,
    // negated because a negative lfHeight means character height.
    EXPECT_EQ(box.lpLogFont->lfHeight, -(before.yHeight * 96 + 720) / 1440);  // twips to pixels, rounded
    std::strcpy(box.lpLogFont->lfFaceName, "Serif");
    box.lpLogFont->lfWeight = FW_BOLD;
    box.lpLogFont->lfItalic = 1;
    // Tenths of a point: 140 is 14 points, the 280 twips checked below. lfHeight keeps its old
    // value, so the new size has to come from here.
    box.iPointSize = 140;
    box.rgbColors = RGB(0, 0, 128);
    return TRUE;
  });
  ASSERT_EQ(NotepadCommand(4142, 0), 1);
  const CHARFORMATA after = SelectionFormat(Body());
  EXPECT_EQ(after.yHeight, 280);
  EXPECT_STREQ(after.szFaceName, "Serif");
  EXPECT_EQ(after.dwEffects & (CFE_BOLD | CFE_ITALIC), static_cast<DWORD>(CFE_BOLD | CFE_ITALIC));
  EXPECT_EQ(after.crTextColor, RGB(0, 0, 128));
  // Cancel leaves the selection alone.
  SetFontBoxRunner([](CHOOSEFONTA&) { return FALSE; });
  ASSERT_EQ(NotepadCommand(4142, 0), 1);
  EXPECT_EQ(SelectionFormat(Body()).yHeight, 280);
  SetFontBoxRunner(nullptr);
}

TEST_F(NotesToolbarTest, TheNoteFontsBoxSetsTheBodysFontAndKeepsIt) {
  EXPECT_EQ(NoteFontSizeOf("100"), 10);
  EXPECT_EQ(NoteFontSizeOf("5"), 10);
  EXPECT_EQ(NoteFontSizeOf("abc"), 10);
  EXPECT_EQ(NoteFontSizeOf("14"), 14);
  ASSERT_TRUE(EnsureFontLists());
  const std::string face = FontFaces().back().name;
  // The box is modal and holds up this test until it closes, so the timer is set first and fires
  // in the box's own message loop.
  QTimer::singleShot(20, [&] {
    HWND box = GetActiveWindow();
    // The search starts before the first item and wants the whole name, so a longer name that
    // begins alike is not taken.
    const LRESULT at = SendDlgItemMessageA(box, 477, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(face.c_str()));
    SendDlgItemMessageA(box, 477, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SetDlgItemTextA(box, 478, "100");  // out of range: 10
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(ShowNoteFontsDialog(main_), 1);
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  // The body's default format is read here, not the selection's, since the box sets the font of
  // the page as a whole.
  SendMessageA(Body(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  EXPECT_STREQ(cf.szFaceName, face.c_str());
  EXPECT_EQ(cf.yHeight, 200);
  std::string subjectFace, bodyFace;
  int subjectSize = 0, bodySize = 0;
  ReadNoteFontSettings(subjectFace, subjectSize, bodyFace, bodySize);
  EXPECT_EQ(bodyFace, face);
  EXPECT_EQ(bodySize, 10);
}

TEST_F(NotesToolbarTest, TheStatisticsBoxCountsTheBody) {
  SetWindowTextA(Body(), "two words\rmore");
  std::map<int, std::string> shown;
  // Fires while the modal box is open. The texts are copied out before IDCANCEL, because the box's
  // controls are gone once it closes.
  QTimer::singleShot(20, [&] {
    HWND box = GetActiveWindow();
    for (int id = 440; id <= 444; ++id) {
      char text[16] = {};
      GetDlgItemTextA(box, id, text, sizeof text);
      shown[id] = text;
    }
    hv::test::SavePng(hv::test::GrabWindow(box), "statistics.png");
    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_EQ(NotepadCommand(4172, 0), 1);
  EXPECT_EQ(shown[440], "1");  // no printer: one page
  EXPECT_EQ(shown[441], "3");
  // Nine characters before the break and four after it make 13; the break itself is not counted.
  EXPECT_EQ(shown[442], "13");
  // The single carriage return splits the text in two, which gives 2 here and in the next count.
  EXPECT_EQ(shown[443], "2");
  EXPECT_EQ(shown[444], "2");
}

}  // namespace
