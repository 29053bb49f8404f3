// The time field and the lead-time field over QTimeEdit: hour and minute parts that can be
// empty, with a minute step (15 makes the minutes move in quarter hours).
#include <QTimeEdit>
#include <algorithm>

#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/maker/ui/FieldSections.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

class TimeControl;

// Sends Qt's stepping to the owner, which knows the minute step and the empty state.
class TimeEdit : public QTimeEdit {
 public:
  explicit TimeEdit(TimeControl* owner) : owner_(owner) {}
  void stepBy(int steps) override;

 protected:
  // Both directions stay enabled so that stepping can wrap past midnight.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  TimeControl* owner_;
};

// hour_, minute_ and empty_ hold the value; the Qt widget only displays it, and Show copies it
// there.
class TimeControl : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA&) override {
    edit_ = new TimeEdit(this);
    edit_->setFrame(false);
    edit_->setDisplayFormat(QStringLiteral("HH:mm"));
    edit_->setWrapping(true);
    SelectSectionOnClick(edit_);
    Show();
    QObject::connect(edit_, &QTimeEdit::timeChanged, edit_, [this](const QTime& t) {
      if (quiet_) return;
      empty_ = false;
      Set(t.hour(), t.minute(), true);
    });
    Attach(edit_);
  }

  UINT ColorMessage() const override { return WM_CTLCOLOREDIT; }

  // The arrows move the part under the caret: hours by one, minutes by the step.
  void Step(int steps) {
    int h = empty_ ? 0 : hour_, m = empty_ ? 0 : minute_;
    if (edit_->currentSection() == QDateTimeEdit::HourSection) {
      // The second modulo is for negative results: hour 0 down one gives -1, then 23.
      h = ((h + steps) % 24 + 24) % 24;
    } else {
      int total = h * 60 + m;
      // Moves to multiples of the step, rounding towards the start first. With step 15, 10:07 goes
      // up to 10:15 and down to 10:00.
      total = steps > 0 ? (total / step_ + steps) * step_ : ((total + step_ - 1) / step_ + steps) * step_;
      total = ((total % 1440) + 1440) % 1440;
      h = total / 60;
      m = total % 60;
    }
    empty_ = false;
    Set(h, m, true);
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case DCM_GETVALUE:
        // -1 tells an empty field from midnight, which is 0.
        if (empty_) return -1;
        return wp == DCP_HOUR ? hour_ : wp == DCP_MINUTE ? minute_ : hour_ * 60 + minute_;
      case DCM_SETVALUE:
        if (static_cast<INT_PTR>(lp) == -1 && wp != DCP_DATE) {
          empty_ = true;
          Show();
          return TRUE;
        }
        if (wp == DCP_HOUR) {
          // An emptied field keeps its old numbers, so the part not being set starts from 0.
          if (empty_) minute_ = 0;
          empty_ = false;
          Set(std::clamp(static_cast<int>(lp), 0, 23), minute_, false);
        } else if (wp == DCP_MINUTE) {
          if (empty_) hour_ = 0;
          empty_ = false;
          Set(hour_, std::clamp(static_cast<int>(lp), 0, 59), false);
        } else {
          // Takes an instant and keeps its local hour and minute, whereas DCM_GETVALUE returns
          // minutes since midnight.
          TimeValue v = static_cast<TimeValue>(lp);
          const TimeFields f = *ZnLocalTime(&v);
          empty_ = false;
          Set(f.tm_hour, f.tm_min, false);
        }
        return TRUE;
      case DCM_SETSTEP:
        // Steps outside 1 to 60 are ignored, so Step never divides by zero.
        if (wp == DCP_MINUTE && lp > 0 && lp <= 60) step_ = static_cast<int>(lp);
        return TRUE;
      case DCM_SETMIN: case DCM_SETMAX:
        return TRUE;
      case WM_WININICHANGE:
        Show();
        return 0;
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  void Set(int h, int m, bool byUser) {
    // Callers have already cleared empty_, so wasEmpty_ makes going from empty to 00:00 count as a
    // change. It must be read before Show overwrites it.
    bool changed = h != hour_ || m != minute_ || wasEmpty_;
    hour_ = h;
    minute_ = m;
    Show();
    if (byUser && changed) NotifyCommand(DCN_CHANGED);
  }

  // Qt shows the special text only at the minimum time, so an empty field is set to that time with
  // a blank as its text. A real 00:00 clears the text and shows digits. quiet_ keeps setTime from
  // coming back as a user edit.
  void Show() {
    quiet_ = true;
    wasEmpty_ = empty_;
    edit_->setSpecialValueText(empty_ ? QStringLiteral(" ") : QString());
    edit_->setTime(empty_ ? edit_->minimumTime() : QTime(hour_, minute_));
    quiet_ = false;
  }

  TimeEdit* edit_ = nullptr;
  bool quiet_ = false;
  bool empty_ = true;
  bool wasEmpty_ = true;
  int hour_ = 0, minute_ = 0;
  int step_ = 1;
};

void TimeEdit::stepBy(int steps) { owner_->Step(steps); }

}  // namespace

LRESULT TimeFieldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<TimeControl>(hwnd, msg, wp, lp); }

}  // namespace hv
