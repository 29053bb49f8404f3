#include "calendar/InformationBox.h"

#include <utility>

#include "calendar/CalendarState.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"

namespace cal {
namespace {

InformationBoxRunner& Runner() {
  static InformationBoxRunner runner;
  return runner;
}

}  // namespace

void SetInformationBoxRunner(InformationBoxRunner runner) { Runner() = std::move(runner); }

void RunAfterPaint(HWND owner) {
  CalendarState& c = Cal();
  if (c.afterPaintBusy) return;
  c.afterPaintBusy = true;
  frame::FrameState& f = frame::Frame();
  if (!c.shownOnce && f.localCityNotice) {
    // Cleared first: the box is modal, and the paints under it post this step again.
    f.localCityNotice = false;
    if (Runner())
      Runner()(owner);
    else
      frame::ShowLocalCityNotice(owner);
  }
  c.shownOnce = true;
  c.afterPaintBusy = false;
}

}  // namespace cal
