// A word-wrapping multi-line edit counts the lines it shows: a long line wrapped over several
// rows is several lines for EM_GETLINECOUNT, EM_LINEINDEX, EM_LINEFROMCHAR and EM_LINELENGTH.
#include <string>
#include <vector>

#include "DlgSupport.h"

namespace {

// The line count is given as a range because the number of wrapped rows depends on the font. Where
// the width leaves nothing to wrap, both bounds are the same.
struct WrapCase {
  const char* name;
  std::string text;
  int width;      // of the edit, in pixels
  int minLines;   // at least this many lines shown
  int maxLines;   // and at most this many
};

// Splits the text at each "\r\n" and gives back at least one field: an empty text is one empty
// field, and "Ann\r\n" is "Ann" and an empty one. A lone '\r' or '\n' stays in its field.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // At the last character compare sees only one character, which can't equal the pair, so the
    // look-ahead stays within the text.
    if (text.compare(i, 2, "\r\n") == 0) {
      out.emplace_back();
      ++i;
    } else {
      out.back() += text[i];
    }
  }
  return out;
}

}  // namespace

// Checks the four line messages against each other and against the text, without knowing where the
// edit wraps: whatever the breaks are, the shown lines must add up to the fields.
TEST_F(DlgTest, AWrappingEditCountsTheLinesItShows) {
  const std::string longLine = "one two three four five six seven eight nine ten eleven twelve";
  const WrapCase cases[] = {
      {"fields wider than the text", "Ann\r\n555 1234\r\n\r\nRome", 2000, 4, 4},
      {"one long field wraps", "Ann\r\n" + longLine + "\r\nRome", 80, 6, 60},
      {"a long first field wraps", longLine + "\r\nx", 80, 4, 60},
      {"an empty text", "", 80, 1, 1},
      {"a text ending in a line break", "Ann\r\n", 2000, 2, 2},
  };
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 2100, 400, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  created_.push_back(owner);
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, c.width, 300, owner,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, c.text.c_str());
    hv::test::PumpUntilIdle();
    const int lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    EXPECT_GE(lines, c.minLines);
    EXPECT_LE(lines, c.maxLines);
    const std::vector<std::string> fields = Fields(c.text);
    // Every line starts after the one before; each start maps back to its line; the pieces of
    // each field line, put together, are the field again.
    std::vector<std::string> joined(fields.size());
    LRESULT previous = -1;
    for (int line = 0; line < lines; ++line) {
      const LRESULT start = SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
      ASSERT_GT(start, previous) << "line " << line;
      EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(start), 0), line);
      const LRESULT length = SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
      std::size_t field = 0;  // the line breaks before the line's start
      // A break counts only if both its characters lie before the start. In "Ann\r\n555 1234" the
      // second line starts at 5, so i goes up to 3 and finds the break there: field 1.
      for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(start); ++i)
        if (c.text.compare(i, 2, "\r\n") == 0) ++field;
      ASSERT_LT(field, joined.size());
      // A start equal to the text's size is allowed and adds an empty piece, as for the last line
      // of "Ann\r\n", which starts at 5. Wrapped rows of one field are appended to the same entry,
      // so a space dropped at a wrap would show up as a difference.
      joined[field] += c.text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
      previous = start;
    }
    // Lines are numbered from 0, so the count itself is the first index without a line.
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(lines), 0), -1);
    EXPECT_EQ(joined, fields);
    if (lines > 1) {
      // The caret at the start of the second line: that line is the caret's.
      const LRESULT second = SendMessageA(edit, EM_LINEINDEX, 1, 0);
      SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(second), second);
      EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
      EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), second);
    }
    DestroyWindow(edit);
  }
}

namespace {

// The procedure the edit had before it was subclassed. NoteScrolls passes every message on to it,
// and the test puts it back at the end.
WNDPROC g_linesProc = nullptr;
std::vector<WPARAM> g_scrolls;

// Notes the wParam of each WM_VSCROLL, which holds the scroll code and the position, and then lets
// the edit handle the message as usual.
LRESULT CALLBACK NoteScrolls(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_VSCROLL) g_scrolls.push_back(wp);
  return CallWindowProcA(g_linesProc, hwnd, msg, wp, lp);
}

}  // namespace

// A scroll the edit makes by itself, to keep the caret in view, reaches its procedure as
// WM_VSCROLL; text set by the program does not.
TEST_F(DlgTest, AMultiLineEditReportsItsOwnScrollsToItsProcedure) {
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  created_.push_back(owner);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, 200, 60, owner,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  std::string text;
  // Each line ends in a break, so the edit holds 41 lines, the last one empty: far more than fit
  // in its 60 pixels.
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  g_linesProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoteScrolls)));
  // Cleared after subclassing and before the text is set, so that whatever is noted up to the next
  // check comes from SetWindowTextA.
  g_scrolls.clear();
  SetWindowTextA(edit, text.c_str());
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(g_scrolls.empty());
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Puts the caret behind the last break, on the empty last line; EM_SCROLLCARET then has to
  // scroll to show it.
  SendMessageA(edit, EM_SETSEL, text.size(), text.size());
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  hv::test::PumpUntilIdle();
  const LRESULT first = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 20);
  ASSERT_FALSE(g_scrolls.empty());
  EXPECT_EQ(LOWORD(g_scrolls.back()), SB_THUMBPOSITION);
  // The high word is the position in lines, so it must be the very line the edit now shows at its
  // top.
  EXPECT_EQ(HIWORD(g_scrolls.back()), first);
  // The edit is not destroyed here and outlives the test body as a child of the owner, so its own
  // procedure is put back first.
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_linesProc));
}

namespace {

std::vector<UINT> g_clipboardMessages;
WNDPROC g_clipProc = nullptr;

// Only notes the three clipboard messages in their order. The edit's own procedure still gets
// them, so the text changes that the test checks are its work.
LRESULT CALLBACK NoteClipboard(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CUT || msg == WM_COPY || msg == WM_PASTE) g_clipboardMessages.push_back(msg);
  return CallWindowProcA(g_clipProc, hwnd, msg, wp, lp);
}

// Reads at most 255 characters, as the last byte is kept for the terminating zero; longer text
// comes back cut.
std::string TextOf(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

}  // namespace

// The clipboard keys reach the edit's procedure as WM_CUT, WM_COPY and WM_PASTE, which do the
// work; a subclass sees them first.
TEST_F(DlgTest, ClipboardKeysGoThroughTheEditsClipboardMessages) {
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  created_.push_back(owner);
  for (DWORD style : {DWORD{0}, DWORD{ES_MULTILINE}}) {
    SCOPED_TRACE(style ? "multi-line" : "single line");
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 60, owner, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(edit, nullptr);
    // One global serves both rounds, because each round restores the procedure and destroys its
    // edit before the next one subclasses another.
    g_clipProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoteClipboard)));
    SetWindowTextA(edit, "alpha beta");
    SetFocus(edit);
    g_clipboardMessages.clear();
    // Selects "alpha " with its space, so the cut leaves "beta" and the clipboard holds six
    // characters.
    SendMessageA(edit, EM_SETSEL, 0, 6);
    hv::test::Key(edit, Qt::Key_X, Qt::ControlModifier);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(TextOf(edit), "beta");
    // An empty selection at 4 is the caret behind "beta", so the paste inserts there and replaces
    // nothing.
    SendMessageA(edit, EM_SETSEL, 4, 4);
    hv::test::Key(edit, Qt::Key_V, Qt::ControlModifier);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(TextOf(edit), "betaalpha ");
    // Copying keeps "beta" selected, so Shift+Delete cuts that same word and Shift+Insert puts it
    // back at 0. The text ends as it began; only the list of messages proves that all three keys
    // worked.
    SendMessageA(edit, EM_SETSEL, 0, 4);
    hv::test::Key(edit, Qt::Key_C, Qt::ControlModifier);
    hv::test::Key(edit, Qt::Key_Delete, Qt::ShiftModifier);
    hv::test::Key(edit, Qt::Key_Insert, Qt::ShiftModifier);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(TextOf(edit), "betaalpha ");
    EXPECT_EQ(g_clipboardMessages, (std::vector<UINT>{WM_CUT, WM_PASTE, WM_COPY, WM_CUT, WM_PASTE}));
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_clipProc));
    DestroyWindow(edit);
  }
}

namespace {

// Two positions in a text and how the second must stand to the first. Relations are checked
// instead of pixels, which depend on the font.
struct PosCase {
  const char* name;
  std::string text;
  int width;
  int first, second;  // byte positions
  enum { kRightOnSameRow, kStartOfALowerRow, kPastTheEnd } how;
};

// Unpacks the point from the low and high words. The casts to short keep the sign: a high word of
// 0xFFF0 is -16, not 65520, which matters for lines scrolled off the top. An answer of -1 becomes
// (-1, -1).
POINT PosOf(HWND edit, int pos) {
  const LRESULT r = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(pos), 0);
  return {static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r))};
}

}  // namespace

// A multi-line edit tells where a character stands, wrapped lines and line breaks included.
TEST_F(DlgTest, APlainEditTellsWhereACharacterStands) {
  const std::string words = "one two three four five six seven eight nine ten";
  const PosCase cases[] = {
      {"later on one line", "hello world", 2000, 0, 6, PosCase::kRightOnSameRow},
      {"the next field line", "hello\r\nworld", 2000, 0, 7, PosCase::kStartOfALowerRow},
      {"a line break stands after its line", "hello\r\nworld", 2000, 4, 5, PosCase::kRightOnSameRow},
      {"a wrapped field line", words, 80, 0, -1, PosCase::kStartOfALowerRow},  // -1: the second shown line
      {"the end of the text", "abc", 2000, 2, 3, PosCase::kPastTheEnd},
      {"far past the end", "abc", 2000, 0, 100, PosCase::kPastTheEnd},
  };
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 2100, 400, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  created_.push_back(owner);
  for (const PosCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, c.width, 300, owner,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, c.text.c_str());
    hv::test::PumpUntilIdle();
    // Where the text wraps is known only once the edit exists, so -1 is replaced by the start of
    // its second shown line. If nothing wrapped, EM_LINEINDEX gives -1 and the assertion below
    // stops the test.
    const int second = c.second >= 0 ? c.second : static_cast<int>(SendMessageA(edit, EM_LINEINDEX, 1, 0));
    ASSERT_GT(second, 0);
    const POINT a = PosOf(edit, c.first);
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    switch (c.how) {
      case PosCase::kRightOnSameRow: {
        const POINT b = PosOf(edit, second);
        EXPECT_EQ(b.y, a.y);
        EXPECT_GT(b.x, a.x);
        break;
      }
      case PosCase::kStartOfALowerRow: {
        const POINT b = PosOf(edit, second);
        EXPECT_GT(b.y, a.y);
        // Both positions start a row in these cases, so they share the same left edge.
        EXPECT_EQ(b.x, a.x);
        break;
      }
      case PosCase::kPastTheEnd:
        // The raw answer is compared, since PosOf would turn it into an ordinary-looking point.
        // The text's length is already past the end: "abc" has characters 0 to 2, and 3 gives -1.
        EXPECT_EQ(SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(second), 0), -1);
        break;
    }
    DestroyWindow(edit);
  }
  // Scrolled down, the first line stands above the client area.
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, 200, 60, owner,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, EM_SETSEL, text.size(), text.size());
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  hv::test::PumpUntilIdle();
  // Positions are relative to the client area, so after scrolling to the end character 0 lies
  // above it with a negative y.
  EXPECT_LT(PosOf(edit, 0).y, 0);
  DestroyWindow(edit);
}
