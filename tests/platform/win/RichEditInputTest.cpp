// What the notebook's editors ask of the rich edit beyond text and formats: positions of
// characters, scrolling through the procedure, selection display, dropped files, right clicks
// and the editing keys as messages.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <string>
#include <vector>

#include "WinTestFixture.h"
#include "platform/win/ControlImpl.h"
#include "platform/win/RichEdit.h"
#include "platform/win/ShellApi.h"

namespace {

LRESULT g_dropAnswer = 0;
std::vector<std::string> g_droppedFiles;
LONG g_dropCp = -1;
int g_dropNotes = 0;

LRESULT CALLBACK DropParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == EN_DROPFILES) {
    auto* df = reinterpret_cast<ENDROPFILES*>(lp);
    ++g_dropNotes;
    g_dropCp = df->cp;
    auto drop = static_cast<HDROP>(df->hDrop);
    const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char name[260];
      DragQueryFileA(drop, i, name, sizeof name);
      g_droppedFiles.emplace_back(name);
    }
    return g_dropAnswer;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

WNDPROC g_previous = nullptr;
std::vector<UINT> g_seen;
bool g_swallow = false;  // the subclass refuses what it sees

LRESULT CALLBACK Watcher(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_VSCROLL: case WM_HSCROLL: case WM_CUT: case WM_PASTE: case EM_UNDO: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      g_seen.push_back(msg);
      if (g_swallow) return 0;
      break;
    default:
      break;
  }
  return CallWindowProcA(g_previous, h, msg, wp, lp);
}

class RichEditInput : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    g_seen.clear();
    g_swallow = false;
    g_droppedFiles.clear();
    g_dropNotes = 0;
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DropParentProc;
      wc.lpszClassName = "RichEditInputParent";
      RegisterClassA(&wc);
      registered = true;
    }
    parent_ = CreateWindowExA(0, "RichEditInputParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 320,
                              nullptr, nullptr, nullptr, nullptr);
    created_.push_back(parent_);
    edit_ = Make(ES_MULTILINE | WS_VSCROLL | ES_NOHIDESEL | ES_SAVESEL);
  }
  HWND Make(DWORD style) {
    return CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 200, parent_,
                           reinterpret_cast<HMENU>(2), nullptr, nullptr);
  }
  void Subclass(HWND h) {
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watcher)));
  }
  static QTextEdit* Widget(HWND h) { return qobject_cast<QTextEdit*>(hv::FindControl(h)->widget()); }
  std::string Text(HWND h) const {
    std::string s(static_cast<size_t>(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    SendMessageA(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(s.size() - 1);
    return s;
  }
  void FillLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetWindowTextA(edit_, text.c_str());
    hv::test::PumpUntilIdle();
  }
  SCROLLINFO Vertical() const {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(edit_, SB_VERT, &si));
    return si;
  }
  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(RichEditInput, PositionOfACharacterAndCharacterAtAPointAgree) {
  SetWindowTextA(edit_, "hello\r\nworld and more");
  POINTL first{}, second{}, later{};
  SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), 6);  // the 'w'
  SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&later), 9);
  EXPECT_GT(second.y, first.y);
  EXPECT_EQ(later.y, second.y);
  EXPECT_GT(later.x, second.x);
  for (LONG cp : {0L, 3L, 6L, 9L}) {
    POINTL at{};
    SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), cp);
    POINTL inside{at.x + 1, at.y + 2};
    EXPECT_EQ(SendMessageA(edit_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&inside)), cp) << cp;
  }
}

TEST_F(RichEditInput, ScrollInfoAndScrollMessagesMoveTheView) {
  FillLines(200);
  SCROLLINFO si = Vertical();
  EXPECT_EQ(si.nMin, 0);
  EXPECT_GT(si.nPage, 0u);
  EXPECT_GT(si.nMax, static_cast<int>(si.nPage));
  EXPECT_EQ(si.nPos, 0);
  SendMessageA(edit_, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Vertical().nPos, static_cast<int>(si.nPage));
  SendMessageA(edit_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
  EXPECT_EQ(Vertical().nPos, 40);
  SendMessageA(edit_, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(Vertical().nPos, si.nMax - static_cast<int>(si.nPage) + 1);
  SendMessageA(edit_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Vertical().nPos, 0);
}

// A whole text put in again (a long one over a long one, the caret at its end) shows from the
// top with the caret there; the line queries answer for the whole new text at once, though the
// text is laid out only as far as the view needs at first.
TEST_F(RichEditInput, ANewWholeTextShowsFromTheTopAndItsLinesAreAllThere) {
  FillLines(300);
  const LONG end = static_cast<LONG>(GetWindowTextLengthA(edit_));
  SendMessageA(edit_, EM_SETSEL, end, end);
  std::string text;
  for (int i = 0; i < 250; ++i) text += "row " + std::to_string(i) + "\r\n";
  SetWindowTextA(edit_, text.c_str());
  CHARRANGE sel{-1, -1};
  SendMessageA(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  EXPECT_EQ(sel.cpMin, 0);
  EXPECT_EQ(sel.cpMax, 0);
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(SendMessageA(edit_, EM_GETLINECOUNT, 0, 0), 251);
  POINTL first{}, last{};
  SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last),
               SendMessageA(edit_, EM_LINEINDEX, 249, 0));
  EXPECT_GT(last.y - first.y, 200 * 10);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Vertical().nPos, 0);
}

// A text laid out wider than the view (a page's width), the caret right of where the horizontal
// range ends: keys keep the caret in view, those that take it past the view's right edge or
// its last line scroll it into view, and back at the start the view is at the start.
TEST_F(RichEditInput, KeysKeepTheCaretInViewOfATextWiderThanTheView) {
  DestroyWindow(edit_);
  edit_ = Make(ES_MULTILINE | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL);
  SendMessageA(edit_, EM_SETTARGETDEVICE, 0, 4 * 1440);  // four inches: a little wider than the view
  std::string text;
  for (int i = 0; text.size() < 100 * 1024; ++i)
    text += "Line " + std::to_string(i) + " of a long text that is laid out for a page, not for its view.\r\n";
  SetWindowTextA(edit_, text.c_str());
  SetFocus(edit_);
  SendMessageA(edit_, EM_SETSEL, 40, 40);
  hv::test::PumpUntilIdle();
  QTextEdit* widget = Widget(edit_);
  ASSERT_TRUE(widget->horizontalScrollBar()->isVisible());
  ASSERT_GT(widget->cursorRect().right(), widget->horizontalScrollBar()->maximum());
  for (int i = 0; i < 5; ++i) {
    hv::test::Key(edit_, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    hv::test::PumpUntilIdle();
  }
  EXPECT_EQ(widget->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(widget->verticalScrollBar()->value(), 0);
  auto caretInView = [widget] { return widget->viewport()->rect().contains(widget->cursorRect().center()); };
  EXPECT_TRUE(caretInView());
  hv::test::Key(edit_, Qt::Key_End);
  for (int i = 0; i < 40; ++i) hv::test::Key(edit_, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
  hv::test::PumpUntilIdle();
  EXPECT_GT(widget->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(caretInView());
  hv::test::Key(edit_, Qt::Key_End, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_GT(widget->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(caretInView());
  hv::test::Key(edit_, Qt::Key_Home, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_LE(widget->verticalScrollBar()->value(), 1);  // the text's margin
  EXPECT_EQ(widget->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(caretInView());
}

TEST_F(RichEditInput, TheUsersScrollingPassesThroughTheProcedure) {
  FillLines(200);
  Subclass(edit_);
  QScrollBar* bar = Widget(edit_)->verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(g_seen, std::vector<UINT>{WM_VSCROLL});
  const int paged = Vertical().nPos;
  EXPECT_GT(paged, 0);
  // A procedure that refuses the scroll keeps the view where it is.
  g_swallow = true;
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  hv::test::Wheel(edit_, QPoint(50, 50), -120);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Vertical().nPos, paged);
  EXPECT_GE(g_seen.size(), 2u);
  for (UINT m : g_seen) EXPECT_EQ(m, static_cast<UINT>(WM_VSCROLL));
}

TEST_F(RichEditInput, SelectionShowsWithoutFocusOnlyWithNoHideSel) {
  HWND plain = Make(ES_MULTILINE);
  for (HWND h : {edit_, plain}) {
    SetWindowTextA(h, "some text");
    SendMessageA(h, EM_SETSEL, 0, 4);
  }
  auto hidden = [](HWND h) {
    QPalette p = Widget(h)->palette();
    return p.color(QPalette::Inactive, QPalette::Highlight) == p.color(QPalette::Inactive, QPalette::Base);
  };
  EXPECT_FALSE(hidden(edit_));
  EXPECT_TRUE(hidden(plain));
  SendMessageA(plain, WM_SETFOCUS, 0, 0);
  EXPECT_FALSE(hidden(plain));
  SendMessageA(plain, WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(hidden(plain));
  // EM_HIDESELECTION hides it even with ES_NOHIDESEL, and shows it again.
  SendMessageA(edit_, EM_HIDESELECTION, TRUE, 0);
  EXPECT_TRUE(hidden(edit_));
  SendMessageA(edit_, EM_HIDESELECTION, FALSE, 0);
  EXPECT_FALSE(hidden(edit_));
  // The selection itself survives the focus leaving and coming back.
  SetFocus(edit_);
  SetFocus(plain);
  SetFocus(edit_);
  DWORD a = 0, b = 0;
  SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 4u);
}

TEST_F(RichEditInput, DroppedFilesAskTheParentAndARefusalInsertsNothing) {
  SetWindowTextA(edit_, "before");
  QTextEdit* w = Widget(edit_);
  auto drop = [&] {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/one.txt"), QUrl::fromLocalFile("/tmp/two words.rtf")});
    QPoint at(3, 3);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &enter);
    QDropEvent ev(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &ev);
  };
  SendMessageA(edit_, EM_SETEVENTMASK, 0, ENM_DROPFILES);
  g_dropAnswer = 0;
  drop();
  EXPECT_EQ(g_dropNotes, 1);
  EXPECT_EQ(g_droppedFiles, (std::vector<std::string>{"/tmp/one.txt", "/tmp/two words.rtf"}));
  EXPECT_EQ(g_dropCp, 0);
  EXPECT_EQ(Text(edit_), "before");
  g_dropAnswer = 1;
  drop();
  EXPECT_EQ(g_dropNotes, 2);
  EXPECT_NE(Text(edit_), "before");
  // Without ENM_DROPFILES the parent is not asked.
  SendMessageA(edit_, EM_SETEVENTMASK, 0, ENM_NONE);
  drop();
  EXPECT_EQ(g_dropNotes, 2);
}

TEST_F(RichEditInput, DropHandleAnswersCountsAndCutsLongNames) {
  HDROP drop = hv::MakeDropHandle({"/a/b", "/c"});
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  char small[3];
  EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 4u);
  EXPECT_STREQ(small, "/a");
  EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFileA(drop, 2, small, sizeof small), 0u);
  DragFinish(drop);
}

TEST_F(RichEditInput, RightClickReachesTheProcedureAndNoMenuOpens) {
  SetWindowTextA(edit_, "text");
  Subclass(edit_);
  hv::test::Click(edit_, QPoint(10, 10), Qt::RightButton);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
  // The widget's own menu never opens (closed at once should it ever appear).
  bool popped = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* p = QApplication::activePopupWidget()) {
      popped = true;
      p->close();
    }
  });
  QTextEdit* w = Widget(edit_);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), w->viewport()->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(w->viewport(), &menu);
  QApplication::processEvents();
  EXPECT_FALSE(popped);
}

TEST_F(RichEditInput, EditingKeysArriveAsTheirMessages) {
  SetWindowTextA(edit_, "hello world");
  Subclass(edit_);
  SetFocus(edit_);
  SendMessageA(edit_, EM_SETSEL, 0, 6);
  g_swallow = true;
  hv::test::Key(edit_, Qt::Key_X, Qt::ControlModifier);
  hv::test::Key(edit_, Qt::Key_Delete, Qt::ShiftModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CUT, WM_CUT}));
  EXPECT_EQ(Text(edit_), "hello world");  // refused by the subclass
  g_swallow = false;
  g_seen.clear();
  hv::test::Key(edit_, Qt::Key_X, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(edit_), "world");
  SendMessageA(edit_, EM_SETSEL, 5, 5);
  hv::test::Key(edit_, Qt::Key_V, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(edit_), "worldhello ");
  hv::test::Key(edit_, Qt::Key_Z, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(edit_), "world");
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CUT, WM_PASTE, EM_UNDO}));
}

// Paragraphs run from the left edge whatever their script, as in the rich-text control: a line
// of Hebrew or Arabic sits at the left, its first character at the right end of its run, not
// at the view's right edge.
TEST_F(RichEditInput, ParagraphsInAnyScriptStartAtTheLeftEdge) {
  for (const char* text : {"hello world", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
                           "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 hello"}) {
    SetWindowTextA(edit_, text);
    hv::test::PumpUntilIdle();
    POINTL start{};
    SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_LT(start.x, 120) << text;  // the view is 300 wide
  }
}

// A long text is laid out in idle turns after it is put in or the view's width changes; keys
// typed meanwhile, with a few idle turns between them, all land at the caret, and once the
// layout is done every line sits where it does in a control of that width given the finished
// text at once.
TEST_F(RichEditInput, KeysTypedWhileALongTextIsLaidOutAllLandInPlace) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "Line " + std::to_string(i) + " of a long text laid out while keys come.\r\n";
  for (const int width : {300, 120}) {  // the text put in; then the view made narrower
    SCOPED_TRACE(width);
    SendMessageA(edit_, EM_EXLIMITTEXT, 0, 1 << 20);
    if (width == 300) SetWindowTextA(edit_, text.c_str());
    if (width != 300) MoveWindow(edit_, 0, 0, width, 200, TRUE);
    SetFocus(edit_);
    SendMessageA(edit_, EM_SETSEL, 5, 5);
    for (int i = 0; i < 20; ++i) {
      hv::test::Key(edit_, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      hv::test::PumpUntilIdle();
    }
    for (int i = 0; i < 500; ++i) hv::test::PumpUntilIdle();
    text.insert(5, std::string(20, 'a'));
    EXPECT_TRUE(Text(edit_) == text);
    HWND fresh = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0, 0,
                                 width, 200, parent_, nullptr, nullptr, nullptr);
    SetWindowTextA(fresh, text.c_str());
    hv::test::PumpUntilIdle();
    ASSERT_EQ(SendMessageA(edit_, EM_GETLINECOUNT, 0, 0), SendMessageA(fresh, EM_GETLINECOUNT, 0, 0));
    const LRESULT lines = SendMessageA(fresh, EM_GETLINECOUNT, 0, 0);
    for (LRESULT line : {LRESULT{1}, lines / 2, lines - 2}) {
      POINTL ours{}, theirs{};
      SendMessageA(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ours), SendMessageA(edit_, EM_LINEINDEX, line, 0));
      SendMessageA(fresh, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&theirs), SendMessageA(fresh, EM_LINEINDEX, line, 0));
      EXPECT_EQ(ours.y, theirs.y) << line;
    }
    DestroyWindow(fresh);
  }
}

TEST_F(RichEditInput, BulletsTurnedOffLeaveTheList) {
  SetWindowTextA(edit_, "item");
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_NUMBERING;
  pf.wNumbering = PFN_BULLET;
  SendMessageA(edit_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  pf.wNumbering = 0;
  SendMessageA(edit_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  PARAFORMAT now{};
  now.cbSize = sizeof now;
  now.dwMask = PFM_NUMBERING;
  SendMessageA(edit_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_EQ(now.wNumbering, 0);
}

}  // namespace
