// Message boxes: a real modal box on the desktop, or an answer from the test script.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <deque>

#include "platform/win/MenuImpl.h"
#include "platform/win/TestSupport.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// While set, message boxes and pop-up menus are answered without being shown, and beeps are only
// counted.
bool g_testMode = false;
std::deque<int> g_answers;
std::vector<hv::test::MessageBoxCall> g_calls;
// Counts in both modes, and ClearMessageBoxes does not reset it.
int g_beeps = 0;

// The order matters, as DefaultButton picks by position. The list is never empty: an unknown type
// gives a lone OK.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// The default-button bits, shifted down, are a zero-based position: MB_YESNO with MB_DEFBUTTON2
// gives 1, so IDNO. With MB_DEFBUTTON3 the position 2 lies past the two buttons, and the first,
// IDYES, is taken.
int DefaultButton(UINT type) {
  auto buttons = ButtonsOf(type);
  size_t index = (type & MB_DEFMASK) >> 8;
  return buttons[index < buttons.size() ? index : 0];
}

QString ButtonText(int id) {
  switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Cancel");
    case IDABORT: return QStringLiteral("&Abort");
    case IDRETRY: return QStringLiteral("&Retry");
    case IDIGNORE: return QStringLiteral("&Ignore");
    case IDYES: return QStringLiteral("&Yes");
    default: return QStringLiteral("&No");
  }
}

}  // namespace

bool TestModeActive() { return g_testMode; }

namespace test {
void EnableTestMode() { g_testMode = true; }
void DisableTestMode() { g_testMode = false; }
void ScriptMessageBox(int answer) { g_answers.push_back(answer); }
const std::vector<MessageBoxCall>& MessageBoxCalls() { return g_calls; }
void ClearMessageBoxes() {
  g_answers.clear();
  g_calls.clear();
}
int BeepCount() { return g_beeps; }
}  // namespace test

}  // namespace hv

using namespace hv;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  auto buttons = ButtonsOf(type);
  if (g_testMode) {
    int answer = DefaultButton(type);
    if (!g_answers.empty()) {
      answer = g_answers.front();
      g_answers.pop_front();
    }
    // An answer the box does not offer is a fault in the test, reported as the box's own default.
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) answer = DefaultButton(type);
    // The call is recorded with the answer really returned: a scripted IDCANCEL for a plain
    // MB_YESNO box is noted as IDYES.
    g_calls.push_back(test::MessageBoxCall{body, title, type, answer});
    return answer;
  }
  EnsureApplication();
  // Over its owner's top-level window, transient for it and modal for the whole program.
  Window* top = FindWindowObj(TopLevelWindowOf(owner));
  QMessageBox box(top && top->widget ? top->widget.data() : nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowTitle(ToQt(title.c_str()));
  box.setText(ToQt(body.c_str()));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // The buttons are custom ones, so the result is found by the clicked button's pointer and not by
  // exec's return value.
  std::map<QAbstractButton*, int> ids;
  for (int id : buttons) {
    // The role also decides Escape where no escape button is set below: Qt takes the only button
    // with RejectRole, which is No in a Yes/No box.
    QMessageBox::ButtonRole role = (id == IDCANCEL || id == IDNO || id == IDABORT) ? QMessageBox::RejectRole
                                                                                   : QMessageBox::AcceptRole;
    QPushButton* b = box.addButton(ButtonText(id), role);
    ids[b] = id;
    if (id == DefaultButton(type)) box.setDefaultButton(b);
    // Escape answers Cancel where there is one, and OK on a lone OK box.
    if (id == IDCANCEL || (buttons.size() == 1)) box.setEscapeButton(b);
  }
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  Window* ow = FindWindowObj(owner);
  // Remembers whether this call disables the owner, so that a window which was already disabled
  // stays so afterwards.
  bool disabledOwner = ow && !(ow->style & WS_DISABLED) && !(ow->style & WS_CHILD);
  if (disabledOwner) EnableWindow(owner, FALSE);
  box.exec();
  // The owner may have been destroyed while the box was open.
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  auto it = ids.find(box.clickedButton());
  // A box closed without a known button answers Cancel if it offers that, otherwise its default.
  return it != ids.end() ? it->second : (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end() ? IDCANCEL : DefaultButton(type));
}

BOOL MessageBeep(UINT) {
  ++g_beeps;
  if (!g_testMode && QApplication::instance()) QApplication::beep();
  return TRUE;
}

// The result tells whether the window is the active one now; the alert does not affect it, and
// test mode leaves the alert out.
BOOL FlashWindow(HWND hwnd, BOOL) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return FALSE;
  if (w->widget && !g_testMode) QApplication::alert(w->widget);
  return hwnd == GetActiveWindow();
}
