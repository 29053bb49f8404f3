// The edit class over QLineEdit (single line) and QPlainTextEdit (multi-line). Positions are
// byte offsets in the program's text, where a multi-line edit's line break is "\r\n".
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "platform/win/ByteText.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

// Answers edit control messages with a QLineEdit or a QPlainTextEdit; Create makes one of them,
// and the methods branch on which pointer is set. Offsets from the program are turned into Qt
// positions by QtPosAt and back by BytesBefore, while line messages go through the visual line
// helpers. Typed characters pass Char and replaced text passes ReplaceSelection, where the byte
// limit is applied. The widget's change signal ends in Changed, which notifies the parent unless
// quiet_ is set. Inside a combo box, keys are offered to the box first and its dialog code is
// added to the edit's.
int Utf8Bytes(char32_t c) { return ByteLengthOf(c); }

// Byte offset of a Qt position; a line break counts two bytes in a multi-line edit.
int BytesBefore(const QString& t, int qpos, bool crlf) {
  int bytes = 0;
  for (int i = 0; i < qpos && i < t.size(); ++i) {
    QChar c = t[i];
    // A surrogate pair is two QChars but one character of four bytes. A line break followed by a
    // pair counts 2 + 4 = 6 bytes up to position 3; a position between the two halves counts the
    // whole pair.
    if (c.isHighSurrogate() && i + 1 < t.size()) {
      bytes += 4;
      ++i;
    } else if (c == '\n' && crlf) {
      bytes += 2;
    } else {
      bytes += Utf8Bytes(c.unicode());
    }
  }
  return bytes;
}

// The inverse of BytesBefore, rounding up: an offset inside a character gives the position after
// it, so byte 1 of a two-byte line break gives position 1. A negative offset and one past the end
// both give the end of the text.
int QtPosAt(const QString& t, int bytes, bool crlf) {
  if (bytes < 0) return static_cast<int>(t.size());
  int acc = 0;
  int i = 0;
  while (i < t.size() && acc < bytes) {
    QChar c = t[i];
    if (c.isHighSurrogate() && i + 1 < t.size()) {
      acc += 4;
      i += 2;
    } else {
      acc += (c == '\n' && crlf) ? 2 : Utf8Bytes(c.unicode());
      ++i;
    }
  }
  return i;
}

// Null counts as empty text. Line breaks become the single "\n" the Qt widgets use; WinText turns
// them back for a multi-line edit.
QString FromWinText(const char* text) {
  QString q = ToQt(text ? text : "");
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

class Edit : public Control {
 public:
  using Control::Control;

  // Marks typed or shown in an editor (the schedule's entry heads) come from the mark font; only
  // editors take that fallback, so other text keeps its plain font look-up.
  void ApplyFont(const QFont& f) override {
    QFont font = f;
    QStringList families = font.families();
    // Appended last, so the families of the program's own font are tried first.
    families.append(QString::fromLatin1(kMarkFontFamily));
    font.setFamilies(families);
    Control::ApplyFont(font);
  }

  void Create(const CREATESTRUCTA& cs) override {
    DWORD s = static_cast<DWORD>(cs.style);
    multi_ = (s & ES_MULTILINE) != 0;
    // The id alone is not enough, as a program may give the same number to an edit of its own; the
    // parent must also be of the combo box class. Class names are compared without regard to case,
    // as Windows does.
    if (!multi_ && cs.hwndParent && reinterpret_cast<INT_PTR>(cs.hMenu) == kComboEditId) {
      char cls[32] = {};
      GetClassNameA(cs.hwndParent, cls, sizeof cls);
      inCombo_ = QString::fromLatin1(cls).compare(QStringLiteral("ComboBox"), Qt::CaseInsensitive) == 0;
    }
    limit_ = multi_ ? 0x7FFFFFFE : 0x7FFFFFFE;
    Qt::Alignment align = (s & ES_CENTER) ? Qt::AlignHCenter : (s & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (multi_) {
      auto* e = new QPlainTextEdit;
      plain_ = e;
      e->setFrameShape(QFrame::NoFrame);
      // Without horizontal scrolling the text wraps at the width of the edit, so the line numbers
      // in messages change when it is resized.
      e->setLineWrapMode((s & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      e->setVerticalScrollBarPolicy((s & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      e->setHorizontalScrollBarPolicy((s & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      e->setReadOnly(s & ES_READONLY);
      e->setTabChangesFocus(false);
      e->document()->setDocumentMargin(1);
      // The name may be a resource number instead of a pointer; such a value must not be read as a
      // string.
      e->setPlainText(FromWinText(cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : ""));
      e->document()->clearUndoRedoStacks();
      // Connected after the first text is set, so creating the edit sends no EN_CHANGE.
      QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { Changed(); });
      // Every scroll the edit makes by itself (the caret kept in view, the wheel) is reported to
      // its procedure, so that a subclass drawing beside the lines follows them.
      QObject::connect(e, &QPlainTextEdit::updateRequest, e, [this](const QRect&, int dy) {
        // A dy of 0 is a plain repaint. The reportingScroll_ flag stops a loop when handling
        // WM_VSCROLL scrolls the edit again.
        if (!dy || quiet_ || reportingScroll_ || !IsWindow(hwnd())) return;
        reportingScroll_ = true;
        const int value = plain_->verticalScrollBar()->value();
        SendMessageA(hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(value)), 0);
        reportingScroll_ = false;
      });
      Attach(e);
    } else {
      auto* e = new QLineEdit;
      line_ = e;
      e->setFrame(false);
      e->setAlignment(align | Qt::AlignVCenter);
      e->setReadOnly(s & ES_READONLY);
      if (s & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
      e->setText(FromWinText(cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : ""));
      QObject::connect(e, &QLineEdit::textChanged, e, [this] { Changed(); });
      Attach(e);
    }
  }

  UINT ColorMessage() const override {
    // A read-only or disabled edit asks for static colours. The style is read on each call, so
    // EM_SETREADONLY takes effect at the next one.
    return (style() & ES_READONLY) || !IsWindowEnabled(hwnd()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_GETDLGCODE:
        // In a combo box this adds the claim on Enter and Esc while the list is open, which a
        // single-line edit does not make by itself.
        return EditDialogCode(multi_, style(), lp) | (inCombo_ ? ComboEditDialogCode(parent(), lp) : 0);
      case WM_KEYDOWN: case WM_SYSKEYDOWN:
        // The box's own keys (its list) go to the box; this edit's subclass saw them first.
        if (inCombo_ && ComboEditKey(parent(), static_cast<UINT>(wp))) return 0;
        if (msg == WM_KEYDOWN) {
          // The clipboard keys act through WM_CUT, WM_COPY and WM_PASTE sent to the edit itself,
          // so that a subclass decides what they do (a card keeps its field lines).
          if (UINT clip = ClipboardMessageFor(static_cast<UINT>(wp))) {
            SendMessageA(hwnd(), clip, 0, 0);
            return 0;
          }
        }
        return Control::Proc(msg, wp, lp);
      case WM_SETTEXT: {
        DefWindowProcA(hwnd(), msg, wp, lp);
        QString t = FromWinText(reinterpret_cast<LPCSTR>(lp));
        quiet_ = multi_;  // a multi-line edit does not report text set by the program
        if (line_) {
          line_->setText(t);
        } else {
          plain_->setPlainText(t);
          // Undo must not bring back the text from before the program set a new one.
          plain_->document()->clearUndoRedoStacks();
        }
        quiet_ = false;
        // A single-line edit passes through Changed during setText, which sets modified_; clearing
        // it earlier would leave the edit marked as modified.
        modified_ = false;
        return TRUE;
      }
      case WM_GETTEXT: {
        std::string t = WinText();
        return CopyOut(t, reinterpret_cast<LPSTR>(lp), static_cast<int>(wp));
      }
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(WinText().size());
      case EM_GETSEL: {
        auto [a, b] = Selection();
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(a);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(b);
        // The packed result has 16 bits for each end: an offset of 70000 shows as 65535 here and
        // whole through the pointers.
        return MAKELONG(static_cast<WORD>(std::min(a, 0xFFFF)), static_cast<WORD>(std::min(b, 0xFFFF)));
      }
      case EM_SETSEL:
        SetSelection(static_cast<int>(static_cast<INT_PTR>(wp)), static_cast<int>(lp));
        return 0;
      case EM_REPLACESEL:
        ReplaceSelection(FromWinText(reinterpret_cast<LPCSTR>(lp)));
        return 0;
      case EM_UNDO: case WM_UNDO: {
        // Asked before undoing, because the undo itself can empty the history.
        bool can = CanUndo();
        if (line_) line_->undo();
        else plain_->undo();
        return can;
      }
      case EM_CANUNDO:
        return CanUndo();
      case EM_EMPTYUNDOBUFFER:
        if (plain_) {
          plain_->document()->clearUndoRedoStacks();
        } else {
          // A line edit forgets its history when its text is set again.
          auto [a, b] = Selection();
          quiet_ = true;
          line_->setText(line_->text());
          quiet_ = false;
          SetSelection(a, b);
        }
        return 0;
      case EM_GETMODIFY:
        return modified_;
      case EM_SETMODIFY:
        modified_ = wp != 0;
        return 0;
      case EM_LIMITTEXT:
        // Zero asks for no limit and gives the largest value.
        limit_ = wp ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 0x7FFFFFFE;
        // QLineEdit counts characters and stops at 32767, while limit_ counts bytes; the byte
        // check is therefore made again in Char and ReplaceSelection.
        if (line_) line_->setMaxLength(std::min(limit_, 32767));
        return 0;
      case EM_GETLIMITTEXT:
        return limit_;
      case EM_SETREADONLY:
        if (line_) line_->setReadOnly(wp != 0);
        else plain_->setReadOnly(wp != 0);
        // The style has to follow the widget, since ColorMessage and Char read ES_READONLY from
        // it.
        SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>(wp ? (style() | ES_READONLY) : (style() & ~ES_READONLY)));
        return TRUE;
      case EM_SETPASSWORDCHAR:
        if (line_) line_->setEchoMode(wp ? QLineEdit::Password : QLineEdit::Normal);
        passwordChar_ = static_cast<char>(wp);
        return 0;
      case EM_GETPASSWORDCHAR:
        return passwordChar_;
      // Lines are the lines the edit shows: a wrapped field line counts once per visual line.
      case EM_GETLINECOUNT:
        return plain_ ? VisualLineCount() : 1;
      case EM_LINEINDEX: {
        if (!plain_) return (static_cast<INT_PTR>(wp) <= 0) ? 0 : -1;
        int line = static_cast<int>(static_cast<INT_PTR>(wp));
        if (line < 0) line = VisualLineAt(plain_->textCursor().position());
        const int q = VisualLineStart(line);
        return q < 0 ? -1 : BytesBefore(plain_->toPlainText(), q, true);
      }
      case EM_LINEFROMCHAR: {
        if (!plain_) return 0;
        int pos = static_cast<int>(static_cast<INT_PTR>(wp));
        // -1 asks for the line where the selection starts, or the caret's line without a
        // selection.
        int q = pos < 0 ? plain_->textCursor().selectionStart() : QtPosAt(plain_->toPlainText(), pos, true);
        return VisualLineAt(q);
      }
      case EM_LINELENGTH: {
        QString t = QtText();
        if (!plain_) return BytesBefore(t, static_cast<int>(t.size()), false);
        // wp is a character position, not a line number: the answer is the length of the line that
        // holds it.
        int pos = static_cast<int>(static_cast<INT_PTR>(wp));
        int q = pos < 0 ? plain_->textCursor().position() : QtPosAt(t, pos, true);
        const int line = VisualLineAt(q);
        const int a = VisualLineStart(line);
        if (a < 0) return 0;
        QTextBlock b = plain_->document()->findBlock(a);
        // The next line's start ends this one, except at a paragraph's end, where it lies beyond
        // the line break. For "abc" and "de" the next start is 4 but the block ends at 3, so the
        // length is 3.
        int end = VisualLineStart(line + 1);
        const int blockEnd = b.position() + static_cast<int>(b.text().size());
        if (end < 0 || end > blockEnd) end = blockEnd;
        return BytesBefore(t.mid(a, end - a), end - a, false);
      }
      case EM_GETLINE: {
        auto* buf = reinterpret_cast<char*>(lp);
        if (!buf) return 0;
        // On entry the first two bytes of the buffer hold its size. They are copied out, as the
        // buffer need not be aligned for a WORD.
        WORD cap = 0;
        std::memcpy(&cap, buf, sizeof cap);
        QString lineText = line_ ? line_->text() : plain_->document()->findBlockByNumber(static_cast<int>(wp)).text();
        if (plain_ && !plain_->document()->findBlockByNumber(static_cast<int>(wp)).isValid()) return 0;
        std::string s = FromQt(lineText);
        size_t n = std::min<size_t>(s.size(), cap);
        std::memcpy(buf, s.data(), n);  // not terminated, as documented
        return static_cast<LRESULT>(n);
      }
      case EM_POSFROMCHAR: {
        // The top left of the character in client coordinates (x low, y high, signed); -1 past
        // the last character. A line break answers the point just after its line's last
        // character.
        if (!plain_) return -1;
        const QString t = plain_->toPlainText();
        const int pos = static_cast<int>(static_cast<INT_PTR>(wp));
        if (pos < 0 || pos >= BytesBefore(t, static_cast<int>(t.size()), true)) return -1;
        QTextCursor c(plain_->document());
        c.setPosition(QtPosAt(t, pos, true));
        // cursorRect counts from the viewport, so the viewport's place in the widget is added.
        // Text scrolled off above gives a negative top, which the cast to short keeps.
        const QRect r = plain_->cursorRect(c).translated(plain_->viewport()->pos());
        return MAKELONG(static_cast<WORD>(static_cast<short>(r.left())), static_cast<WORD>(static_cast<short>(r.top())));
      }
      case EM_GETFIRSTVISIBLELINE:
        // The vertical scroll bar of a QPlainTextEdit counts lines, not pixels, so its value is
        // the line number itself.
        return plain_ ? plain_->verticalScrollBar()->value() : 0;
      case EM_LINESCROLL:
        if (plain_) {
          plain_->verticalScrollBar()->setValue(plain_->verticalScrollBar()->value() + static_cast<int>(lp));
          // The horizontal bar counts pixels; a column is taken as 8 of them, so a wp of 3 scrolls
          // by 24.
          plain_->horizontalScrollBar()->setValue(plain_->horizontalScrollBar()->value() + static_cast<int>(wp) * 8);
        }
        return TRUE;
      case EM_SCROLLCARET:
        if (plain_) plain_->ensureCursorVisible();
        return TRUE;
      case EM_GETRECT:
        if (lp) GetClientRect(hwnd(), reinterpret_cast<RECT*>(lp));
        return 0;
      case EM_SETRECT: case EM_SETTABSTOPS: case EM_FMTLINES:
        return msg == EM_SETTABSTOPS ? TRUE : 0;
      case WM_CUT: if (line_) line_->cut(); else plain_->cut(); return 0;
      case WM_COPY: if (line_) line_->copy(); else plain_->copy(); return 0;
      case WM_PASTE: if (line_) line_->paste(); else plain_->paste(); return 0;
      // Deletes the selection; without one, ReplaceSelection changes nothing.
      case WM_CLEAR: ReplaceSelection(QString()); return 0;
      case WM_SETFOCUS:
        // For the edit of a combo box this reaches the box, which reports it to its own parent as
        // CBN_SETFOCUS.
        NotifyCommand(EN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        NotifyCommand(EN_KILLFOCUS);
        return 0;
      case WM_CHAR:
        return Char(wp, lp);
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  QString QtText() const { return line_ ? line_->text() : plain_->toPlainText(); }

  // Ctrl+X, Shift+Delete: WM_CUT; Ctrl+C, Ctrl+Insert: WM_COPY; Ctrl+V, Shift+Insert: WM_PASTE.
  static UINT ClipboardMessageFor(UINT vk) {
    const Qt::KeyboardModifiers mods = CurrentModifiers(WM_KEYDOWN);
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
    // AltGr arrives as Ctrl+Alt on many keyboards and types characters, so Alt rules out a
    // clipboard key.
    if (alt) return 0;
    if (ctrl && !shift) {
      if (vk == 'X') return WM_CUT;
      if (vk == 'C' || vk == VK_INSERT) return WM_COPY;
      if (vk == 'V') return WM_PASTE;
    }
    if (shift && !ctrl) {
      if (vk == VK_DELETE) return WM_CUT;
      if (vk == VK_INSERT) return WM_PASTE;
    }
    return 0;
  }

  // The visual lines of a block, laid out for the edit's present width.
  int LinesOf(const QTextBlock& b) const {
    // Qt lays out blocks when it needs them; without this call a block not yet shown could have no
    // lines or outdated ones.
    if (auto* lay = qobject_cast<QPlainTextDocumentLayout*>(plain_->document()->documentLayout())) lay->ensureBlockLayout(b);
    const int n = b.layout() ? b.layout()->lineCount() : 0;
    // A block without laid out lines still counts as one, which keeps the sums in the methods
    // below in step.
    return std::max(1, n);
  }

  int VisualLineCount() const {
    int n = 0;
    for (QTextBlock b = plain_->document()->begin(); b.isValid(); b = b.next()) n += LinesOf(b);
    return n;
  }

  // The visual line holding character q (Qt position).
  int VisualLineAt(int q) const {
    const QTextBlock at = plain_->document()->findBlock(std::max(0, q));
    int line = 0;
    for (QTextBlock b = plain_->document()->begin(); b.isValid() && b != at; b = b.next()) line += LinesOf(b);
    // A position past the text belongs to the last line. By then line holds the total, so its
    // number is one less.
    if (!at.isValid()) return std::max(0, line - 1);
    // Called for the layout it makes; the count is not needed.
    LinesOf(at);
    if (QTextLayout* lay = at.layout(); lay && lay->lineCount() > 0) {
      // The layout counts from the start of its block. With a first block of two lines, a position
      // in the second line of the next block gives 2 + 1 = 3.
      const QTextLine l = lay->lineForTextPosition(q - at.position());
      if (l.isValid()) return line + l.lineNumber();
      return line + lay->lineCount() - 1;
    }
    return line;
  }

  // The Qt position of visual line `line`'s first character, -1 past the last line.
  int VisualLineStart(int line) const {
    if (line < 0) return -1;
    for (QTextBlock b = plain_->document()->begin(); b.isValid(); b = b.next()) {
      const int n = LinesOf(b);
      if (line < n) {
        QTextLayout* lay = b.layout();
        return b.position() + (lay && lay->lineCount() > line ? lay->lineAt(line).textStart() : 0);
      }
      line -= n;
    }
    return -1;
  }

  std::string WinText() const {
    QString t = QtText();
    if (multi_) t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQt(t);
  }

  int ByteLength() const { return BytesBefore(QtText(), static_cast<int>(QtText().size()), multi_); }

  std::pair<int, int> QtSelection() const {
    if (line_) {
      // QLineEdit gives -1 as the start when nothing is selected, so the caret stands for both
      // ends.
      if (line_->hasSelectedText()) {
        int s = line_->selectionStart();
        return {s, s + static_cast<int>(line_->selectedText().size())};
      }
      return {line_->cursorPosition(), line_->cursorPosition()};
    }
    QTextCursor c = plain_->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
  }

  std::pair<int, int> Selection() const {
    auto [a, b] = QtSelection();
    QString t = QtText();
    return {BytesBefore(t, a, multi_), BytesBefore(t, b, multi_)};
  }

  void SetSelection(int start, int end) {
    QString t = QtText();
    int len = static_cast<int>(t.size());
    if (start == -1) {  // take the selection away, the caret stays
      auto [a, b] = QtSelection();
      (void)a;
      if (line_) line_->setCursorPosition(b);
      else {
        QTextCursor c = plain_->textCursor();
        c.clearSelection();
        plain_->setTextCursor(c);
      }
      return;
    }
    // A negative end, or a start below -1, means the end of the text: 0 and -1 select all of it.
    int a = start < 0 ? len : std::min(QtPosAt(t, start, multi_), len);
    int b = end < 0 ? len : std::min(QtPosAt(t, end, multi_), len);
    if (line_) {
      // The length may be negative: from 5 to 2 it is -3, which selects backwards and leaves the
      // caret at 2, as the two setPosition calls do in a multi-line edit.
      line_->setSelection(a, b - a);
    } else {
      QTextCursor c = plain_->textCursor();
      c.setPosition(a);
      c.setPosition(b, QTextCursor::KeepAnchor);
      plain_->setTextCursor(c);
    }
  }

  // Inserts over the selection, cut to the text limit; EN_MAXTEXT when something did not fit.
  void ReplaceSelection(QString text) {
    auto [a, b] = Selection();
    // The selection is about to go, so its bytes count as free: with a limit of 10, a text of 8
    // and 3 selected, 10 - (8 - 3) = 5 bytes fit.
    int room = limit_ - (ByteLength() - (b - a));
    bool cut = false;
    int need = BytesBefore(text, static_cast<int>(text.size()), multi_);
    if (need > room) {
      // QtPosAt rounds up to a whole character and may go past the room: with 1 byte free a line
      // break still gives position 1 though it needs 2. The loop below takes off what is too much.
      text = text.left(QtPosAt(text, std::max(room, 0), multi_));
      while (BytesBefore(text, static_cast<int>(text.size()), multi_) > room && !text.isEmpty()) text.chop(1);
      cut = true;
    }
    // Empty text still deletes a selection; with neither text nor selection the widget is left
    // alone and no change is reported.
    if (!text.isEmpty() || a != b) {
      if (line_) line_->insert(text);
      else plain_->insertPlainText(text);
    }
    if (cut) NotifyCommand(EN_MAXTEXT);
  }

  // Takes one byte per message, so a character beyond ASCII comes as several WM_CHARs. The whole
  // character is checked against the limit at its first byte, and accepted bytes go on to the base
  // class.
  LRESULT Char(WPARAM wp, LPARAM lp) {
    unsigned char c = static_cast<unsigned char>(wp);
    DWORD s = style();
    if (s & ES_READONLY) return 0;
    // The number and case styles are applied to printable ASCII alone; other bytes may be parts of
    // a longer character.
    if (c >= 0x20 && c < 0x80) {
      if ((s & ES_NUMBER) && !(c >= '0' && c <= '9')) {
        MessageBeep(0);
        return 0;
      }
      if (s & ES_UPPERCASE) wp = static_cast<WPARAM>(std::toupper(c));
      if (s & ES_LOWERCASE) wp = static_cast<WPARAM>(std::tolower(c));
    }
    // Control characters such as Backspace add nothing, so they pass even when the text is full.
    bool inserts = c >= 0x20 || (c == '\r' && multi_);
    if (inserts && !(c & 0x80 && (c & 0xC0) == 0x80)) {
      auto [a, b] = Selection();
      // The first byte tells the length: 0xC3 announces 2 bytes, 0xE2 announces 3. Enter counts 2
      // for its line break.
      int add = c == '\r' ? 2 : (c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4);
      if (ByteLength() - (b - a) + add > limit_) {
        // With a limit of 10 and 9 bytes used, 0xC3 would make 11 and is refused; the flag then
        // swallows the following 0xA9, which would otherwise go on as a stray byte.
        dropping_ = c >= 0x80;
        NotifyCommand(EN_MAXTEXT);
        return 0;
      }
      dropping_ = false;
    } else if (dropping_ && (c & 0xC0) == 0x80) {
      return 0;  // the rest of a character that did not fit
    }
    return Control::Proc(WM_CHAR, wp, lp);
  }

  bool CanUndo() const {
    return line_ ? line_->isUndoAvailable() : plain_->document()->isUndoAvailable();
  }

  void Changed() {
    if (quiet_) return;
    // Set before the notifications, so a handler that sends EM_GETMODIFY already sees the change.
    modified_ = true;
    NotifyCommand(EN_UPDATE);
    NotifyCommand(EN_CHANGE);
  }

  // One of line_ and plain_ is set in Create and the other stays null; a null line_ is taken to
  // mean that plain_ can be used.
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* plain_ = nullptr;
  bool multi_ = false;
  bool modified_ = false;
  bool quiet_ = false;
  bool dropping_ = false;
  bool inCombo_ = false;  // the text field of a drop-down combo box
  bool reportingScroll_ = false;
  int limit_ = 0x7FFFFFFE;
  char passwordChar_ = '*';
};

}  // namespace

LRESULT EditDialogCode(bool multiLine, DWORD style, LPARAM msg) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (!multiLine) return code;
  code |= DLGC_WANTALLKEYS;
  // Without a message the edit claims all keys. For a key press it gives up Esc, Tab and, without
  // ES_WANTRETURN, Enter, so the dialog can cancel, move the focus or press its default button.
  if (auto* m = reinterpret_cast<const MSG*>(msg); m && m->message == WM_KEYDOWN) {
    if ((m->wParam == VK_RETURN && !(style & ES_WANTRETURN)) || m->wParam == VK_ESCAPE || m->wParam == VK_TAB)
      code &= ~DLGC_WANTALLKEYS;
  }
  return code;
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<Edit>(hwnd, msg, wp, lp); }

}  // namespace hv
