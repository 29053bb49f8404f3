/*
 * Checks the card dialog helpers, message boxes and clipboard functions through window handles and
 * Win32 messages. The fixture redirects the home and XDG directories to a temporary directory,
 * initialises the window layer and creates a parent dialog, to which tests add child controls by
 * id. Helpers act on that dialog, and the tests read the result back from the controls, from the
 * beep counter or from the recorded message boxes. Answers to message boxes are scripted before
 * the call that shows the box.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardClipboard.h"
#include "cardfile/ui/CardDialogHelpers.h"
#include "cardfile/ui/CardMessageBoxes.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

using namespace card;

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class CardUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // The variables are set before Init, so whatever reads them from then on sees the temporary
    // directories.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      std::string dir = home_.path().toStdString() + "/" + var;
      QDir().mkpath(QString::fromStdString(dir));
      // Owner-only access matters for XDG_RUNTIME_DIR, which the XDG rules require to be mode
      // 0700.
      QFile::setPermissions(QString::fromStdString(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      setenv(var, dir.c_str(), 1);
    }
    hv::test::Init();
    hv::test::ClearMessageBoxes();
    // SetUp runs for each test, but a window class lasts for the process; registering the same
    // name again would return 0 and trip the assertion.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = PlainProc;
      wc.lpszClassName = "HvCardUiTestDialog";
      ASSERT_NE(RegisterClassA(&wc), 0);
      registered = true;
    }
    dialog_ = CreateWindowExA(0, "HvCardUiTestDialog", "Dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    ResetServices();
    // TearDown also runs when an assertion stops SetUp early, so dialog_ may still be null here.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    hv::test::PumpUntilIdle();
  }
  HWND Child(const char* cls, int id, DWORD style = 0) {
    // For a WS_CHILD window the menu argument carries the control id, which the dialog item calls
    // look up. Children are destroyed along with dialog_.
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 80, dialog_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  std::vector<std::string> Items(int id) {
    std::vector<std::string> out;
    auto n = SendDlgItemMessageA(dialog_, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes; that NUL lands on the
      // string's own terminator, so no extra byte is needed.
      std::string s(static_cast<std::size_t>(SendDlgItemMessageA(dialog_, id, LB_GETTEXTLEN, i, 0)), '\0');
      SendDlgItemMessageA(dialog_, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
      out.push_back(s);
    }
    return out;
  }
  QTemporaryDir home_;
  HWND dialog_ = nullptr;
};

}  // namespace

TEST_F(CardUiTest, MoveListBoxItemMovesOnePlaceOrBeeps) {
  const std::string longName(300, 'x');
  // Each row starts from a, b, longName. Selecting 1 and moving up swaps b with a, and the
  // selection follows to 0. A move past either end, or with nothing selected, changes nothing,
  // returns 0 and beeps once.
  struct Case {
    int selected;
    bool up;
    int result;
    std::vector<std::string> items;
    int selectedAfter;
  } cases[] = {
      {1, true, 1, {"b", "a", longName}, 0},
      {1, false, 1, {"a", longName, "b"}, 2},
      {2, true, 1, {"a", longName, "b"}, 1},  // a long text moves whole
      {0, true, 0, {"a", "b", longName}, 0},
      {2, false, 0, {"a", "b", longName}, 2},
      {-1, true, 0, {"a", "b", longName}, -1},
  };
  const int listId = 312;
  for (const Case& c : cases) {
    HWND list = Child("LISTBOX", listId, LBS_NOTIFY);
    ASSERT_NE(list, nullptr);
    for (const std::string& s : {std::string("a"), std::string("b"), longName})
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // An index of -1 clears the selection, and LB_GETCURSEL then reports -1 as well.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    // The counter is compared by difference, as earlier rows have already added beeps.
    const int beeps = hv::test::BeepCount();
    EXPECT_EQ(MoveListBoxItem(dialog_, listId, c.up), c.result) << c.selected << c.up;
    EXPECT_EQ(Items(listId), c.items) << c.selected << c.up;
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selectedAfter);
    EXPECT_EQ(hv::test::BeepCount() - beeps, c.result ? 0 : 1);
    // The next row reuses id 312, so the old list must go or the lookup by id could find it first.
    DestroyWindow(list);
  }
}

TEST_F(CardUiTest, ButtonFollowsTheEditOnItsNotificationOnly) {
  HWND edit = Child("EDIT", 20);
  HWND button = Child("BUTTON", 1);
  // Starting enabled makes the first check prove that the helper disabled the button.
  EnableWindow(button, TRUE);
  // The last argument is packed like the wParam of WM_COMMAND: control id in the low word,
  // notification code in the high word. PlainProc ignores notifications, so the test calls the
  // helper by hand.
  EXPECT_EQ(EnableIfEditNotEmpty(dialog_, EN_CHANGE, 20, 1, MAKEWPARAM(20, EN_CHANGE)), 1);
  EXPECT_FALSE(IsWindowEnabled(button));
  SetWindowTextA(edit, "Smith");
  // The edit now holds text, yet the button stays disabled until EN_CHANGE is passed.
  EnableIfEditNotEmpty(dialog_, EN_CHANGE, 20, 1, MAKEWPARAM(20, EN_SETFOCUS));  // another notification
  EXPECT_FALSE(IsWindowEnabled(button));
  EnableIfEditNotEmpty(dialog_, EN_CHANGE, 20, 1, MAKEWPARAM(20, EN_CHANGE));
  EXPECT_TRUE(IsWindowEnabled(button));
}

TEST_F(CardUiTest, CollapseEditSelectionKeepsTheCaretAtItsStart) {
  HWND edit = Child("EDIT", 20);
  SetWindowTextA(edit, "hello world");
  SendMessageA(edit, EM_SETSEL, 6, 11);
  CollapseEditSelection(edit);
  // 99 lies beyond the 11-character text, so values left unwritten cannot pass.
  DWORD start = 99, end = 99;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 6u);
}

TEST_F(CardUiTest, InsertGoesAtThePlaceholderOnce) {
  // Either %s or %1 marks the place; a text with neither comes back unchanged and the insert is
  // dropped.
  struct Case {
    const char* text;
    const char* insert;
    const char* out;
  } cases[] = {
      {"Open %s now?", "a.hcf", "Open a.hcf now?"},
      {"Recover %1?", "b.hcf", "Recover b.hcf?"},
      {"No insert here.", "c", "No insert here."},
      {"%s and %s", "%s", "%s and %s"},  // an insert holding a placeholder is not expanded
  };
  for (const Case& c : cases) EXPECT_EQ(MessageTextWithInsert(c.text, c.insert), c.out);
}

TEST_F(CardUiTest, StorageMessagesBecomeRealBoxes) {
  ASSERT_FALSE(CardString(193).empty()) << "resource library missing";
  InstallCardMessageBoxes(dialog_);
  hv::test::ScriptMessageBox(IDOK);
  ShowMessageFromTable(193);
  hv::test::ScriptMessageBox(IDNO);
  EXPECT_EQ(ShowMessageDialog(1288, "/tmp/x.hcf"), IDNO);
  const auto& calls = hv::test::MessageBoxCalls();
  // Fatal on a mismatch, because the lines below index both entries.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, CardString(193));
  EXPECT_EQ(calls[0].caption, CardString(45));
  EXPECT_EQ(calls[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_NE(calls[1].text.find("/tmp/x.hcf"), std::string::npos);
  EXPECT_EQ(calls[1].type & MB_TYPEMASK, MB_YESNOCANCEL);
  // Still 193, although ShowMessageDialog showed 1288 afterwards.
  EXPECT_EQ(LastMessage(), 193u);
}

TEST_F(CardUiTest, ClipboardTextRoundTripsCutOnCharacters) {
  PutClipboardText("Adams\r\nRome", 5);
  auto block = GetClipboardBlock(dialog_, kClipboardText);
  ASSERT_TRUE(block.has_value());
  // The limit of 5 keeps "Adams" from the 11 bytes, and the block read back adds kClipboardSpare
  // zero bytes.
  EXPECT_EQ(*block, std::string("Adams") + std::string(kClipboardSpare, '\0'));
  PutClipboardText("Zo\xC3\xAB", 3);  // the two-byte letter does not fit and is left out whole
  block = GetClipboardBlock(dialog_, kClipboardText);
  ASSERT_TRUE(block.has_value());
  // The text is 4 bytes long, and a limit of 3 would split the last letter. The third byte is
  // therefore zero, and the explicit length keeps that zero in the expected string.
  EXPECT_EQ(block->substr(0, 3), std::string("Zo\0", 3));
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
}

TEST_F(CardUiTest, ClipboardWithoutTheFormatShowsMessage433) {
  // The clipboard outlives a single test, so text left by an earlier one has to be cleared first.
  QGuiApplication::clipboard()->clear();
  hv::test::ScriptMessageBox(IDOK);
  EXPECT_FALSE(GetClipboardBlock(dialog_, kClipboardText).has_value());
  PutClipboardText("text", 4);
  hv::test::ScriptMessageBox(IDOK);
  // Text is present this time, but the format asked for is another one, so the call fails just as
  // on an empty clipboard.
  EXPECT_FALSE(GetClipboardBlock(dialog_, 2).has_value());
  const auto& calls = hv::test::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    EXPECT_EQ(call.text, CardString(433));
    EXPECT_EQ(call.type & MB_ICONMASK, MB_ICONERROR);
  }
}
