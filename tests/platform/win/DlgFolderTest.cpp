// The folder picker driven as a user would, with the program's callback watching.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/win/CommDlg.h"
#include "DlgSupport.h"

namespace {

// Script and record of one picker run. typed[0] is entered at the start, and step counts the
// refused names, so it also indexes the name to try next.
struct FolderRun {
  QString base;
  std::vector<std::string> selChanged;  // folders, relative to base
  std::vector<UINT> order;
  std::vector<std::string> listedAtStart, listedInBeta;
  std::vector<std::string> typed;  // one per OK press; empty: choose from the list
  std::vector<std::string> validateFailed;
  size_t step = 0;
};
FolderRun* g_run = nullptr;

// LB_GETTEXT takes no buffer size, so the names listed here must fit in 255 bytes plus the
// terminator.
std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> out;
  int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[256] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}

// Posted so that the press is handled after the callback that asked for it has returned.
void PressOk(HWND dlg) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
}

// Plays the user from inside the picker's notifications: the start message begins either the typed
// or the clicked script, and a refused name brings the next one.
int Callback(HWND dlg, UINT msg, LPARAM lp, LPARAM data) {
  // The value Browse puts in the record must come back with each message.
  EXPECT_EQ(data, 77);
  g_run->order.push_back(msg);
  if (msg == BFFM_SELCHANGED) {
    char path[MAX_PATH] = {};
    SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lp), path);
    // Made relative so that the expected names do not depend on the temporary folder.
    g_run->selChanged.push_back(QDir(g_run->base).relativeFilePath(QString::fromUtf8(path)).toStdString());
    return 0;
  }
  if (msg == BFFM_VALIDATEFAILED) {
    g_run->validateFailed.emplace_back(reinterpret_cast<const char*>(lp));
    // The increment comes first: the first refusal moves from typed[0] to typed[1]. at() throws if
    // the picker refuses more names than the script allows for.
    SetDlgItemTextA(dlg, 1152, g_run->typed.at(++g_run->step).c_str());
    PressOk(dlg);
    return 1;  // stay open
  }
  if (msg != BFFM_INITIALIZED) return 0;
  HWND list = GetDlgItem(dlg, 1121);
  g_run->listedAtStart = ListItems(list);
  if (!g_run->typed.empty()) {
    SetDlgItemTextA(dlg, 1152, g_run->typed[0].c_str());
    PressOk(dlg);
    return 0;
  }
  std::string beta = (g_run->base + "/beta").toStdString();
  // TRUE says that the parameter is a path string. The message is sent, so the list can be read
  // for the new folder on the next line.
  SendMessageA(dlg, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(beta.c_str()));
  g_run->listedInBeta = ListItems(list);
  // Click "inner", then press Enter: the default button takes the clicked folder.
  int inner = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("inner")));
  RECT rc{};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(inner), reinterpret_cast<LPARAM>(&rc));
  hv::test::Click(list, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
  PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  return 0;
}

class FolderTest : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    ASSERT_TRUE(tmp_.isValid());
    QDir d(tmp_.path());
    d.mkpath("alpha");
    d.mkpath("beta/inner");
    // A plain file beside the folders, which the list must leave out.
    QFile f(d.filePath("notes.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    run_.base = QDir::cleanPath(tmp_.path());
    g_run = &run_;
  }
  // Cleared because run_ goes away with the fixture.
  void TearDown() override {
    g_run = nullptr;
    DlgTest::TearDown();
  }

  // Runs the picker rooted at the temporary folder and returns the choice relative to it, or
  // "(none)" when nothing was chosen. Both item lists belong to the caller and are freed here.
  std::string Browse(UINT flags, std::string* display) {
    PIDLIST_ABSOLUTE root = ILCreateFromPathA(tmp_.path().toUtf8().constData());
    EXPECT_NE(root, nullptr);
    // The record carries no length for this buffer; MAX_PATH is the size the call expects.
    char name[MAX_PATH] = {};
    BROWSEINFOA bi{nullptr, root, name, "Choose the folder for the cards", flags, Callback, 77, 0};
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&bi);
    CoTaskMemFree(root);
    if (display) *display = name;
    if (!chosen) return "(none)";
    char path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDListA(chosen, path));
    CoTaskMemFree(chosen);
    return QDir(run_.base).relativeFilePath(QString::fromUtf8(path)).toStdString();
  }

  QTemporaryDir tmp_;
  FolderRun run_;
};

}  // namespace

TEST_F(FolderTest, ClickedFolderIsReturnedAndTheCallbackHearsEachChange) {
  std::string display;
  EXPECT_EQ(Browse(BIF_RETURNONLYFSDIRS, &display), "beta/inner");
  EXPECT_EQ(display, "inner");
  // Only folders are listed, and nothing above the root.
  EXPECT_EQ(run_.listedAtStart, (std::vector<std::string>{"alpha", "beta"}));
  // The way up appears inside beta but not at the root, where it would lead outside.
  EXPECT_EQ(run_.listedInBeta, (std::vector<std::string>{"..", "inner"}));
  ASSERT_FALSE(run_.order.empty());
  EXPECT_EQ(run_.order.front(), static_cast<UINT>(BFFM_INITIALIZED));
  // The first change comes from BFFM_SETSELECTION in the callback, the second from the click.
  EXPECT_EQ(run_.selChanged, (std::vector<std::string>{"beta", "beta/inner"}));
}

TEST_F(FolderTest, TypedFolderIsCheckedWithTheCallbackDeciding) {
  run_.typed = {"missing", "alpha"};
  EXPECT_EQ(Browse(BIF_EDITBOX | BIF_VALIDATE, nullptr), "alpha");
  EXPECT_EQ(run_.validateFailed, std::vector<std::string>{"missing"});
  // A folder outside the root is refused the same way.
  run_.step = 0;
  run_.validateFailed.clear();
  run_.typed = {"../..", "beta/inner"};
  EXPECT_EQ(Browse(BIF_EDITBOX | BIF_VALIDATE, nullptr), "beta/inner");
  EXPECT_EQ(run_.validateFailed, std::vector<std::string>{"../.."});
}
