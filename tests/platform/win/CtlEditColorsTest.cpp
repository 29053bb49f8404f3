// An edit control takes the colours its parent answers to WM_CTLCOLOREDIT: the text colour and
// a solid or hatched background, for a multi-line edit (which paints in a scroll area) as well.
#include "tests/platform/win/WinTestFixture.h"

#include "platform/win/Controls.h"

namespace {

// The brush ColouringParent answers with. While it is null the parent leaves WM_CTLCOLOREDIT to
// DefWindowProcA, so the colouring starts only once the test has stored its hatch here.
HBRUSH g_answer = nullptr;

LRESULT CALLBACK ColouringParent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_CTLCOLOREDIT && g_answer) {
    // The two colours travel by different ways: the text colour is set on the edit's device
    // context, which arrives in wParam, and the background goes back as the returned brush.
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 0, 0));
    return reinterpret_cast<LRESULT>(g_answer);
  }
  return DefWindowProcA(w, m, wp, lp);
}

class WinEditColors : public WinTest {
 protected:
  // The test has deleted the hatch by now, so the pointer is cleared before the base teardown; a
  // late WM_CTLCOLOREDIT then can't be answered with a dead brush.
  void TearDown() override {
    g_answer = nullptr;
    WinTest::TearDown();
  }
};

TEST_F(WinEditColors, SingleAndMultiLineEditsShowTheParentsTextColourAndHatch) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ColouringParent;
  wc.lpszClassName = "EditColorsParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, "EditColorsParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  created_.push_back(parent);
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 160));
  g_answer = hatch;
  for (const DWORD style : {DWORD{0}, DWORD{ES_MULTILINE | ES_AUTOHSCROLL}}) {
    SCOPED_TRACE(style);
    HWND edit = CreateWindowExA(0, "Edit", "MMMM", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 40, parent, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    const QImage image = hv::test::GrabWindow(edit);
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 150 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        // Only the right half counts as hatch, beyond the short text at the left. The hatch colour
        // (0, 0, 160) passes; white fails on its red part.
        blue += x > image.width() / 2 && c.blue() > 120 && c.red() < 90 ? 1 : 0;
      }
    EXPECT_GT(red, 10) << "the text in the parent's colour";
    EXPECT_GT(blue, 10) << "the hatch behind it";
    DestroyWindow(edit);
  }
  DeleteObject(hatch);
}

}  // namespace
