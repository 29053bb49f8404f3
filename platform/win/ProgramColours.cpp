/*
 * Replaces a dark application palette with one built from the GetSysColor scheme, and does so
 * again when the palette changes. A filter object on the application catches the change event and
 * runs the same check as at installation. Light palettes are left as they are.
 */
#include "platform/win/ProgramColours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

#include "platform/win/ControlImpl.h"
#include "platform/win/Windows.h"

namespace hv {
namespace {

// Dark means that the window background is darker than its text, so no fixed threshold is needed.
bool IsDark(const QPalette& p) { return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness(); }

QPalette SchemePalette() {
  const auto c = [](int index) { return QColorFrom(GetSysColor(index)); };
  QPalette p(c(COLOR_BTNFACE));
  const std::pair<QPalette::ColorRole, int> roles[] = {
      {QPalette::Window, COLOR_BTNFACE},       {QPalette::WindowText, COLOR_BTNTEXT},
      {QPalette::Base, COLOR_WINDOW},          {QPalette::AlternateBase, COLOR_3DLIGHT},
      {QPalette::Text, COLOR_WINDOWTEXT},      {QPalette::Button, COLOR_BTNFACE},
      {QPalette::ButtonText, COLOR_BTNTEXT},   {QPalette::Light, COLOR_3DHILIGHT},
      {QPalette::Midlight, COLOR_3DLIGHT},     {QPalette::Mid, COLOR_BTNSHADOW},
      {QPalette::Dark, COLOR_3DSHADOW},        {QPalette::Shadow, COLOR_3DDKSHADOW},
      {QPalette::Highlight, COLOR_HIGHLIGHT},  {QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT},
      {QPalette::ToolTipBase, COLOR_INFOBK},   {QPalette::ToolTipText, COLOR_INFOTEXT},
      {QPalette::PlaceholderText, COLOR_GRAYTEXT}, {QPalette::Link, COLOR_HOTLIGHT},
      {QPalette::BrightText, COLOR_HIGHLIGHTTEXT},
  };
  for (const auto& [role, index] : roles) p.setColor(role, c(index));
  // Set after the general roles, which cover every colour group, or they would overwrite the grey.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, c(COLOR_GRAYTEXT));
  return p;
}

class PaletteWatch : public QObject {
 public:
  using QObject::QObject;

  void Apply() {
    // Setting the palette raises the event that eventFilter waits for; the flag stops that from
    // starting a second replacement inside the first.
    if (applying_ || !IsDark(QApplication::palette())) return;
    applying_ = true;
    QApplication::setPalette(SchemePalette());
    applying_ = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == qApp && e->type() == QEvent::ApplicationPaletteChange) Apply();
    // The event is only observed, so the application still handles it.
    return false;
  }

 private:
  bool applying_ = false;
};

}  // namespace

void KeepProgramColours() {
  static PaletteWatch* watch = nullptr;
  // Without an application nothing is installed and a later call can still succeed; once
  // installed, further calls do nothing.
  if (watch || !qApp) return;
  watch = new PaletteWatch(qApp);  // owned by the application
  qApp->installEventFilter(watch);
  // The filter sees only later changes, so the current palette is checked here.
  watch->Apply();
}

}  // namespace hv
