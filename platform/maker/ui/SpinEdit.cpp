// The number field over QDoubleSpinBox: values, limits and decimals as the program's doubles.
#include <QDoubleSpinBox>
#include <cmath>

#include "platform/maker/ui/DateControls.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

// Values and limits arrive as pointers to double in lParam, the decimals as a plain integer. The
// handlers that set them hold a Quiet, so the parent gets no DCN_CHANGED for its own calls.
class SpinEditCtl : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA&) override {
    spin_ = new QDoubleSpinBox;
    spin_->setFrame(false);
    spin_->setDecimals(0);
    spin_->setRange(-1e9, 1e9);
    // Qt also emits this when code sets the value or a new limit or precision alters it, hence the
    // test of quiet_.
    QObject::connect(spin_, &QDoubleSpinBox::valueChanged, spin_, [this] {
      if (!quiet_) NotifyCommand(DCN_CHANGED);
    });
    Attach(spin_);
  }

  UINT ColorMessage() const override { return WM_CTLCOLOREDIT; }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    auto* d = reinterpret_cast<double*>(lp);
    switch (msg) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case DCM_GETVALUE:
        if (!d) return FALSE;
        *d = spin_->value();
        return TRUE;
      case DCM_SETVALUE: {
        if (!d || !std::isfinite(*d)) return FALSE;
        Quiet q(this);
        spin_->setValue(*d);
        return TRUE;
      }
      case DCM_SETMIN: {
        if (!d || !std::isfinite(*d)) return FALSE;
        Quiet q(this);
        // A minimum above the current value moves the value up to it, which would notify without
        // the Quiet.
        spin_->setMinimum(*d);
        return TRUE;
      }
      case DCM_SETMAX: {
        if (!d || !std::isfinite(*d)) return FALSE;
        Quiet q(this);
        spin_->setMaximum(*d);
        return TRUE;
      }
      case DCM_SETDECIMALS: {
        Quiet q(this);
        spin_->setDecimals(static_cast<int>(std::clamp<LPARAM>(lp, 0, 6)));
        // The step follows the decimals down to hundredths: 0 gives 1, 1 gives 0.1, and 2 or more
        // give 0.01.
        spin_->setSingleStep(lp > 0 ? std::pow(10.0, -static_cast<double>(std::min<LPARAM>(lp, 2))) : 1.0);
        return TRUE;
      }
      case WM_WININICHANGE:
        spin_->setLocale(QLocale());
        return 0;
      case WM_SETTEXT: {
        DefWindowProcA(hwnd(), msg, wp, lp);
        Quiet q(this);
        // Text that is not a number sets 0, brought within the limits.
        spin_->setValue(QString::fromUtf8(reinterpret_cast<LPCSTR>(lp)).toDouble());
        return TRUE;
      }
      case WM_GETTEXT:
        return CopyOut(FromQt(spin_->text()), reinterpret_cast<LPSTR>(lp), static_cast<int>(wp));
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(FromQt(spin_->text()).size());
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  // Mutes notifications for a scope. The end clears the flag instead of restoring it, so these
  // must not be nested.
  struct Quiet {
    explicit Quiet(SpinEditCtl* s) : s_(s) { s->quiet_ = true; }
    ~Quiet() { s_->quiet_ = false; }
    SpinEditCtl* s_;
  };
  QDoubleSpinBox* spin_ = nullptr;
  bool quiet_ = false;
};

}  // namespace

LRESULT SpinEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<SpinEditCtl>(hwnd, msg, wp, lp); }

}  // namespace hv
