/*
 * Runs the key-state, window-class, edit-selection and font helpers against real windows and
 * device contexts. The fixture gives each test a temporary user folder, starts the platform layer,
 * loads the resource library and makes a parent window. Edit controls are created as children of
 * that parent and go when it is destroyed. Tests put text and selections in through window
 * messages, then compare what the helpers return and copy out.
 */
#include "tests/support/UserFolders.h"
#include "frame/shared/ui/IntlFonts.h"
#include "frame/shared/ui/TextWindows.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class TextWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // The folders are redirected before Init, so start-up code already sees the temporary home.
    halvern_test::PointUserFoldersInto(home_.path().toStdString());
    hv::test::Init();
    // The rich edit test asks for this module by name with GetModuleHandleA, which finds a library
    // only once it is loaded.
    ASSERT_NE(LoadLibraryA("uitext.dll"), nullptr);
    parent_ = CreateWindowExA(0, WC_STATIC, "", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion stopped SetUp, so parent_ may still be null here.
    if (IsWindow(parent_)) DestroyWindow(parent_);
    hv::test::PumpUntilIdle();
  }
  HWND Edit(const char* text) {
    return CreateWindowExA(0, WC_EDIT, text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, parent_,
                           nullptr, nullptr, nullptr);
  }

  QTemporaryDir home_;
  HWND parent_ = nullptr;
};

TEST_F(TextWindowsTest, KeyIsDownOnlyWhileItsHighBitIsSet) {
  BYTE saved[256];
  // Kept so the last line can put the thread's keyboard state back for later tests.
  GetKeyboardState(saved);
  BYTE state[256] = {};
  state[VK_CONTROL] = 0x80;
  state[VK_CAPITAL] = 0x01;  // toggled on, but not held
  SetKeyboardState(state);
  EXPECT_EQ(IsKeyDown(VK_CONTROL), 1);
  EXPECT_EQ(IsKeyDown(VK_CAPITAL), 0);
  EXPECT_EQ(IsKeyDown(VK_SHIFT), 0);
  SetKeyboardState(saved);
}

TEST_F(TextWindowsTest, ClassTestIgnoresCaseAndNeedsALiveWindow) {
  HWND edit = Edit("x");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(IsWindowOfClass(edit, "EDIT"), 1);
  EXPECT_EQ(IsWindowOfClass(edit, "edit"), 1);
  // A compare that stopped at the end of the shorter name would accept this prefix of "Edit".
  EXPECT_EQ(IsWindowOfClass(edit, "Edi"), 0);
  EXPECT_EQ(IsWindowOfClass(edit, "Static"), 0);
  EXPECT_EQ(IsWindowOfClass(parent_, "static"), 1);
  EXPECT_EQ(IsWindowOfClass(edit, nullptr), 0);
  EXPECT_EQ(IsEditControl(edit), 1);
  EXPECT_EQ(IsEditControl(parent_), 0);
  EXPECT_EQ(IsRichEditControl(edit), 0);
  DestroyWindow(edit);
  EXPECT_EQ(IsWindowOfClass(edit, "Edit"), 0) << "a destroyed window is no window of any class";
  EXPECT_EQ(IsEditControl(nullptr), 0);
}

TEST_F(TextWindowsTest, RichEditClassFromTheResourceLibraryIsRecognised) {
  char name[64] = {};
  // The class name is string 1053 of the library; LoadStringA returns its length, so 0 means it
  // was not found.
  ASSERT_GT(LoadStringA(GetModuleHandleA("uitext.dll"), 1053, name, sizeof name), 0);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = name;
  RegisterClassA(&wc);  // the rich edit control is not registered by the layer yet
  HWND rich = CreateWindowExA(0, name, "", WS_CHILD, 0, 0, 50, 20, parent_, nullptr, nullptr, nullptr);
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(IsRichEditControl(rich), 1);
  EXPECT_EQ(IsEditControl(rich), 0);
}

TEST_F(TextWindowsTest, SelectionIsReadBackWithinTheLength) {
  HWND edit = Edit("Lunch with Ann Friday");
  ASSERT_NE(edit, nullptr);
  char out[32];
  // The marker text shows that a result of 0 leaves the caller's buffer unwritten.
  std::strcpy(out, "untouched");

  SendMessageA(edit, EM_SETSEL, 5, 5);  // caret only
  EXPECT_EQ(GetEditSelection(edit, out, 20), 0);
  EXPECT_STREQ(out, "untouched");

  // "Ann" takes positions 11 to 13; the end of a selection is exclusive, hence 14.
  SendMessageA(edit, EM_SETSEL, 11, 14);
  EXPECT_EQ(GetEditSelection(edit, out, 20), 1);
  EXPECT_STREQ(out, "Ann");

  SendMessageA(edit, EM_SETSEL, 0, -1);
  // The limit of 10 does not count the terminator: "Lunch with" is exactly 10 bytes, so the buffer
  // needs 11.
  EXPECT_EQ(GetEditSelection(edit, out, 10), 1);
  EXPECT_STREQ(out, "Lunch with") << "at most the given number of bytes";

  std::strcpy(out, "untouched");
  EXPECT_EQ(GetEditSelection(parent_, out, 10), 0) << "only edit controls";
  EXPECT_STREQ(out, "untouched");
}

TEST_F(TextWindowsTest, SelectionNeverSplitsAMultiByteCharacter) {
  HWND edit = Edit("caf\xc3\xa9 au lait");
  ASSERT_NE(edit, nullptr);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  char out[16] = {};
  // The accented letter is bytes 4 and 5. A limit of 4 would cut it in half, so the copy stops
  // after 3 bytes; a limit of 5 takes it whole.
  EXPECT_EQ(GetEditSelection(edit, out, 4), 1);
  EXPECT_STREQ(out, "caf");
  EXPECT_EQ(GetEditSelection(edit, out, 5), 1);
  EXPECT_STREQ(out, "caf\xc3\xa9");
}

TEST_F(TextWindowsTest, SharedFontsAreMadeOnceAndFollowTheResolution) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HFONT text = IntlCreateTextFont(screen);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(IntlCreateTextFont(screen), text) << "one shared text font";
  EXPECT_NE(IntlCreateControlFont(screen), nullptr);
  EXPECT_NE(IntlCreateTabFont(screen), nullptr);
  EXPECT_NE(IntlCreateControlFont(screen), text);
  HFONT tab = IntlCreateTabFont(screen);
  ASSERT_TRUE(DeleteObject(tab));  // deleted by mistake: the next caller still gets a live font
  HFONT tabAgain = IntlCreateTabFont(screen);
  EXPECT_NE(tabAgain, tab);
  EXPECT_EQ(GetObjectType(tabAgain), static_cast<DWORD>(OBJ_FONT));

  LOGFONTA lf{};
  ASSERT_GT(GetObjectA(text, sizeof lf, &lf), 0);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  // Nine points in pixels, rounded by adding half of 72: at 96 dpi (864 + 36) / 72 gives 12. The
  // minus sign asks for character height rather than cell height.
  EXPECT_EQ(lf.lfHeight, -((9 * dpi + 36) / 72));

  HFONT clock = IntlCreateClockFont(screen);
  HFONT clockDate = IntlCreateClockDateFont(screen);
  HFONT status = IntlStatusFont();
  ASSERT_NE(clock, nullptr);
  ASSERT_NE(clockDate, nullptr);
  ASSERT_NE(status, nullptr);
  HFONT second = IntlCreateClockFont(screen);
  EXPECT_NE(second, clock) << "clock fonts belong to the caller";
  // Each delete must succeed, which shows that the four handles are live and separate objects.
  EXPECT_TRUE(DeleteObject(second));
  EXPECT_TRUE(DeleteObject(clock));
  EXPECT_TRUE(DeleteObject(clockDate));
  EXPECT_TRUE(DeleteObject(status));
  ReleaseDC(nullptr, screen);
}

}  // namespace
