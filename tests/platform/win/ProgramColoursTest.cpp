// The program's windows keep one colour scheme on any desktop: a dark desktop palette does not
// turn the Qt widgets dark on the program's light dialog faces.
#include <QApplication>
#include <QPalette>

#include "DlgSupport.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace {

QPalette DarkDesktop() {
  QPalette dark(QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  dark.setColor(QPalette::ButtonText, Qt::white);
  return dark;
}

// The share of the picture's pixels that are dark (text, frames and dark surfaces).
double DarkShare(const QImage& image) {
  long dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += image.pixelColor(x, y).lightness() < 96;
  return double(dark) / std::max<long>(1, long(image.width()) * image.height());
}

TEST_F(DlgTest, ADarkDesktopLeavesTheDialogsButtonsAndRadioButtonsInTheProgramsLightScheme) {
  const QPalette saved = QApplication::palette();
  double share[2] = {};
  bool darkText = false;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass) QApplication::setPalette(DarkDesktop());  // as the desktop's dark scheme arrives
    HWND d = CreateDialogParamA(res_, MAKEINTRESOURCEA(1038), nullptr, DlgTest::RecordingProc, 0);  // Sort
    ASSERT_TRUE(d);
    CheckRadioButton(d, 157, 158, 157);
    ShowWindow(d, SW_SHOW);
    hv::test::PumpUntilIdle();
    const QImage picture = hv::test::GrabWindow(d);
    SavePicture(picture, pass ? "colours-dark-desktop.png" : "colours-light-desktop.png");
    share[pass] = DarkShare(picture);
    if (pass) darkText = QApplication::palette().color(QPalette::ButtonText).lightness() < 96;
    DestroyWindow(d);
    hv::test::PumpUntilIdle();
  }
  QApplication::setPalette(saved);
  EXPECT_TRUE(darkText) << "buttons keep dark text on light faces";
  EXPECT_LT(share[1], share[0] * 1.25 + 0.005) << "no dark surfaces: " << share[1] << " against " << share[0];
}

}  // namespace
