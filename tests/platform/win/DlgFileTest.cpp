// The open and save dialogs driven as a user would, with a hook watching.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/win/CommDlg.h"
#include "DlgSupport.h"

namespace {

// Script and record of one dialog run. The test fills refuseFirst and typeThenEnter before opening
// the dialog, and the hook writes the rest. listedFiles starts at -1 so that a count never taken
// differs from an empty list.
struct FileRun {
  std::vector<UINT> hookMessages;
  std::vector<WPARAM> selChangedFrom;
  int fileOkCount = 0;
  int refuseFirst = 0;
  std::string nameWhenSelected;
  LRESULT listedFiles = -1;
  QImage picture;
  std::vector<std::string> typeThenEnter;  // names typed, one per step
  size_t step = 0;
};
// The hook is a plain function, so it finds its run here; SetUp sets the pointer before a dialog
// opens.
FileRun* g_run = nullptr;

// The key is posted, not sent, so it comes out of the dialog's own message loop, where Enter can
// act as the default button.
void TypeAndEnter(HWND dlg, const std::string& name) {
  SetDlgItemTextA(dlg, edt1, name.c_str());
  SetFocus(GetDlgItem(dlg, edt1));
  PostMessageA(GetDlgItem(dlg, edt1), WM_KEYDOWN, VK_RETURN, 0x001C0001);
}

// Drives the dialog through a chain of posted messages: WM_INITDIALOG posts WM_APP, which does the
// opening work and posts WM_APP + 1, which then plays one user step at a time.
UINT_PTR CALLBACK Hook(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  // Registered messages get their numbers at run time, so they are looked up once and compared
  // with if, not used as case labels.
  static UINT lbSel = RegisterWindowMessageA(LBSELCHSTRING);
  static UINT fileOk = RegisterWindowMessageA(FILEOKSTRING);
  g_run->hookMessages.push_back(msg);
  if (msg == WM_INITDIALOG) {
    // Posted so that the list is counted and the picture taken from the dialog's loop, after
    // initialisation has returned.
    PostMessageA(dlg, WM_APP, 0, 0);
    return TRUE;
  }
  if (msg == lbSel) {
    g_run->selChangedFrom.push_back(wp);
    char buf[64] = {};
    GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
    g_run->nameWhenSelected = buf;
    return 0;
  }
  if (msg == fileOk) {
    ++g_run->fileOkCount;
    // A nonzero answer keeps the dialog open. With refuseFirst at 1, the first call sees 1 and
    // refuses, the second sees 0 and accepts.
    if (g_run->refuseFirst-- > 0) return 1;
    return 0;
  }
  if (msg == WM_APP) {
    g_run->listedFiles = SendDlgItemMessageA(dlg, lst1, LB_GETCOUNT, 0, 0);
    hv::test::PumpUntilIdle();
    g_run->picture = hv::test::GrabWindow(dlg);
    // An empty script means the file is chosen with the mouse instead of by typing.
    if (g_run->typeThenEnter.empty()) {
      // Click the second file of the list, then press Enter in the dialog.
      HWND list = GetDlgItem(dlg, lst1);
      RECT rc;
      SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
      hv::test::Click(list, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
      PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    }
    // Queued behind the Enter above, so that key is taken from the queue before the first step
    // runs.
    PostMessageA(dlg, WM_APP + 1, 0, 0);
    return TRUE;
  }
  if (msg == WM_APP + 1) {
    // One user step per message, each after the previous one's keys were handled.
    size_t step = g_run->step++;
    // A script of two names uses steps 0 and 1; step 2 then falls through to Escape, which ends a
    // dialog that is still open.
    if (step < g_run->typeThenEnter.size()) {
      TypeAndEnter(dlg, g_run->typeThenEnter[step]);
    } else if (g_run->typeThenEnter.empty() && step < 3) {
      // Without a script, steps 0 to 2 repeat Enter, which gives a choice the hook refused another
      // try. From step 3 on Escape is pressed, so the test cannot wait forever.
      PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0x001C0001);  // Enter again
    } else {
      PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    }
    // Posts itself again behind the key just queued. The chain ends with the dialog window, which
    // it needs as its target.
    PostMessageA(dlg, WM_APP + 1, 0, 0);
    return TRUE;
  }
  return 0;
}

class FileDialogTest : public DlgTest {
 protected:
  // Two cards whose extensions differ in case, a text file the first filter must leave out, and a
  // folder that can be typed as a name.
  void SetUp() override {
    DlgTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    for (const char* f : {"alpha.crd", "beta.CRD", "notes.txt"}) {
      QFile file(dir_.filePath(f));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dir_.path()).mkdir("sub");
    folder_ = dir_.path().toStdString();
    owner_ = MakeLoggedWindow();
    g_run = &run_;
  }

  // The record points into the fixture's own buffers and folder_, so it is valid only as long as
  // the fixture. Tests adjust the returned copy before the call.
  OPENFILENAMEA Ofn(DWORD flags) {
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = owner_;
    // Pairs of label and pattern, each ended by a null. The literal's own terminator adds the
    // second null that closes the list.
    o.lpstrFilter = "Cards (*.crd)\0*.crd\0All files (*.*)\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file_;
    o.nMaxFile = sizeof file_;
    o.lpstrFileTitle = title_;
    o.nMaxFileTitle = sizeof title_;
    o.lpstrInitialDir = folder_.c_str();
    o.Flags = flags | OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
    o.lpfnHook = Hook;
    return o;
  }

  QTemporaryDir dir_;
  std::string folder_;
  HWND owner_ = nullptr;
  char file_[512] = {};
  char title_[64] = {};
  FileRun run_;
};

}  // namespace

TEST_F(FileDialogTest, OpenReturnsTheChosenFileAndTheHookSeesItsMessages) {
  run_.refuseFirst = 1;
  OPENFILENAMEA o = Ofn(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP);
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(run_.listedFiles, 2);  // the two cards, whatever the case of their extension
  std::string want = folder_ + "/beta.CRD";
  EXPECT_STREQ(file_, want.c_str());
  // Both offsets count from the start of file_. For "/tmp/x/beta.CRD" they would be 7 and 12.
  EXPECT_STREQ(file_ + o.nFileOffset, "beta.CRD");
  EXPECT_STREQ(file_ + o.nFileExtension, "CRD");
  EXPECT_STREQ(title_, "beta.CRD");
  EXPECT_EQ(o.nFilterIndex, 1u);
  ASSERT_FALSE(run_.selChangedFrom.empty());
  EXPECT_EQ(run_.selChangedFrom[0], static_cast<WPARAM>(lst1));
  EXPECT_EQ(run_.nameWhenSelected, "beta.CRD");
  EXPECT_EQ(run_.fileOkCount, 2);  // refused once by the hook, then taken
  EXPECT_EQ(run_.hookMessages.front(), static_cast<UINT>(WM_INITDIALOG));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  ASSERT_FALSE(run_.picture.isNull());
  SavePicture(run_.picture, "dlg_file_open.png");
}

// "missing.crd" must raise the one scripted message box, while "sub", being a folder, must raise
// none and not count as a chosen file. Escape then cancels, and the zero error code tells that
// from a failure.
TEST_F(FileDialogTest, OpenRefusesMissingFilesAndCancelReturnsFalse) {
  run_.typeThenEnter = {"missing.crd", "sub"};
  hv::test::ScriptMessageBox(IDOK);
  OPENFILENAMEA o = Ofn(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(run_.fileOkCount, 0);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("missing.crd"), std::string::npos);
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAndAddsTheDefaultExtension) {
  run_.typeThenEnter = {"alpha.crd", "alpha.crd"};
  // Answers are queued in the order the boxes appear: No leaves the dialog open for the second
  // typed name, Yes lets it replace the file.
  hv::test::ScriptMessageBox(IDNO);
  hv::test::ScriptMessageBox(IDYES);
  OPENFILENAMEA o = Ofn(OFN_OVERWRITEPROMPT);
  ASSERT_TRUE(GetSaveFileNameA(&o));
  EXPECT_EQ(std::string(file_), folder_ + "/alpha.crd");
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 2u);

  // A fresh record also puts step back to 0; otherwise the new script would be taken as already
  // used up.
  run_ = FileRun{};
  run_.typeThenEnter = {"fresh"};
  OPENFILENAMEA s = Ofn(OFN_OVERWRITEPROMPT);
  s.lpstrDefExt = "crd";
  ASSERT_TRUE(GetSaveFileNameA(&s));
  EXPECT_EQ(std::string(file_), folder_ + "/fresh.crd");

  // A buffer too small for the path: the dialog fails and says why.
  run_ = FileRun{};
  run_.typeThenEnter = {"alpha.crd"};
  // Eight bytes cannot hold even the "/alpha.crd" end of the path, which is ten characters.
  char tiny[8] = {};
  OPENFILENAMEA t = Ofn(0);
  t.lpstrFile = tiny;
  t.nMaxFile = sizeof tiny;
  EXPECT_FALSE(GetOpenFileNameA(&t));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

namespace {

struct NoticeRun {
  std::vector<UINT> codes;
  DWORD typeAtChange = 0;
};
NoticeRun* g_notices = nullptr;

// Records notifications that arrive as WM_NOTIFY, and plays its whole script in the single WM_APP
// step.
UINT_PTR CALLBACK NoticeHook(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    PostMessageA(dlg, WM_APP, 0, 0);
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lp);
    g_notices->codes.push_back(n->hdr.code);
    // Copied while the notice is being handled, because reading the record after the dialog
    // returns would not show when it was updated.
    if (n->hdr.code == CDN_TYPECHANGE) g_notices->typeAtChange = n->lpOFN->nFilterIndex;
    return n->hdr.code == CDN_HELP ? 1 : 0;
  }
  if (msg == WM_APP) {
    // Another type chosen, then Help, then the box cancelled.
    SendDlgItemMessageA(dlg, cmb1, CB_SETCURSEL, 1, 0);
    // Setting the selection from code raises no CBN_SELCHANGE, so it is sent by hand. List index 1
    // corresponds to nFilterIndex 2, which counts from one.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, cmb1)));
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, pshHelp)));
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
  }
  return 0;
}

}  // namespace

TEST_F(FileDialogTest, TheHookHearsOfAnotherTypeAndOfHelp) {
  NoticeRun notices;
  g_notices = &notices;
  OPENFILENAMEA o = Ofn(OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_EXPLORER);
  o.lpfnHook = NoticeHook;
  EXPECT_FALSE(GetSaveFileNameA(&o));
  // notices is local to this test, so the pointer must not outlive it.
  g_notices = nullptr;
  EXPECT_EQ(notices.codes, (std::vector<UINT>{CDN_TYPECHANGE, CDN_HELP}));
  EXPECT_EQ(notices.typeAtChange, 2u) << "the record names the chosen type when the hook hears of it";
  // Pins the codes to literal values, since the hook and the check above share the same names and
  // would agree on a wrong constant.
  EXPECT_EQ(CDN_HELP, static_cast<UINT>(-605));
  EXPECT_EQ(CDN_TYPECHANGE, static_cast<UINT>(-607));
}
