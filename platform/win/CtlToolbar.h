// The toolbar control's state, shared by the control and its customisation dialog.
#pragma once

#include <QIcon>
#include <QImage>
#include <vector>

#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"

// Holds the toolbar as a list of TBBUTTON entries plus the Qt bar drawn from them; the
// customisation dialog edits the same list and reports through the same Notify.
class QAction;
class QToolBar;

namespace hv {

class Toolbar : public Control {
 public:
  using Control::Control;
  void Create(const CREATESTRUCTA& cs) override;
  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override;
  UINT ColorMessage() const override { return 0; }

  std::string TipFor(int id);
  LRESULT Notify(UINT code, NMTOOLBARA* nm);
  // This is the live list: after changing it, call Rebuild, or actions_ no longer matches.
  std::vector<TBBUTTON>& buttons() { return buttons_; }
  void Rebuild();

 private:
  QIcon IconFor(int index) const;
  void ShowState(int i);
  int IndexOf(int id) const;
  void Clicked(int id);
  bool Insert(int at, const TBBUTTON& b);
  bool SetStateBit(int id, BYTE bit, bool on);
  bool Save(const TBSAVEPARAMSA& sp);
  bool Restore(const TBSAVEPARAMSA& sp);

  QToolBar* bar_ = nullptr;
  QObject* tipFilter_ = nullptr;
  std::vector<TBBUTTON> buttons_;
  // One per entry of buttons_, separators included, at the same index.
  std::vector<QAction*> actions_;
  QImage strip_;
  QSize bitmapSize_{16, 15};
  // Null means that notifications go to the parent.
  HWND notify_ = nullptr;
  HIMAGELIST images_ = nullptr, hotImages_ = nullptr, disabledImages_ = nullptr;
};

// The customisation dialog of TB_CUSTOMIZE.
void RunToolbarCustomize(Toolbar* tb);

}  // namespace hv
