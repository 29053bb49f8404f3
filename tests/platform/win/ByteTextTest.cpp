/*
 * Checks that text held as raw bytes survives the trip into Qt strings and back, first through the
 * conversion functions alone and then through an edit control. Valid UTF-8 becomes the characters
 * it spells; a byte that fits no valid sequence becomes the private-use character 0xE000 plus its
 * value. The control test sets and reads text with window messages and compares the bytes, so a
 * loss in either direction shows.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/win/ByteText.h"
#include "platform/win/Controls.h"
#include "platform/win/Windows.h"
#include "WinTestFixture.h"

namespace {

std::string WindowText(HWND w) {
  std::string buf(static_cast<std::size_t>(GetWindowTextLengthA(w)) + 1, '\0');
  const LRESULT n = SendMessageA(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

TEST(PlatformByteText, BytesThatAreNoUtf8BecomePrivateUseCharactersAndComeBack) {
  EXPECT_EQ(hv::BytesToQt("\x82\x89"), QString(QChar(0xE082)) + QChar(0xE089));
  EXPECT_EQ(hv::BytesToQt("\xa0"), QString(QChar(0xE0A0))) << "the store's mask byte";
  EXPECT_EQ(hv::BytesToQt("caf\xc3\xa9 \xe2\x82\xac"), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")) << "valid UTF-8 unchanged";
  EXPECT_EQ(hv::QtToBytes(QString::fromUtf8("caf\xc3\xa9")), "caf\xc3\xa9");
  // The first case is the valid UTF-8 spelling of U+E089, the very character that stands for byte
  // 0x89; taken as it is, it would come back as one byte instead of three.
  for (const std::string& bytes : {std::string("\xEE\x82\x89"), std::string("\xC0\x80"), std::string("\xED\xA0\x80"),
                                   std::string("\xF4\x90\x80\x80"), std::string("ab\xE2\x82")}) {
    EXPECT_EQ(hv::QtToBytes(hv::BytesToQt(bytes)), bytes) << "overlong, surrogate, cut and byte-character forms";
  }
}

class PlatformByteTextWindows : public WinTest {};

TEST_F(PlatformByteTextWindows, AnyByteStringSurvivesTheEditControlByteForByte) {
  HWND parent = MakeLoggedWindow();
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, parent,
                              reinterpret_cast<HMENU>(5), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  std::string every;
  // Zero would end the string, and line breaks do not belong in a single-line edit.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') every += static_cast<char>(b);
  }
  std::mt19937 random(89);
  // The literals are split because 9 and D are hex digits and would otherwise join the escape
  // before them.
  std::vector<std::string> cases = {every, "\x88\x84" "9:00am-10:00am\x89" "Dentist", "\xa0\xa0\xff\xfe"};
  for (int i = 0; i < 200; ++i) {
    std::string s;
    for (int k = 0; k < 24; ++k) {
      char c = static_cast<char>(1 + random() % 255);
      s += (c == '\r' || c == '\n') ? 'x' : c;
    }
    cases.push_back(s);
  }
  for (const std::string& bytes : cases) {
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
    ASSERT_EQ(WindowText(edit), bytes);
  }
  const std::string head = "\x88\x84\x89";
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((head + "Lunch").c_str()));
  // Three private-use characters take nine bytes in UTF-8, yet the caret behind them is at 3.
  SendMessageA(edit, EM_SETSEL, 3, 3);
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 3u) << "offsets count one byte for each byte character";
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\x85\xa0 "));
  EXPECT_EQ(WindowText(edit), head + "\x85\xa0 Lunch");
  DestroyWindow(edit);
}

}  // namespace
