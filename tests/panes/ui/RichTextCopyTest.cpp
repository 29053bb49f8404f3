// Copying rich text between two rich edit controls.
#include "tests/panes/ui/DialogTestSupport.h"

#include "panes/ui/RichTextCopy.h"
#include "platform/sys/Modules.h"
#include "platform/win/RichEdit.h"

namespace {

// Copies text between two rich edit windows made afresh for each test. One test uses a source too
// long for a single 0x8000-byte store and compares the plain text of both controls; the other
// passes sources that can't be streamed and checks that the target keeps its text.
class PanesUiRichTextCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    hv::test::EnableTestMode();
    // Loading this library registers the rich edit window class, so it must come before the first
    // Make.
    LoadLibraryA("riched20.dll");
    source_ = Make();
    target_ = Make();
  }
  void TearDown() override {
    DestroyWindow(source_);
    DestroyWindow(target_);
  }
  HWND Make() {
    return CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_POPUP | ES_MULTILINE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  }
  HWND source_ = nullptr, target_ = nullptr;
};

TEST_F(PanesUiRichTextCopy, ASourceLongerThanTheFirstStoreArrivesWhole) {
  ASSERT_NE(source_, nullptr);
  std::string text;
  for (int i = 0; text.size() < 0x8000 * 2; ++i) text += "Line " + std::to_string(i) + " of the note\r\n";
  SetWindowTextA(source_, text.c_str());
  std::string streamed;
  ASSERT_TRUE(panes_ui::StreamOutRichText(source_, SF_RTF, streamed));
  // Guards the test itself: a shorter stream would not get past the first store, and the copy
  // would prove nothing about growth.
  ASSERT_GT(streamed.size(), 0x8000u);
  ASSERT_EQ(panes_ui::CopyRichText(target_, source_), 1);
  const int length = GetWindowTextLengthA(target_);
  EXPECT_EQ(length, GetWindowTextLengthA(source_));
  // One byte more than the text, for the terminating null that GetWindowTextA writes.
  std::string copied(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(target_, copied.data(), length + 1);
  std::string original(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(source_, original.data(), length + 1);
  EXPECT_EQ(copied, original);
}

TEST_F(PanesUiRichTextCopy, AFailingSourceLeavesTheTargetAsItWas) {
  SetWindowTextA(target_, "Keep this");
  EXPECT_EQ(panes_ui::CopyRichText(target_, nullptr), 0);
  HWND plain = CreateWindowExA(0, "STATIC", "not rich", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // A window that exists but is no rich edit control must fail like a null one, before the target
  // is cleared.
  EXPECT_EQ(panes_ui::CopyRichText(target_, plain), 0);
  DestroyWindow(plain);
  char text[32] = {};
  GetWindowTextA(target_, text, sizeof text);
  EXPECT_STREQ(text, "Keep this");
}

}  // namespace
