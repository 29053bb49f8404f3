// The rich edit control driven through its messages, as the notebook drives it.
#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "WinTestFixture.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/RichEdit.h"
#include "platform/win/TestSupport.h"

namespace {

// Drives a rich edit control by sending it window messages, then checks its replies, its text and
// the notifications its parent receives. The fixture makes a parent window whose procedure appends
// WM_COMMAND and WM_NOTIFY traffic to g_notes, and a multiline child, edit_, that most steps work
// on. Because g_notes is one list for the whole process, a test empties it right before the step
// whose notifications it counts. Streaming runs through ReadCb and WriteCb, which carry a Source
// or a string in the cookie. Character positions count a paragraph break as one, while text read
// back with WM_GETTEXT shows it as two characters, so the expected numbers depend on which of the
// two is asked.
struct Note {
  UINT msg;
  UINT code;
  CHARRANGE chrg{};
  RECT rc{};
};
std::vector<Note> g_notes;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // For a control the high word of wParam is the notification code; chrg and rc stay zero.
  // EN_CHANGE and EN_MAXTEXT come this way, EN_SELCHANGE and EN_REQUESTRESIZE through WM_NOTIFY.
  if (msg == WM_COMMAND) g_notes.push_back({msg, HIWORD(wp)});
  if (msg == WM_NOTIFY) {
    // lParam points at the sender's structure, which can be gone once the message returns, so the
    // wanted fields are copied out. The casts below work because NMHDR is the first member of each
    // of these structures.
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    Note n{msg, nm->code};
    if (nm->code == EN_SELCHANGE) n.chrg = reinterpret_cast<SELCHANGE*>(lp)->chrg;
    if (nm->code == EN_REQUESTRESIZE) n.rc = reinterpret_cast<REQRESIZE*>(lp)->rc;
    g_notes.push_back(n);
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// Serves a buffer through the stream callback, never past its budget.
struct Source {
  std::string data;
  size_t pos = 0;
  // Counted from the start of data, not from pos. It must not be less than pos, since the unsigned
  // subtraction in ReadCb would wrap to a huge number.
  size_t budget = 0;
  int calls = 0;
};
DWORD ReadCb(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<Source*>(cookie);
  ++s->calls;
  // The smallest of the room offered, the budget left and the data left. With "BOLD" and a budget
  // of 4, the first call with enough room copies 4 bytes and a further call copies 0, which tells
  // the control that the stream has ended.
  size_t n = std::min<size_t>({static_cast<size_t>(cb), s->budget - s->pos, s->data.size() - s->pos});
  std::memcpy(buf, s->data.data() + s->pos, n);
  s->pos += n;
  *pcb = static_cast<LONG>(n);
  // Zero means no error. Any other value would stop the stream and show up in dwError, so the end
  // of data is told through *pcb alone.
  return 0;
}
DWORD WriteCb(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  // The length is passed explicitly because the buffer is not null-terminated. All cb bytes are
  // taken, and *pcb must say so or the control would see a short write.
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buf), static_cast<size_t>(cb));
  *pcb = cb;
  return 0;
}

class RichEditTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    g_notes.clear();
    // A window class stays registered for the life of the process while SetUp runs for each test,
    // so a second registration under this name would fail.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = "RichEditTestParent";
      RegisterClassA(&wc);
      registered = true;
    }
    parent_ = CreateWindowExA(0, "RichEditTestParent", "p", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    // Only the parent is listed here, since a child window is destroyed along with its parent.
    created_.push_back(parent_);
    edit_ = Make(ES_MULTILINE | WS_VSCROLL, 300, 200);
  }
  // For a child window the menu argument is the control's identifier. Each control made here gets
  // 7, and a Note holds no window handle, so g_notes cannot tell two of them apart.
  HWND Make(DWORD style, int cx, int cy) {
    return CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, cx, cy, parent_,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
  }
  // WM_GETTEXT counts the terminating null in the buffer size, so the string is made one longer
  // and cut back afterwards: "old" gives n = 3, a buffer of 4 and a result of 3.
  std::string Text(HWND h) const {
    LRESULT n = SendMessageA(h, WM_GETTEXTLENGTH, 0, 0);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
  }
  // The callback runs inside SendMessageA, so out is complete when the call returns. Adding
  // SFF_SELECTION to the format limits the output to the current selection.
  std::string StreamOut(UINT format) const {
    std::string out;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&out), 0, WriteCb};
    SendMessageA(edit_, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es));
    return out;
  }
  // Equal ends place the caret without selecting, and (0, -1) selects the whole text.
  void Select(LONG a, LONG b) {
    CHARRANGE r{a, b};
    SendMessageA(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  // Returns the position where the match starts, or -1 for none. The -1 in the range means up to
  // the end of the text.
  LONG Find(const char* what, WPARAM flags, LONG from = 0) {
    FINDTEXTA ft{{from, -1}, what};
    return static_cast<LONG>(SendMessageA(edit_, EM_FINDTEXT, flags, reinterpret_cast<LPARAM>(&ft)));
  }
  // Compares the code alone, so command and notify entries are counted together.
  size_t Count(UINT code) const {
    return static_cast<size_t>(std::count_if(g_notes.begin(), g_notes.end(), [&](const Note& n) { return n.code == code; }));
  }
  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(RichEditTest, ClassIsRegisteredUnderBothNames) {
  ASSERT_NE(edit_, nullptr);
  HWND old = CreateWindowExA(0, RICHEDIT_CLASS10A, "old", WS_CHILD, 0, 0, 50, 20, parent_, nullptr, nullptr, nullptr);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(Text(old), "old");
}

TEST_F(RichEditTest, StreamInStopsAtTheBudgetAndStreamsBackOut) {
  // A stored note followed by the next record: the callback serves only the note's length.
  std::string note = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold} world\\par second}";
  // The budget ends exactly where the note does, so the bytes of "NEXT RECORD" are in data but
  // must not be handed out.
  Source src{note + "NEXT RECORD", 0, note.size()};
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&src), 0, ReadCb};
  LRESULT chars = SendMessageA(edit_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
  EXPECT_EQ(src.pos, note.size());
  EXPECT_EQ(es.dwError, 0u);
  EXPECT_EQ(Text(edit_), "Hello bold world\r\nsecond");
  EXPECT_GT(chars, 0);
  // Loading a note is not an edit: it leaves the control unmodified and with nothing to undo.
  EXPECT_FALSE(SendMessageA(edit_, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
  EXPECT_EQ(SendMessageA(edit_, EM_GETLINECOUNT, 0, 0), 2);
  // "Hello bold world" fills positions 0 to 15 and the break takes 16, so the second line starts
  // at 17, and position 18 lies on it.
  EXPECT_EQ(SendMessageA(edit_, EM_LINEINDEX, 1, 0), 17);
  EXPECT_EQ(SendMessageA(edit_, EM_LINEFROMCHAR, 18, 0), 1);
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

  // What goes out reads back in to the same text and bold run.
  std::string rtf = StreamOut(SF_RTF);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("\\b"), std::string::npos);
  // Emptied first, so that the text checked below can only have come from the streamed copy.
  SetWindowTextA(edit_, "");
  Source again{rtf, 0, rtf.size()};
  EDITSTREAM es2{reinterpret_cast<DWORD_PTR>(&again), 0, ReadCb};
  SendMessageA(edit_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es2));
  EXPECT_EQ(Text(edit_), "Hello bold world\r\nsecond");
  // A second trip must give the same bytes, so repeated saving and loading does not make the note
  // drift.
  EXPECT_EQ(StreamOut(SF_RTF), rtf);
  EXPECT_EQ(StreamOut(SF_TEXT), "Hello bold world\r\nsecond");

  // Plain text into the selection only; the selection streams out alone.
  Select(6, 10);
  // Positions 6 to 9 hold "bold". With SFF_SELECTION the stream replaces just those, where a plain
  // stream in would replace the whole text.
  Source text{"BOLD", 0, 4};
  EDITSTREAM es3{reinterpret_cast<DWORD_PTR>(&text), 0, ReadCb};
  SendMessageA(edit_, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&es3));
  EXPECT_EQ(Text(edit_), "Hello BOLD world\r\nsecond");
  Select(0, 5);
  EXPECT_EQ(StreamOut(SF_TEXT | SFF_SELECTION), "Hello");
}

TEST_F(RichEditTest, SelectReplaceRangeUndoAndLimit) {
  SetWindowTextA(edit_, "Hello world\r\nline two");
  // 11 characters, 2 for the break and 8 more make 21; counted in positions the same text is 20
  // long.
  EXPECT_EQ(SendMessageA(edit_, WM_GETTEXTLENGTH, 0, 0), 21);
  Select(6, 11);
  CHARRANGE got{};
  SendMessageA(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 6);
  EXPECT_EQ(got.cpMax, 11);
  SendMessageA(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
  EXPECT_EQ(Text(edit_), "Hello there\r\nline two");
  EXPECT_TRUE(SendMessageA(edit_, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
  SendMessageA(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  // The caret ends up behind the inserted text: 6 plus the 5 letters of "there".
  EXPECT_EQ(got.cpMin, 11);

  // A range: a paragraph break is one position and reads as "\r".
  char buf[32] = {};
  // Positions 9 and 10 are "re", 11 is the break and 12 to 15 are "line", which makes 7
  // characters. The end, 16, is not included.
  TEXTRANGEA tr{{9, 16}, buf};
  EXPECT_EQ(SendMessageA(edit_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 7);
  EXPECT_STREQ(buf, "re\rline");

  // One undo takes back the whole replacement, both the removed "world" and the inserted "there".
  SendMessageA(edit_, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit_), "Hello world\r\nline two");
  SendMessageA(edit_, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessageA(edit_, EM_GETMODIFY, 0, 0));

  // The limit cuts replaced and typed text, and says so.
  SetWindowTextA(edit_, "abc");
  // With a limit of 5, "abc" leaves room for two characters, so only "de" of "defg" goes in.
  SendMessageA(edit_, EM_EXLIMITTEXT, 0, 5);
  Select(3, 3);
  g_notes.clear();
  SendMessageA(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("defg"));
  EXPECT_EQ(Text(edit_), "abcde");
  EXPECT_EQ(Count(EN_MAXTEXT), 1u);
  // The text is now full, so a typed character has to be dropped as well.
  SetFocus(edit_);
  hv::test::TypeText(edit_, "z");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(edit_), "abcde");
}

TEST_F(RichEditTest, FindWholeWordAndCase) {
  SetWindowTextA(edit_, "Cat catalog cat\r\nconcat CAT");
  // Positions in this text: "Cat" at 0, "catalog" at 4, "cat" at 12, the break at 15, "concat" at
  // 16 and "CAT" at 23. An empty search string finds nothing rather than matching at the start.
  struct Case { const char* what; WPARAM flags; LONG from; LONG want; } cases[] = {
      {"cat", FR_DOWN, 0, 0},                                 // no case: the first "Cat"
      {"cat", FR_DOWN | FR_MATCHCASE, 0, 4},                  // "catalog"
      {"cat", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, 0, 12},  // the word "cat"
      {"cat", FR_WHOLEWORD, 1, 12},                           // forward without FR_DOWN too
      {"cat", FR_WHOLEWORD, 13, 23},                          // "CAT", not inside "concat"
      {"CAT", FR_MATCHCASE | FR_WHOLEWORD, 0, 23},
      {"dog", FR_DOWN, 0, -1},
      {"", FR_DOWN, 0, -1},
      {"t\rco", FR_DOWN, 0, 14},                              // across a paragraph break
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.what, c.flags, c.from), c.want) << c.what << " from " << c.from;
  // A range that ends before the match finds nothing; EX reports the matched range.
  FINDTEXTA bounded{{0, 11}, "cat"};
  EXPECT_EQ(SendMessageA(edit_, EM_FINDTEXT, FR_DOWN | FR_WHOLEWORD, reinterpret_cast<LPARAM>(&bounded)), 0);
  // The next whole word starts at 12 and ends at 15, past the limit of 14, and "catalog" at 4 is
  // not a whole word, so the answer is -1.
  bounded.chrg = {1, 14};
  EXPECT_EQ(SendMessageA(edit_, EM_FINDTEXT, FR_DOWN | FR_WHOLEWORD, reinterpret_cast<LPARAM>(&bounded)), -1);
  FINDTEXTEXA ex{{0, -1}, "catalog", {}};
  EXPECT_EQ(SendMessageA(edit_, EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&ex)), 4);
  EXPECT_EQ(ex.chrgText.cpMin, 4);
  // The end is exclusive: 4 plus the 7 letters of "catalog".
  EXPECT_EQ(ex.chrgText.cpMax, 11);
}

TEST_F(RichEditTest, BoldSelectionReadsBackAndParagraphFormats) {
  SetWindowTextA(edit_, "plain bold plain\r\nnext");
  Select(6, 10);
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  // Only the fields named in the mask are applied; the rest of the selection's format stays as it
  // was.
  cf.dwMask = CFM_BOLD | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  // Heights are in twips, twenty to a point, so 280 is 14 points. RTF writes sizes in half points,
  // which is why the stream below must contain \fs28.
  cf.yHeight = 280;
  EXPECT_TRUE(SendMessageA(edit_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  CHARFORMATA back{};
  back.cbSize = sizeof back;
  SendMessageA(edit_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&back));
  EXPECT_TRUE(back.dwMask & CFM_BOLD);
  EXPECT_TRUE(back.dwEffects & CFE_BOLD);
  EXPECT_EQ(back.yHeight, 280);
  // Over bold and plain text the bold field is not reported as agreeing.
  Select(4, 8);
  // The selection is "n bo", half plain and half bold. On return the mask names the attributes
  // that are the same throughout; italic is among them because none of the text is italic.
  SendMessageA(edit_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&back));
  EXPECT_FALSE(back.dwMask & CFM_BOLD);
  EXPECT_TRUE(back.dwMask & CFM_ITALIC);
  // Stream out carries it.
  std::string rtf = StreamOut(SF_RTF);
  EXPECT_NE(rtf.find("\\b"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fs28"), std::string::npos) << rtf;

  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_NUMBERING;
  pf.wAlignment = PFA_CENTER;
  pf.dxStartIndent = 720;
  pf.wNumbering = PFN_BULLET;
  // Paragraph formats apply to each paragraph the selection touches, so a bare caret at 0 changes
  // the first paragraph only.
  Select(0, 0);
  EXPECT_TRUE(SendMessageA(edit_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
  PARAFORMAT got{};
  got.cbSize = sizeof got;
  SendMessageA(edit_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.wAlignment, PFA_CENTER);
  EXPECT_EQ(got.dxStartIndent, 720);
  EXPECT_EQ(got.wNumbering, PFN_BULLET);
  // Over both paragraphs, alignment differs and is left out of the mask.
  Select(0, 20);
  // The first paragraph ends at 16 and position 20 lies within "next", so both are covered. One is
  // centred and the other is not, while their right indents agree.
  SendMessageA(edit_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_FALSE(got.dwMask & PFM_ALIGNMENT);
  EXPECT_TRUE(got.dwMask & PFM_RIGHTINDENT);
}

TEST_F(RichEditTest, ChangeAndSelChangeFollowTheEventMask) {
  SetWindowTextA(edit_, "abc");
  g_notes.clear();
  Select(1, 2);
  // Turns "abc" into "axc", the text the later steps build on.
  SendMessageA(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(Count(EN_CHANGE), 0u);  // not asked for
  EXPECT_EQ(Count(EN_SELCHANGE), 0u);

  SendMessageA(edit_, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
  EXPECT_EQ(SendMessageA(edit_, EM_GETEVENTMASK, 0, 0), static_cast<LRESULT>(ENM_CHANGE | ENM_SELCHANGE));
  g_notes.clear();
  Select(0, 2);
  ASSERT_EQ(Count(EN_SELCHANGE), 1u);
  // The last entry is the selection change, so back() holds the range that was reported.
  EXPECT_EQ(g_notes.back().chrg.cpMin, 0);
  EXPECT_EQ(g_notes.back().chrg.cpMax, 2);
  // "ax" becomes "yy", giving "yyc" with the caret at 2, which is why the "q" typed below lands
  // before the "c".
  SendMessageA(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("yy"));
  EXPECT_EQ(Count(EN_CHANGE), 1u);
  // Typed text reaches the parent as a change too.
  g_notes.clear();
  SetFocus(edit_);
  hv::test::TypeText(edit_, "q");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(edit_), "yyqc");
  EXPECT_GE(Count(EN_CHANGE), 1u);
  // Text the program sets is not the user's change.
  g_notes.clear();
  SetWindowTextA(edit_, "reset");
  EXPECT_EQ(Count(EN_CHANGE), 0u);
}

TEST_F(RichEditTest, CopyCarriesRichTextToAnotherControl) {
  // Text that starts with {\rtf is read as RTF, not shown literally. The control then holds "plain
  // slanted end", with the italic word at positions 6 to 12.
  SetWindowTextA(edit_, "{\\rtf1\\ansi plain {\\i slanted} end}");
  Select(6, 13);
  SendMessageA(edit_, WM_COPY, 0, 0);
  HWND other = Make(ES_MULTILINE, 200, 100);
  SendMessageA(other, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(other), "slanted");
  // Select works on edit_ only, so the other control gets its message directly.
  CHARRANGE all{0, -1};
  SendMessageA(other, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  SendMessageA(other, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  // The mask bit says the whole selection agrees about italic, the effect bit says that it is on;
  // both are needed to show that the pasted word kept its format.
  EXPECT_TRUE(cf.dwMask & CFM_ITALIC);
  EXPECT_TRUE(cf.dwEffects & CFE_ITALIC);
  EXPECT_TRUE(SendMessageA(other, EM_CANPASTE, 0, 0));
}

TEST_F(RichEditTest, HiddenScratchInstanceAnswers) {
  // A scratch editor: never shown, no parent, used only to search text.
  HWND scratch = CreateWindowExA(0, RICHEDIT_CLASSA, "", ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(scratch, nullptr);
  // It has no parent to be destroyed with, so it is listed for itself.
  created_.push_back(scratch);
  SetWindowTextA(scratch, "Meeting notes for Tuesday");
  FINDTEXTA ft{{0, -1}, "tuesday"};
  // "Meeting notes for " is 18 characters long. The capital T makes the search with FR_MATCHCASE
  // fail.
  EXPECT_EQ(SendMessageA(scratch, EM_FINDTEXT, FR_WHOLEWORD, reinterpret_cast<LPARAM>(&ft)), 18);
  EXPECT_EQ(SendMessageA(scratch, EM_FINDTEXT, FR_WHOLEWORD | FR_MATCHCASE, reinterpret_cast<LPARAM>(&ft)), -1);
  EXPECT_GE(SendMessageA(scratch, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(RichEditTest, FirstVisibleLineFollowsScrolling) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowTextA(edit_, text.c_str());
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageA(edit_, EM_LINESCROLL, 0, 20);
  LRESULT first = SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GE(first, 18);
  EXPECT_LE(first, 22);
}

// The control's own procedure, to which NoDigits hands on whatever it does not swallow. It is a
// global because a window procedure cannot capture anything.
WNDPROC g_richProc = nullptr;
std::vector<WPARAM> g_subclassChars;
LRESULT CALLBACK NoDigits(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CHAR) {
    g_subclassChars.push_back(wp);
    // Returning without calling the old procedure keeps the digit from the control. It was
    // recorded first, so it still appears in g_subclassChars.
    if (wp >= '0' && wp <= '9') return 0;
  }
  return CallWindowProcA(g_richProc, h, msg, wp, lp);
}

TEST_F(RichEditTest, SubclassSeesKeysFirst) {
  g_richProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoDigits)));
  g_subclassChars.clear();
  SetFocus(edit_);
  hv::test::TypeText(edit_, "a1b2");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(edit_), "ab");
  EXPECT_EQ(g_subclassChars, (std::vector<WPARAM>{'a', '1', 'b', '2'}));
}

TEST_F(RichEditTest, RequestResizeReportsTheTextHeight) {
  HWND single = Make(0, 200, 20);
  SendMessageA(single, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  SetWindowTextA(single, "one line");
  // Drops anything sent while the text was being set, so that just the explicit request is
  // counted.
  g_notes.clear();
  SendMessageA(single, EM_REQUESTRESIZE, 0, 0);
  ASSERT_EQ(Count(EN_REQUESTRESIZE), 1u);
  RECT one = g_notes.back().rc;
  EXPECT_GT(one.bottom - one.top, 5);
  // The request keeps the control's width of 200; it is the height that follows the text.
  EXPECT_EQ(one.right - one.left, 200);
  // A taller font asks for more.
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_SIZE;
  // 600 twips is 30 points.
  cf.yHeight = 600;
  SendMessageA(single, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  g_notes.clear();
  SendMessageA(single, EM_REQUESTRESIZE, 0, 0);
  ASSERT_GE(Count(EN_REQUESTRESIZE), 1u);
  EXPECT_GT(g_notes.back().rc.bottom - g_notes.back().rc.top, one.bottom - one.top);
}

TEST_F(RichEditTest, SingleLineTakesNoParagraphBreaks) {
  HWND single = Make(0, 200, 20);
  SetWindowTextA(single, "");
  // Without ES_MULTILINE the inserted text ends at its first break, so "second" is dropped.
  SendMessageA(single, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("first\r\nsecond"));
  EXPECT_EQ(Text(single), "first");
  SetFocus(single);
  // The Return is ignored and the X goes in at the caret, behind "first".
  hv::test::TypeText(single, "\rX");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(single), "firstX");
  // Pasting several lines keeps the first; pasting past the limit keeps what fits.
  SetWindowTextA(edit_, "one\r\ntwo");
  Select(0, -1);
  SendMessageA(edit_, WM_COPY, 0, 0);
  SetWindowTextA(single, "");
  SendMessageA(single, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(single), "one");
  // The text is 7 positions long with the break counted as one, so a limit of 10 leaves room for
  // 3, and only the leading "one" of the clipboard's text is pasted.
  SendMessageA(edit_, EM_EXLIMITTEXT, 0, 10);
  Select(0, 0);
  SendMessageA(edit_, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(edit_), "oneone\r\ntwo");  // three characters had room
}

TEST_F(RichEditTest, TargetDeviceWidthWrapsLines) {
  std::string para;
  for (int i = 0; i < 40; ++i) para += "word ";
  SetWindowTextA(edit_, para.c_str());
  // The last argument is a line width in twips, except that 1 turns wrapping off.
  SendMessageA(edit_, EM_SETTARGETDEVICE, 0, 1);  // no wrapping
  EXPECT_EQ(SendMessageA(edit_, EM_GETLINECOUNT, 0, 0), 1);
  SendMessageA(edit_, EM_SETTARGETDEVICE, 0, 1440);  // one inch
  LRESULT lines = SendMessageA(edit_, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 5);
  LRESULT second = SendMessageA(edit_, EM_LINEINDEX, 1, 0);
  EXPECT_GT(second, 0);
  EXPECT_EQ(SendMessageA(edit_, EM_LINEFROMCHAR, second, 0), 1);
  EXPECT_EQ(SendMessageA(edit_, EM_LINEFROMCHAR, second - 1, 0), 0);
}

// Pages of a long text at a printer width: the breaks, twice, and drawn on a page.
std::vector<LONG> PageBreaks(HWND edit, HDC dc, RECT rc, LONG length) {
  std::vector<LONG> breaks;
  FORMATRANGE fr{};
  fr.hdc = fr.hdcTarget = dc;
  // A letter page in twips, 1440 to the inch: 8.5 inches is 12240 and 11 inches is 15840.
  fr.rcPage = {0, 0, 12240, 15840};
  fr.chrg = {0, length};
  for (int guard = 0; guard < 1000; ++guard) {
    // The control changes rc to the area it used, so the full band has to be put back before each
    // page.
    fr.rc = rc;
    // A zero wParam measures without drawing. The result is the position where the next page
    // starts.
    LRESULT next = SendMessageA(edit, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&fr));
    EXPECT_LE(fr.rc.bottom, rc.bottom);
    if (next < 0) break;
    breaks.push_back(static_cast<LONG>(next));
    if (next >= length) break;
    // This check does not leave the loop when it fails; the guard bounds the number of rounds if
    // the position stops advancing.
    EXPECT_GT(next, fr.chrg.cpMin);
    fr.chrg.cpMin = static_cast<LONG>(next);
  }
  // A null range frees what the control has cached for the device, so the next run measures
  // afresh.
  SendMessageA(edit, EM_FORMATRANGE, 0, 0);
  return breaks;
}

TEST_F(RichEditTest, FormatRangeGivesTheSamePageBreaksTwice) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "Paragraph " + std::to_string(i) + " with enough words to wrap at a narrow width, and then some more words so that it does.\r\n";
  SetWindowTextA(edit_, text.c_str());
  LONG length = static_cast<LONG>(SendMessageA(edit_, WM_GETTEXTLENGTH, 0, 0));
  QImage page(850, 1100, QImage::Format_RGB32);
  page.fill(Qt::white);
  HDC dc = hv::CreateDcOver(&page, 100);
  ASSERT_NE(dc, nullptr);
  // One inch in from the left and top, 4 inches wide and 9 high; at 100 pixels an inch that is x
  // 100 to 500 and y 100 to 1000 on the image.
  RECT rc{1440, 1440, 1440 * 5, 1440 * 10};
  auto first = PageBreaks(edit_, dc, rc, length);
  auto second = PageBreaks(edit_, dc, rc, length);
  ASSERT_GT(first.size(), 3u);
  EXPECT_EQ(first, second);
  EXPECT_GE(first.back(), length);
  // Wider pages hold more.
  auto wide = PageBreaks(edit_, dc, RECT{720, 1440, 1440 * 8, 1440 * 10}, length);
  // This band is 7.5 inches wide instead of 4, so lines wrap less and fewer pages are needed.
  EXPECT_LT(wide.size(), first.size());

  // Drawing the first band puts ink inside the band and nowhere else.
  FORMATRANGE fr{};
  fr.hdc = fr.hdcTarget = dc;
  fr.rc = rc;
  fr.rcPage = {0, 0, 12240, 15840};
  fr.chrg = {0, length};
  SendMessageA(edit_, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
  SendMessageA(edit_, EM_FORMATRANGE, 0, 0);
  DeleteDC(dc);
  // The band's left and top edges are at pixel 100; counting from 98 allows a glyph to reach
  // slightly over them.
  int inside = 0, outside = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixel(x, y) != qRgb(255, 255, 255)) (x >= 98 && x < 500 && y >= 98 && y < 1000 ? inside : outside)++;
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

// A print preview draws on the screen in the printer's units: the band's twips become those
// units at the printer's resolution, so the text sits on the small sheet where it sits on paper.
TEST_F(RichEditTest, ABandOnAScreenMappedToThePrinterLandsWhereItWouldOnPaper) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + " of a note printed in the preview.\r\n";
  SetWindowTextA(edit_, text.c_str());
  const LONG length = static_cast<LONG>(SendMessageA(edit_, WM_GETTEXTLENGTH, 0, 0));
  QImage printerPage(8, 11, QImage::Format_RGB32);  // only its resolution counts
  HDC printer = hv::CreateDcOver(&printerPage, 600);
  ASSERT_NE(printer, nullptr);
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 850, 1100);  // a letter sheet at 100 pixels an inch
  HGDIOBJ old = SelectObject(screen, bmp);
  // Done while the units are still pixels, so the numbers are those of the bitmap.
  PatBlt(screen, 0, 0, 850, 1100, WHITENESS);
  // The mode has to come before the extents, which are ignored in a fixed mode such as the default
  // MM_TEXT.
  SetMapMode(screen, MM_ANISOTROPIC);
  // 8.5 by 11 inches at 600 dots is 5100 by 6600, shown on 850 by 1100 pixels, so six dots make
  // one pixel. The left edge goes from 1440 twips to 600 dots to pixel 100, the right edge from
  // 7200 twips to 3000 dots to pixel 500.
  SetWindowExtEx(screen, 5100, 6600, nullptr);  // the sheet in printer dots
  SetViewportExtEx(screen, 850, 1100, nullptr);
  FORMATRANGE fr{};
  fr.hdc = screen;
  fr.hdcTarget = printer;
  fr.rcPage = {0, 0, 12240, 15840};
  fr.rc = {1440, 1440, 1440 * 5, 1440 * 10};  // one inch in, four inches wide
  fr.chrg = {0, length};
  SendMessageA(edit_, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
  SendMessageA(edit_, EM_FORMATRANGE, 0, 0);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in first.
  SelectObject(screen, old);
  const QImage shown = hv::test::BitmapImage(bmp);
  DeleteDC(screen);
  DeleteObject(bmp);
  DeleteDC(printer);
  int inside = 0, outside = 0, right = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != qRgb(255, 255, 255)) {
        (x >= 98 && x < 502 && y >= 98 && y < 1002 ? inside : outside)++;
        right = std::max(right, x);
      }
  EXPECT_GT(inside, 1000) << "the lines show at the sheet's scale";
  EXPECT_EQ(outside, 0);
  // Shrunk by six once too often, the 400 pixel band would be about 67 wide and end near 167, well
  // short of 250.
  EXPECT_GT(right, 250) << "a line of text reaches well across the band, not a sixth of it";
}

}  // namespace
