// Menus, accelerators, bitmaps, icons and cursors from the resource library, and a sample
// window drawn with text, shapes and a bitmap, saved as a PNG for a person to look at.
#include <QMenu>
#include <QMenuBar>

#include "WinTestFixture.h"
#include "platform/sys/Modules.h"

namespace {

// The fixture loads the resource library for each test and frees it afterwards, so every handle
// the tests ask for comes from resources_. The menu and accelerator tests query the loaded tables
// directly. The drawing test passes the module to its window through GWLP_USERDATA; SampleProc
// reads it back while painting, and the test then samples pixels of the grabbed picture. The
// coordinates and colours in SampleProc and those sampled in that test therefore have to change
// together.
class ResourceWindowTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
    resources_ = LoadLibraryA("uitext.dll");
    // A fatal failure here skips the test body but still runs TearDown, which is why that checks
    // for null.
    ASSERT_NE(resources_, nullptr) << "the packed resource library is missing from " << HALVERN_BIN_DIR;
  }
  void TearDown() override {
    if (resources_) FreeLibrary(resources_);
    WinTest::TearDown();
  }
  HINSTANCE resources_ = nullptr;
};

TEST_F(ResourceWindowTest, MenuFromResourcesKeepsStructureAndStates) {
  HMENU bar = LoadMenuA(resources_, MAKEINTRESOURCEA(60000));
  ASSERT_TRUE(bar);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  char text[64];
  // Lookup by command searches the pop-ups too, so an item of the first pop-up is found from the
  // bar.
  GetMenuStringA(bar, 60010, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Open...\tCtrl+O");
  EXPECT_TRUE(GetMenuState(bar, 60011, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(bar, 60012, MF_BYCOMMAND) & MF_CHECKED);  // inside the nested pop-up
  EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
  MENUITEMINFOA help{};
  help.cbSize = sizeof help;
  help.fMask = MIIM_FTYPE | MIIM_SUBMENU;
  // TRUE makes the 1 a position, the second entry of the bar, and not a command id.
  ASSERT_TRUE(GetMenuItemInfoA(bar, 1, TRUE, &help));
  EXPECT_TRUE(help.fType & MFT_RIGHTJUSTIFY);
  EXPECT_EQ(help.hSubMenu, GetSubMenu(bar, 1));
  EXPECT_EQ(LoadMenuA(resources_, MAKEINTRESOURCEA(60099)), nullptr);
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(60000)), nullptr);
  DestroyMenu(bar);
}

TEST_F(ResourceWindowTest, AcceleratorsFromResourcesTranslate) {
  HACCEL accel = LoadAcceleratorsA(resources_, MAKEINTRESOURCEA(60000));
  ASSERT_TRUE(accel);
  ACCEL entries[8];
  // Room for eight entries lets a table longer than four show up as a wrong count instead of being
  // cut to fit.
  ASSERT_EQ(CopyAcceleratorTableA(accel, entries, 8), 4);
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(entries[0].key, 'O');
  HWND h = MakeLoggedWindow();
  BYTE keys[256] = {};
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  MSG msg{h, WM_KEYDOWN, 'O', 0, 0, {}, 0};
  // Drops the messages of the window's creation, so the last entry can only come from the
  // translation.
  log.clear();
  EXPECT_TRUE(TranslateAcceleratorA(h, accel, &msg));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().msg, static_cast<UINT>(WM_COMMAND));
  // The high word is 1 for a command from an accelerator, so the whole value would be 65536 +
  // 60010 = 125546; only the low word is the id.
  EXPECT_EQ(LOWORD(log.back().wp), 60010);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_FALSE(TranslateAcceleratorA(h, accel, &msg));
  DestroyAcceleratorTable(accel);
}

LRESULT SampleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HFONT title = CreateFontA(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, title);
    // Also affects the hatch brush below: the gaps between its lines stay unpainted.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    TextOutA(dc, 10, 8, "Halvern sample window", 21);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT textBox{10, 34, 200, 90};
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, "Text, shapes and a bitmap from the resource library, drawn with GDI.", -1, &textBox, DT_WORDBREAK);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 220, 0));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
    SelectObject(dc, yellow);
    SelectObject(dc, pen);
    Ellipse(dc, 220, 20, 300, 80);
    // Selecting stock objects here and for the triangle's brush takes the created pen and brushes
    // out of the DC, so they can be deleted at the end.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    SelectObject(dc, hatch);
    RoundRect(dc, 10, 100, 120, 160, 16, 16);
    POINT tri[] = {{140, 160}, {180, 100}, {220, 160}};
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    Polygon(dc, tri, 3);
    RECT edge{310, 10, 370, 60};
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    auto* inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    HBITMAP bmp = LoadBitmapA(inst, MAKEINTRESOURCEA(60000));
    if (bmp) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, bmp);
      StretchBlt(dc, 240, 100, 64, 48, mem, 0, 0, 4, 3, SRCCOPY);
      // The bitmap has to leave the memory DC before either is deleted.
      SelectObject(mem, old);
      DeleteDC(mem);
      DeleteObject(bmp);
    }
    // Icons from LoadIconA are shared, so this one is not destroyed.
    if (HICON icon = LoadIconA(inst, MAKEINTRESOURCEA(60000))) DrawIcon(dc, 320, 110, icon);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(title), static_cast<HGDIOBJ>(yellow), static_cast<HGDIOBJ>(pen),
                      static_cast<HGDIOBJ>(hatch)}) {
      DeleteObject(o);
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(ResourceWindowTest, SampleWindowIsDrawnAndSavedAsPng) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SampleProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "HvSampleWindow";
  wc.hInstance = resources_;
  // Static, so a repeated run in the same process does not register the name again and get 0.
  static ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  HMENU menu = LoadMenuA(resources_, MAKEINTRESOURCEA(60000));
  HWND h = CreateWindowExA(0, "HvSampleWindow", "Sample", WS_OVERLAPPEDWINDOW, 0, 0, 390, 200, nullptr, menu,
                           resources_, nullptr);
  ASSERT_TRUE(h);
  created_.push_back(h);
  // Set before the window is shown, so that the first paint finds the module for its bitmap and
  // icon.
  SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(resources_));
  ShowWindow(h, SW_SHOWNORMAL);
  UpdateWindow(h);
  hv::test::PumpUntilIdle();
  QImage client = hv::test::GrabClient(h);
  QImage shown = hv::test::GrabWindow(h);
  std::string path = hv::test::SavePng(shown, "win-sample-window.png");
  EXPECT_FALSE(path.empty());
  hv::test::SavePng(client, "win-sample-client.png");
  // The bitmap, stretched: each source pixel became a 16x16 block of its colour.
  HBITMAP bmp = LoadBitmapA(resources_, MAKEINTRESOURCEA(60000));
  ASSERT_TRUE(bmp);
  QImage source = hv::test::BitmapImage(bmp);
  EXPECT_EQ(source.size(), QSize(4, 3));
  for (int y = 0; y < 3; ++y) {
    // Samples the middle of each block, away from its edges: source pixel (1, 2) is read at 240 +
    // 16 + 8 = 264, 100 + 32 + 8 = 140.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(client.pixel(240 + x * 16 + 8, 100 + y * 16 + 8), source.pixel(x, y));
  }
  DeleteObject(bmp);
  EXPECT_EQ(client.pixel(260, 50), qRgb(255, 220, 0));  // inside the ellipse
  EXPECT_EQ(client.pixel(180, 150), qRgb(192, 192, 192));  // inside the triangle
  int titleInk = 0;
  for (int x = 10; x < 200; ++x) {
    // Counts every pixel that is not pure white, smoothed glyph edges included, within the title's
    // area.
    for (int y = 8; y < 30; ++y) titleInk += client.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_GT(titleInk, 100);
  // The window on screen is the menu bar above the client drawing.
  QMenuBar* bar = hv::test::MenuBarOf(h);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(shown.height(), client.height() + bar->height());
  // The ellipse's centre again, moved down by the menu bar's height.
  EXPECT_EQ(shown.pixel(260, 50 + bar->height()), qRgb(255, 220, 0));
  HCURSOR cursor = LoadCursorA(resources_, MAKEINTRESOURCEA(60000));
  EXPECT_TRUE(cursor);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), wc.hCursor);  // shared standard cursors
}

}  // namespace
