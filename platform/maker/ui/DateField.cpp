// The date field and the pane date picker over QDateEdit with its floating month. The value is
// a TimeValue; stepping moves whole days (and months with Page Up and Page Down) through the
// time library, keeping the time of day.
#include <QCalendarWidget>
#include <QChildEvent>
#include <QDateEdit>
#include <algorithm>
#include <climits>
#include <ctime>

#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/maker/ui/FieldSections.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

class DateControl;

class DateEdit : public QDateEdit {
 public:
  explicit DateEdit(DateControl* owner) : owner_(owner) {}
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
  void childEvent(QChildEvent* e) override;

 private:
  DateControl* owner_;
};

class DateControl : public Control {
 public:
  DateControl(HWND hwnd, bool picker) : Control(hwnd), picker_(picker) {}

  void Create(const CREATESTRUCTA&) override {
    edit_ = new DateEdit(this);
    edit_->setCalendarPopup(true);
    edit_->setFrame(false);
    edit_->setDateRange(QDate(1970, 1, 1), QDate(2037, 12, 31));
    SelectSectionOnClick(edit_);
    Reformat();
    value_ = static_cast<TimeValue>(std::time(nullptr));
    Show();
    QObject::connect(edit_, &QDateEdit::dateChanged, edit_, [this](const QDate& d) {
      if (!quiet_) TakeDate(d, DCN_PICKERSTEPPED);
    });
    Attach(edit_);
  }

  // The floating month is made when it first opens (making one for every field at start-up
  // costs more than the rest of the field); its clicks are taken from then on.
  void TakeMonthClicks(QObject* child) {
    if (monthConnected_ || !child->isWidgetType() || !child->findChild<QCalendarWidget*>()) return;
    monthConnected_ = true;
    QObject::connect(edit_->calendarWidget(), &QCalendarWidget::clicked, edit_, [this](const QDate& d) {
      if (!quiet_) TakeDate(d, DCN_PICKERCHOSEN);
    });
  }

  UINT ColorMessage() const override { return WM_CTLCOLOREDIT; }

  // Moves by days (or months), as the arrows and Page keys do.
  void Step(int steps) {
    TimeFields f = *ZnLocalTime(&value_);
    if (std::abs(steps) >= 10) f.tm_mon += steps > 0 ? 1 : -1;
    else f.tm_mday += steps;
    f.tm_isdst = -1;
    SetByUser(ZnMakeTime(&f), DCN_PICKERSTEPPED);
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case DCM_GETVALUE:
        return value_;
      case DCM_SETVALUE:
        value_ = Clamp(static_cast<TimeValue>(lp));
        Show();
        return TRUE;
      case DCM_SETMIN:
        min_ = static_cast<TimeValue>(lp);
        value_ = Clamp(value_);
        Show();
        return TRUE;
      case DCM_SETMAX:
        max_ = static_cast<TimeValue>(lp);
        value_ = Clamp(value_);
        Show();
        return TRUE;
      case WM_WININICHANGE:
        Reformat();
        Show();
        return 0;
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  TimeValue Clamp(TimeValue v) const { return std::clamp(v, min_, std::max(min_, max_)); }

  void Reformat() { edit_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat)); }

  void Show() {
    TimeFields f = *ZnLocalTime(&value_);
    quiet_ = true;
    edit_->setDate(QDate(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday));
    quiet_ = false;
  }

  void TakeDate(const QDate& d, WORD pickerCode) {
    TimeFields f = *ZnLocalTime(&value_);
    f.tm_year = d.year() - 1900;
    f.tm_mon = d.month() - 1;
    f.tm_mday = d.day();
    f.tm_isdst = -1;
    SetByUser(ZnMakeTime(&f), pickerCode);
  }

  void SetByUser(TimeValue v, WORD pickerCode) {
    v = Clamp(v);
    bool changed = v != value_;
    value_ = v;
    Show();
    if (changed) NotifyCommand(picker_ ? pickerCode : WORD{DCN_CHANGED});
  }

  DateEdit* edit_ = nullptr;
  bool picker_;
  bool quiet_ = false;
  bool monthConnected_ = false;
  TimeValue value_ = 0;
  TimeValue min_ = 0;
  TimeValue max_ = INT_MAX;
};

void DateEdit::stepBy(int steps) { owner_->Step(steps); }

// The month pop-up is a child of the edit; its polish comes before it is first shown.
void DateEdit::childEvent(QChildEvent* e) {
  QDateEdit::childEvent(e);
  if (e->type() == QEvent::ChildPolished) owner_->TakeMonthClicks(e->child());
}

class DateFieldCtl : public DateControl {
 public:
  explicit DateFieldCtl(HWND h) : DateControl(h, false) {}
};
class DatePickerCtl : public DateControl {
 public:
  explicit DatePickerCtl(HWND h) : DateControl(h, true) {}
};

}  // namespace

LRESULT DateFieldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<DateFieldCtl>(hwnd, msg, wp, lp); }
LRESULT DatePickerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<DatePickerCtl>(hwnd, msg, wp, lp); }

}  // namespace hv
