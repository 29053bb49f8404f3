// The rich edit class over QTextEdit. Positions are characters of the document, a paragraph
// break counting one; text crosses the boundary in the program's code page (UTF-8), with
// "\r\n" between paragraphs in WM_GETTEXT and "\r" in ranges, as the rich edit does.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfStream.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/TextFind.h"
#include "platform/win/ControlImpl.h"
#include "platform/win/RichEdit.h"
#include "platform/win/RichEditFormats.h"
#include "platform/win/RichEditPages.h"
#include "platform/win/ShellApi.h"

namespace hv {
namespace {

constexpr int kDefaultLimit = 32767;
const char kRtfMime[] = "text/rtf";

QString FromWinText(const char* text) {
  QString q = ToQt(text ? text : "");
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return q;
}

// The document's text of [a, b) with paragraph breaks as `br`.
QString RangeText(const QTextDocument* doc, int a, int b, const QString& br) {
  const QString raw = doc->toRawText();
  a = std::clamp(a, 0, static_cast<int>(raw.size()));
  b = std::clamp(b, a, static_cast<int>(raw.size()));
  QString out;
  out.reserve(b - a);
  for (int i = a; i < b; ++i) {
    QChar c = raw[i];
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n')
      out += br;
    else if (c != QChar::Null && c != QChar::ObjectReplacementCharacter)
      out += c;
  }
  return out;
}


// The Qt widget: copies put RTF on the clipboard beside plain text and take it back on paste.
class RichTextWidget : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;

  // Qt brings the caret into view after every key, and before that sets both scroll bars up
  // again whenever the caret lies right of the horizontal scroll range's end, which is nearly
  // always once the text is laid out wider than the view (a note laid out for the page): each key
  // then repaints both bars, and while a long text is still being laid out in idle steps their
  // ranges change with every key. The caret is brought into view here instead; the bars are set
  // up again only when the caret lies outside what they can reach.
  void TakeCaretVisibility() {
    if (isRightToLeft()) return;
    QObject* control = nullptr;
    for (QObject* child : children())
      if (child->inherits("QWidgetTextControl")) control = child;
    if (!control || !QObject::disconnect(control, SIGNAL(visibilityRequest(QRectF)), this, SLOT(_q_ensureVisible(QRectF))))
      return;
    // The request carries the caret's rectangle; the caret is asked again instead.
    auto* relay = new QAction(this);
    QObject::connect(control, SIGNAL(visibilityRequest(QRectF)), relay, SLOT(trigger()));
    QObject::connect(relay, &QAction::triggered, this, [this] { ShowCaret(); });
  }

  // Qt lays a long text out in steps of its own timer, each twice the one before: a key typed
  // within a tenth of a second of a long note's load, or of a change of the view's width, waits
  // for a step of up to some hundred thousand characters. Worse, an edit made while those steps
  // run ends Qt's layout there: the rest of the text is never laid out (no height, not drawn, out
  // of the scroll range). The text is laid out here instead, in idle turns of about a millisecond
  // (input is handled between them), and a rest left unlaid by an edit is laid out a piece at a
  // time.
  void LayOutInIdleTime() {
    idleLayoutAt_ = 0;
    if (!idleLayout_.isActive()) idleLayout_.start(0, this);
  }
  // The same when the text is not laid out to its end and no idle layout runs (Qt has begun
  // laying it out again: a new default font or format).
  void LayOutRestInIdleTime() {
    if (!idleLayout_.isActive() && !LaidOut(document()->lastBlock())) LayOutInIdleTime();
  }

 private:
  static constexpr int kIdleLayoutStride = 2000;  // characters asked for at a time
  static constexpr int kRelayoutChars = 8000;     // characters of an unlaid rest laid out at a time

  void ShowCaret() {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int width = viewport()->width(), height = viewport()->height();
    // In the text's own coordinates, with the margin Qt keeps beside the caret.
    const QRect rect = cursorRect().translated(h->value(), v->value()).adjusted(-5, 0, 5, 0);
    if ((v->isVisible() && rect.bottom() > v->maximum() + height) || (h->isVisible() && rect.right() > h->maximum() + width))
      QMetaObject::invokeMethod(this, "_q_adjustScrollbars");
    if (rect.x() < h->value() || rect.right() > h->value() + width)
      h->setValue(rect.width() > width || rect.x() < h->value() ? rect.x() : rect.x() + rect.width() - width);
    if (rect.y() < v->value())
      v->setValue(rect.y());
    else if (rect.bottom() > v->value() + height)
      v->setValue(rect.bottom() - height);
  }

  static bool LaidOut(const QTextBlock& b) { return !b.isVisible() || (b.layout() && b.layout()->lineCount() > 0); }

  void LayOutSlice() {
    QTextDocument* doc = document();
    const int end = doc->characterCount() - 1;
    if (doc->pageSize().isNull()) idleLayoutAt_ = end;  // nothing is laid out until it is shown
    QElapsedTimer clock;
    clock.start();
    while (idleLayoutAt_ < end && !clock.hasExpired(1)) {
      idleLayoutAt_ = std::min(idleLayoutAt_ + kIdleLayoutStride, end);
      QTextBlock block = doc->findBlock(idleLayoutAt_);
      doc->documentLayout()->blockBoundingRect(block);  // lays the text out up to there
      if (LaidOut(block)) continue;
      while (block.previous().isValid() && !LaidOut(block.previous())) block = block.previous();
      doc->markContentsDirty(block.position(), kRelayoutChars);
      idleLayoutAt_ = block.position() + kRelayoutChars;
    }
    if (idleLayoutAt_ >= end) idleLayout_.stop();
  }

 protected:
  void timerEvent(QTimerEvent* e) override {
    if (e->timerId() == idleLayout_.timerId())
      LayOutSlice();
    else
      QTextEdit::timerEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QTextEdit::resizeEvent(e);  // a new width lays the text out again
    LayOutInIdleTime();
  }
  QMimeData* createMimeDataFromSelection() const override {
    auto* mime = new QMimeData;
    QTextCursor c = textCursor();
    mime->setText(RangeText(document(), c.selectionStart(), c.selectionEnd(), QStringLiteral("\n")));
    mime->setData(kRtfMime, rtf::WriteRtf(*document(), {}, c.selectionStart(), c.selectionEnd()));
    return mime;
  }
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return source->hasFormat(kRtfMime) || source->hasText();
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (isReadOnly()) return;
    QTextCursor c = textCursor();
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const int room = room_ ? room_() : INT_MAX;
    // Rich text goes in whole or, when it would not fit or ends lines a single line cannot hold,
    // as the plain text that fits.
    bool plain = !source->hasFormat(kRtfMime) || text.size() > room || (singleLine_ && text.contains(u'\n'));
    if (!plain) {
      QByteArray data = source->data(kRtfMime);
      rtf::ReadRtfAt(c, data);
    } else {
      if (singleLine_ && text.contains(u'\n')) text.truncate(text.indexOf(u'\n'));
      if (text.size() > room) text.truncate(std::max(room, 0));
      c.insertText(text);
    }
    setTextCursor(c);
  }
  // Files dropped on the control are offered to the parent first; a refused drop inserts nothing.
  void dropEvent(QDropEvent* e) override {
    if (dropFiles_ && e->mimeData()->hasUrls()) {
      std::vector<std::string> paths;
      for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
      if (!paths.empty() && !dropFiles_(paths, cursorForPosition(e->position().toPoint()).position())) {
        e->ignore();
        return;
      }
    }
    QTextEdit::dropEvent(e);
  }

 private:
  QBasicTimer idleLayout_;
  int idleLayoutAt_ = 0;  // where the idle layout has got to

 public:
  bool singleLine_ = false;
  std::function<int()> room_;  // characters that still fit under the control's limit
  // Set while the parent asks for EN_DROPFILES: answers whether the drop may go in.
  std::function<bool(const std::vector<std::string>&, int)> dropFiles_;
};

class RichEdit : public Control {
 public:
  using Control::Control;

  void Create(const CREATESTRUCTA& cs) override {
    DWORD s = static_cast<DWORD>(cs.style);
    multi_ = (s & ES_MULTILINE) != 0;
    auto* e = new RichTextWidget;
    e->TakeCaretVisibility();
    edit_ = e;
    e->singleLine_ = !multi_;
    e->room_ = [this, alive = QPointer<QObject>(guard_.get())] {
      if (!alive) return INT_MAX;
      auto [a, b] = Selection();
      return limit_ - (Length() - static_cast<int>(b - a));
    };
    e->setFrameShape(QFrame::NoFrame);
    e->setAcceptRichText(true);
    e->setUndoRedoEnabled(true);
    e->setTabChangesFocus(false);
    e->setLineWrapMode(multi_ && !(s & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    e->setVerticalScrollBarPolicy((s & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((s & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setReadOnly(s & ES_READONLY);
    e->document()->setDocumentMargin(1);
    {
      // Text of scripts that need no shaping is laid out from the font's own glyphs and
      // kerning, as the rich-text control always did; shaping it costs most of a page load.
      QFont f = e->document()->defaultFont();
      f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
      e->document()->setDefaultFont(f);
    }
    {
      // Paragraphs run left to right unless their format says otherwise, as in the rich-text
      // control. Left to Qt, every paragraph's direction is read from its text, and after each
      // key Qt asks it of every paragraph below the caret: in a long note that reads the whole
      // text again with every key typed.
      QTextOption option = e->document()->defaultTextOption();
      option.setTextDirection(Qt::LeftToRight);
      e->document()->setDefaultTextOption(option);
    }
    if (cs.lpszName && !IS_INTRESOURCE(cs.lpszName) && *cs.lpszName) SetText(cs.lpszName);
    QObject::connect(e, &QTextEdit::textChanged, guard_.get(), [this] { Changed(); });
    QObject::connect(e, &QTextEdit::cursorPositionChanged, guard_.get(), [this] { SelectionMoved(); });
    QObject::connect(e, &QTextEdit::selectionChanged, guard_.get(), [this] { SelectionMoved(); });
    QObject::connect(e->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, guard_.get(),
                     [this](const QSizeF&) {
                       edit_->LayOutRestInIdleTime();
                       if (mask_ & ENM_REQUESTRESIZE) RequestResize();
                     });
    // Right clicks reach the procedure (routed input), never a menu of the widget's own.
    e->setContextMenuPolicy(Qt::PreventContextMenu);
    e->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Every scroll of the user goes to the procedure as WM_VSCROLL/WM_HSCROLL, so a subclass
    // sees it; the default procedure moves the view.
    for (QScrollBar* bar : {e->verticalScrollBar(), e->horizontalScrollBar()}) {
      const bool vertical = bar == e->verticalScrollBar();
      QObject::connect(bar, &QAbstractSlider::actionTriggered, guard_.get(), [this, bar, vertical](int action) {
        if (scrolling_) return;
        const int target = bar->sliderPosition();
        bar->setSliderPosition(bar->value());
        WORD code = SB_THUMBPOSITION;
        switch (action) {
          case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
          case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
          case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
          case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
          case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
          case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
          case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
          default: return;
        }
        SendMessageA(hwnd(), vertical ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(std::clamp(target, 0, 0xFFFF))), 0);
      });
    }
    e->dropFiles_ = [this, alive = QPointer<QObject>(guard_.get())](const std::vector<std::string>& paths, int cp) {
      if (!alive || !(mask_ & ENM_DROPFILES)) return true;
      ENDROPFILES df{};
      df.hDrop = MakeDropHandle(paths);
      df.cp = cp;
      const bool accepted = NotifyParent(EN_DROPFILES, &df) != 0;
      DragFinish(static_cast<HDROP>(df.hDrop));
      return accepted;
    };
    Attach(e);
    ShowSelection();
  }

  UINT ColorMessage() const override { return 0; }  // its background is its own (EM_SETBKGNDCOLOR)
  // A multi-line text takes tabs typed into it (the ruler's tab stops place them); a read-only
  // one would hand the key to Qt's focus chain instead.
  bool TypesTabCharacters() const override { return multi_ && !edit_->isReadOnly(); }

  bool ScrollInfo(int bar, SCROLLINFO& info) const override {
    if (bar != SB_VERT && bar != SB_HORZ) return false;
    const QScrollBar* b = bar == SB_VERT ? edit_->verticalScrollBar() : edit_->horizontalScrollBar();
    if (info.fMask & SIF_RANGE) {
      info.nMin = b->minimum();
      info.nMax = b->maximum() + b->pageStep() - 1;
    }
    if (info.fMask & SIF_PAGE) info.nPage = static_cast<UINT>(std::max(0, b->pageStep()));
    if (info.fMask & SIF_POS) info.nPos = b->value();
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = b->sliderPosition();
    return true;
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_GETDLGCODE:
        return EditDialogCode(multi_, style(), lp);
      case WM_SETTEXT:
        DefWindowProcA(hwnd(), msg, wp, lp);
        SetText(reinterpret_cast<LPCSTR>(lp));
        return TRUE;
      case WM_GETTEXT:
        return CopyOut(FromQt(RangeText(doc(), 0, Length(), QStringLiteral("\r\n"))), reinterpret_cast<LPSTR>(lp),
                       static_cast<int>(wp));
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(FromQt(RangeText(doc(), 0, Length(), QStringLiteral("\r\n"))).size());
      case EM_GETSEL: {
        auto [a, b] = Selection();
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(a);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(b);
        return MAKELONG(static_cast<WORD>(std::min(a, 0xFFFF)), static_cast<WORD>(std::min(b, 0xFFFF)));
      }
      case EM_SETSEL:
        return SetSelection(static_cast<LONG>(static_cast<INT_PTR>(wp)), static_cast<LONG>(lp));
      case EM_EXGETSEL: {
        auto [a, b] = Selection();
        if (auto* r = reinterpret_cast<CHARRANGE*>(lp)) *r = {a, b};
        return 0;
      }
      case EM_EXSETSEL: {
        auto* r = reinterpret_cast<const CHARRANGE*>(lp);
        return r ? SetSelection(r->cpMin, r->cpMax) : 0;
      }
      case EM_REPLACESEL:
        ReplaceSelection(FromWinText(reinterpret_cast<LPCSTR>(lp)), wp != 0);
        return 0;
      case EM_GETSELTEXT: {
        auto [a, b] = Selection();
        std::string t = FromQt(RangeText(doc(), a, b, QStringLiteral("\r")));
        if (auto* buf = reinterpret_cast<LPSTR>(lp)) std::memcpy(buf, t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
      }
      case EM_SELECTIONTYPE: {
        auto [a, b] = Selection();
        return a == b ? SEL_EMPTY : (b - a > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT);
      }
      case EM_GETTEXTRANGE:
        return GetTextRange(reinterpret_cast<TEXTRANGEA*>(lp));
      case EM_FINDTEXT: {
        auto* ft = reinterpret_cast<const FINDTEXTA*>(lp);
        return ft ? Find(ft->chrg, ft->lpstrText, wp) : -1;
      }
      case EM_FINDTEXTEX: {
        auto* ft = reinterpret_cast<FINDTEXTEXA*>(lp);
        if (!ft) return -1;
        LONG at = Find(ft->chrg, ft->lpstrText, wp);
        ft->chrgText = at < 0 ? CHARRANGE{-1, -1}
                              : CHARRANGE{at, at + static_cast<LONG>(FromWinText(ft->lpstrText).size())};
        return at;
      }
      case EM_GETLINECOUNT:
        return static_cast<LRESULT>(Lines().size());
      case EM_LINEINDEX: {
        auto lines = Lines();
        INT_PTR line = static_cast<INT_PTR>(wp);
        if (line < 0) line = LineOf(lines, edit_->textCursor().position());
        return line < static_cast<INT_PTR>(lines.size()) ? lines[static_cast<size_t>(line)] : -1;
      }
      case EM_LINEFROMCHAR: case EM_EXLINEFROMCHAR: {
        INT_PTR at = static_cast<INT_PTR>(msg == EM_EXLINEFROMCHAR ? lp : static_cast<LPARAM>(wp));
        if (at < 0) at = Selection().first;
        return LineOf(Lines(), static_cast<int>(std::min<INT_PTR>(at, Length())));
      }
      case EM_LINELENGTH: {
        INT_PTR at = static_cast<INT_PTR>(wp);
        auto lines = Lines();
        int line = LineOf(lines, at < 0 ? Selection().first : static_cast<int>(std::min<INT_PTR>(at, Length())));
        int start = lines[static_cast<size_t>(line)];
        int end = line + 1 < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line) + 1] : Length();
        while (end > start && doc()->characterAt(end - 1) == QChar::ParagraphSeparator) --end;
        return end - start;
      }
      case EM_GETFIRSTVISIBLELINE:
        return FirstVisibleLine();
      case EM_LINESCROLL: {
        auto tops = LineTops();
        int target = std::clamp<int>(FirstVisibleLine() + static_cast<int>(lp), 0, static_cast<int>(tops.size()) - 1);
        edit_->verticalScrollBar()->setValue(static_cast<int>(tops[static_cast<size_t>(target)]));
        return TRUE;
      }
      case EM_SCROLLCARET:
        edit_->ensureCursorVisible();
        return 0;
      case EM_GETCHARFORMAT:
        return GetCharFormat(wp, reinterpret_cast<CHARFORMATA*>(lp));
      case EM_SETCHARFORMAT:
        return SetCharFormat(wp, reinterpret_cast<const CHARFORMATA*>(lp));
      case EM_GETPARAFORMAT:
        return GetParaFormat(reinterpret_cast<PARAFORMAT*>(lp));
      case EM_SETPARAFORMAT:
        return SetParaFormat(reinterpret_cast<const PARAFORMAT*>(lp));
      case EM_STREAMIN:
        return StreamIn(static_cast<UINT>(wp), reinterpret_cast<EDITSTREAM*>(lp));
      case EM_STREAMOUT:
        return StreamOut(static_cast<UINT>(wp), reinterpret_cast<EDITSTREAM*>(lp));
      case EM_GETMODIFY:
        return modified_;
      case EM_SETMODIFY:
        modified_ = wp != 0;
        return 0;
      case EM_CANUNDO:
        return doc()->isUndoAvailable();
      case EM_UNDO: case WM_UNDO: {
        bool can = doc()->isUndoAvailable();
        edit_->undo();
        return can;
      }
      case EM_EMPTYUNDOBUFFER:
        doc()->clearUndoRedoStacks();
        return 0;
      case EM_EXLIMITTEXT:
        limit_ = lp > 0 ? static_cast<int>(std::min<LPARAM>(lp, 0x7FFFFFFE)) : 65536;
        return 0;
      case EM_LIMITTEXT:
        limit_ = wp > 0 ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 65536;
        return 0;
      case EM_GETLIMITTEXT:
        return limit_;
      case EM_SETEVENTMASK: {
        DWORD old = mask_;
        mask_ = static_cast<DWORD>(lp);
        return static_cast<LRESULT>(old);
      }
      case EM_GETEVENTMASK:
        return static_cast<LRESULT>(mask_);
      case EM_SETREADONLY:
        // Unchanged, nothing is redrawn (the notes set it on every page switch).
        if (edit_->isReadOnly() == (wp != 0) && ((style() & ES_READONLY) != 0) == (wp != 0)) return TRUE;
        edit_->setReadOnly(wp != 0);
        SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>(wp ? (style() | ES_READONLY) : (style() & ~ES_READONLY)));
        return TRUE;
      case EM_HIDESELECTION:
        hideSelection_ = wp != 0;
        ShowSelection();
        return 0;
      case EM_POSFROMCHAR: {
        auto* pt = reinterpret_cast<POINTL*>(wp);
        if (!pt) return 0;
        EnsureLayout();
        QTextCursor c(doc());
        c.setPosition(Clamp(static_cast<LONG>(lp)));
        QPoint at = edit_->cursorRect(c).topLeft() + edit_->viewport()->geometry().topLeft();
        pt->x = at.x();
        pt->y = at.y();
        return 0;
      }
      case EM_CHARFROMPOS: {
        const auto* pt = reinterpret_cast<const POINTL*>(lp);
        if (!pt) return 0;
        EnsureLayout();
        QPoint at = QPoint(pt->x, pt->y) - edit_->viewport()->geometry().topLeft();
        return edit_->cursorForPosition(at).position();
      }
      case WM_VSCROLL:
      case WM_HSCROLL:
        Scroll(msg == WM_VSCROLL ? edit_->verticalScrollBar() : edit_->horizontalScrollBar(), LOWORD(wp), HIWORD(wp));
        return 0;
      case WM_KEYDOWN:
        // The editing keys arrive as their messages, so that a subclass can refuse or redo them.
        if (UINT edit = EditingKeyMessage(static_cast<UINT>(wp))) {
          SendMessageA(hwnd(), edit, 0, 0);
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case EM_SETBKGNDCOLOR: {
        QPalette pal = edit_->palette();
        QColor old = pal.color(QPalette::Base);
        pal.setColor(QPalette::Base, wp ? QColor(Qt::white) : QColorFrom(static_cast<COLORREF>(lp)));
        edit_->setPalette(pal);
        return static_cast<LRESULT>(RGB(old.red(), old.green(), old.blue()));
      }
      case EM_SETTARGETDEVICE:
        return SetTargetDevice(lp);
      case EM_REQUESTRESIZE:
        RequestResize();
        return 0;
      case EM_FORMATRANGE:
        if (!lp) {
          pages_.reset();
          return 0;
        }
        if (!pages_) pages_ = std::make_unique<RichEditPages>();
        return pages_->Format(*doc(), wp != 0, *reinterpret_cast<FORMATRANGE*>(lp));
      case EM_DISPLAYBAND:
        return pages_ && lp ? pages_->DisplayBand(*reinterpret_cast<const RECT*>(lp)) : FALSE;
      case EM_CANPASTE:
        return !edit_->isReadOnly() && edit_->canPaste();
      case EM_GETRECT:
        if (lp) GetClientRect(hwnd(), reinterpret_cast<RECT*>(lp));
        return 0;
      case WM_CUT: edit_->cut(); return 0;
      case WM_COPY: edit_->copy(); return 0;
      case WM_PASTE: edit_->paste(); return 0;
      case WM_CLEAR: ReplaceSelection(QString(), true); return 0;
      case WM_CHAR:
        if (!multi_ && (wp == '\r' || wp == '\n')) return 0;  // a single line takes no breaks
        if (!Fits(wp)) {
          NotifyCommand(EN_MAXTEXT);
          return 0;
        }
        return Control::Proc(msg, wp, lp);
      case WM_SETFOCUS:
        focused_ = true;
        ShowSelection();
        NotifyCommand(EN_SETFOCUS);
        return Control::Proc(msg, wp, lp);
      case WM_KILLFOCUS:
        focused_ = false;
        ShowSelection();
        NotifyCommand(EN_KILLFOCUS);
        return Control::Proc(msg, wp, lp);
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  QTextDocument* doc() const { return edit_->document(); }
  int Length() const { return std::max(0, doc()->characterCount() - 1); }
  int Clamp(LONG p) const { return p < 0 ? Length() : std::min<int>(p, Length()); }

  std::pair<LONG, LONG> Selection() const {
    QTextCursor c = edit_->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
  }

  // Changes the program makes itself are not reported as the user's edits.
  struct Quiet {
    explicit Quiet(RichEdit* e) : e_(e), was_(e->quiet_) { e->quiet_ = true; }
    ~Quiet() { e_->quiet_ = was_; }
    RichEdit* e_;
    bool was_;
  };

  // While the whole text is replaced the layout waits: with the page size taken away the edits
  // lay nothing out, and giving it back lays the new text out from the top as the view needs it
  // (the rest follows in idle time), not the whole text at once.
  struct LayoutAfterReplace {
    explicit LayoutAfterReplace(RichTextWidget* e) : edit_(e), size_(e->document()->pageSize()) {
      if (!size_.isNull()) edit_->document()->setPageSize(QSizeF(0, 0));
    }
    ~LayoutAfterReplace() {
      if (size_.isNull()) return;
      edit_->document()->setPageSize(size_);
      edit_->LayOutInIdleTime();
    }
    RichTextWidget* edit_;
    QSizeF size_;
  };

  void SetText(const char* text) {
    Quiet q(this);
    LayoutAfterReplace later(edit_);
    const char* t = text ? text : "";
    if (std::strncmp(t, "{\\rtf", 5) == 0) {
      rtf::ReadRtf(*doc(), QByteArrayView(t, static_cast<qsizetype>(std::strlen(t))));
    } else {
      QTextCursor c(doc());
      rtf::ClearDocument(c);
      // Plain text takes the default character format, as typed text does.
      c.insertText(FromWinText(t), defaultFormat_);
    }
    doc()->clearUndoRedoStacks();
    QTextCursor c(doc());
    edit_->setTextCursor(c);  // before the layout comes back (see LayoutAfterReplace)
    modified_ = false;
  }

  LRESULT SetSelection(LONG start, LONG end) {
    QTextCursor c = edit_->textCursor();
    if (start == -1) {  // no selection; the caret stays at its end
      c.clearSelection();
    } else if (start == 0 && end == -1) {
      c.select(QTextCursor::Document);
    } else {
      c.setPosition(Clamp(start));
      c.setPosition(Clamp(end), QTextCursor::KeepAnchor);
    }
    edit_->setTextCursor(c);
    return c.selectionEnd();
  }

  void ReplaceSelection(QString text, bool undoable) {
    if (!multi_ && text.contains(u'\n')) text.truncate(text.indexOf(u'\n'));  // one line only
    auto [a, b] = Selection();
    int room = limit_ - (Length() - static_cast<int>(b - a));
    bool cut = false;
    if (text.size() > room) {
      text.truncate(std::max(room, 0));
      cut = true;
    }
    QTextCursor c = edit_->textCursor();
    if (!undoable) doc()->setUndoRedoEnabled(false);
    c.insertText(text);
    if (!undoable) doc()->setUndoRedoEnabled(true);
    edit_->setTextCursor(c);
    if (cut) NotifyCommand(EN_MAXTEXT);
  }

  // Whether a typed character (or the first byte of one) has room under the limit.
  bool Fits(WPARAM wp) const {
    unsigned char c = static_cast<unsigned char>(wp);
    if (edit_->isReadOnly() || (c < 0x20 && c != '\r' && c != '\t') || (c & 0xC0) == 0x80) return true;
    if (c == '\r' && !multi_) return true;
    auto [a, b] = Selection();
    return Length() - (b - a) + 1 <= limit_;
  }

  LRESULT GetTextRange(TEXTRANGEA* tr) const {
    if (!tr || !tr->lpstrText) return 0;
    int a = Clamp(tr->chrg.cpMin), b = Clamp(tr->chrg.cpMax);
    if (a > b) std::swap(a, b);
    // The caller's buffer holds the range's text; sized from WM_GETTEXTLENGTH it always does.
    std::string t = FromQt(RangeText(doc(), a, b, QStringLiteral("\r")));
    std::memcpy(tr->lpstrText, t.c_str(), t.size() + 1);
    return static_cast<LRESULT>(t.size());
  }

  LONG Find(CHARRANGE range, const char* what, WPARAM flags) const {
    QString needle = FromWinText(what);
    if (needle.isEmpty()) return -1;
    const bool backward = range.cpMax >= 0 && range.cpMax < range.cpMin;
    const int lo = Clamp(backward ? range.cpMax : range.cpMin);
    const int hi = Clamp(backward ? range.cpMin : range.cpMax);
    const QString hay = RangeText(doc(), 0, Length(), QStringLiteral("\n"));
    return rtf::FindTextIn(hay, needle, lo, hi, backward,
                           rtf::FindRule{(flags & FR_WHOLEWORD) != 0, (flags & FR_MATCHCASE) != 0});
  }

  // Start positions of the display lines, laid out at the control's width.
  std::vector<int> Lines() const {
    EnsureLayout();
    std::vector<int> starts;
    QAbstractTextDocumentLayout* layout = doc()->documentLayout();
    for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next()) {
      layout->blockBoundingRect(b);  // lays the block out
      QTextLayout* tl = b.layout();
      int n = tl ? tl->lineCount() : 0;
      if (n == 0) {
        starts.push_back(b.position());
        continue;
      }
      for (int i = 0; i < n; ++i) starts.push_back(b.position() + tl->lineAt(i).textStart());
    }
    if (starts.empty()) starts.push_back(0);
    return starts;
  }

  // A control never shown has not laid its text out yet: lay it out at the width it would show.
  void EnsureLayout() const {
    if (!doc()->pageSize().isNull()) return;
    double width = -1;  // no wrapping
    if (edit_->lineWrapMode() == QTextEdit::WidgetWidth) width = std::max(1, edit_->contentsRect().width());
    if (edit_->lineWrapMode() == QTextEdit::FixedPixelWidth) width = edit_->lineWrapColumnOrWidth();
    doc()->setPageSize(QSizeF(width, -1));
  }

  // The top of every display line, in the viewport's content coordinates.
  std::vector<double> LineTops() const {
    EnsureLayout();
    std::vector<double> tops;
    QAbstractTextDocumentLayout* layout = doc()->documentLayout();
    for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next()) {
      QRectF r = layout->blockBoundingRect(b);
      QTextLayout* tl = b.layout();
      int n = tl ? tl->lineCount() : 0;
      if (n == 0) tops.push_back(r.top());
      for (int i = 0; i < n; ++i) tops.push_back(r.top() + tl->lineAt(i).y());
    }
    if (tops.empty()) tops.push_back(0);
    return tops;
  }

  int FirstVisibleLine() const {
    auto tops = LineTops();
    const double y = edit_->verticalScrollBar()->value();
    auto it = std::upper_bound(tops.begin(), tops.end(), y + 0.5);
    return std::max(0, static_cast<int>(it - tops.begin()) - 1);
  }

  static int LineOf(const std::vector<int>& lines, int pos) {
    auto it = std::upper_bound(lines.begin(), lines.end(), pos);
    return std::max(0, static_cast<int>(it - lines.begin()) - 1);
  }

  // Runs over the selection's fragments (or the character before the caret).
  template <class F>
  void ForEachFormat(const QTextCursor& c, F f) const {
    if (!c.hasSelection()) {
      f(c.charFormat());
      return;
    }
    int a = c.selectionStart(), b = c.selectionEnd();
    for (QTextBlock blk = doc()->findBlock(a); blk.isValid() && blk.position() < b; blk = blk.next()) {
      for (auto it = blk.begin(); !it.atEnd(); ++it) {
        QTextFragment frag = it.fragment();
        if (frag.position() + frag.length() <= a || frag.position() >= b) continue;
        f(frag.charFormat());
      }
    }
  }

  LRESULT GetCharFormat(WPARAM which, CHARFORMATA* cf) const {
    if (!cf || cf->cbSize < sizeof(CHARFORMATA)) return 0;
    if (!(which & SCF_SELECTION)) {
      QTextCharFormat f;
      f.setFont(doc()->defaultFont());
      f.merge(defaultFormat_);
      FillCharFormat(f, *cf);
      return cf->dwMask = CFM_ALL;
    }
    QTextCursor c = edit_->textCursor();
    bool first = true;
    QTextCharFormat head;
    DWORD mask = CFM_ALL;
    ForEachFormat(c, [&](const QTextCharFormat& f) {
      if (first) {
        head = f;
        first = false;
      } else {
        mask &= AgreeingCharFields(head, f);
      }
    });
    FillCharFormat(head, *cf);
    cf->dwMask = mask;
    return mask;
  }

  LRESULT SetCharFormat(WPARAM which, const CHARFORMATA* cf) {
    if (!cf || cf->cbSize < sizeof(CHARFORMATA)) return 0;
    QTextCharFormat change;
    MergeCharFormat(*cf, change);
    if (which & SCF_ALL) {
      QTextCursor c(doc());
      c.select(QTextCursor::Document);
      c.mergeCharFormat(change);
      edit_->mergeCurrentCharFormat(change);
      return TRUE;
    }
    if (which & SCF_SELECTION) {
      QTextCursor c = edit_->textCursor();
      if ((which & SCF_WORD) && !c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
      if (c.hasSelection()) c.mergeCharFormat(change);
      else edit_->mergeCurrentCharFormat(change);
      return TRUE;
    }
    // The default format: new text in an empty control, and the document's base font.
    MergeCharFormat(*cf, defaultFormat_);
    if (Length() == 0) edit_->setCurrentCharFormat(defaultFormat_);
    QFont font = doc()->defaultFont();
    font = defaultFormat_.font().resolve(font);
    doc()->setDefaultFont(font);
    return TRUE;
  }

  std::vector<QTextBlock> SelectedBlocks() const {
    QTextCursor c = edit_->textCursor();
    std::vector<QTextBlock> blocks;
    QTextBlock end = doc()->findBlock(c.selectionEnd());
    for (QTextBlock b = doc()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
      blocks.push_back(b);
      if (b == end) break;
    }
    return blocks;
  }

  LRESULT GetParaFormat(PARAFORMAT* pf) const {
    if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return 0;
    auto blocks = SelectedBlocks();
    if (blocks.empty()) return 0;
    FillParaFormat(blocks.front().blockFormat(), blocks.front().textList() != nullptr, *pf);
    DWORD mask = PFM_ALL;
    for (size_t i = 1; i < blocks.size(); ++i) {
      PARAFORMAT other{};
      other.cbSize = sizeof other;
      FillParaFormat(blocks[i].blockFormat(), blocks[i].textList() != nullptr, other);
      if (other.dxStartIndent != pf->dxStartIndent) mask &= ~PFM_STARTINDENT;
      if (other.dxRightIndent != pf->dxRightIndent) mask &= ~PFM_RIGHTINDENT;
      if (other.dxOffset != pf->dxOffset) mask &= ~PFM_OFFSET;
      if (other.wAlignment != pf->wAlignment) mask &= ~PFM_ALIGNMENT;
      if (other.wNumbering != pf->wNumbering) mask &= ~PFM_NUMBERING;
      if (other.cTabCount != pf->cTabCount ||
          !std::equal(other.rgxTabs, other.rgxTabs + std::clamp<int>(other.cTabCount, 0, MAX_TAB_STOPS), pf->rgxTabs))
        mask &= ~PFM_TABSTOPS;
    }
    pf->dwMask = mask;
    return mask;
  }

  LRESULT SetParaFormat(const PARAFORMAT* pf) {
    if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return 0;
    QTextCursor edit(doc());
    edit.beginEditBlock();
    QTextList* list = nullptr;
    for (const QTextBlock& b : SelectedBlocks()) {
      QTextCursor c(b);
      QTextBlockFormat f = b.blockFormat();
      bool bullet = b.textList() != nullptr;
      const bool was = bullet;
      MergeParaFormat(*pf, f, bullet);
      c.setBlockFormat(f);
      if (bullet && !was) {
        QTextBlock prev = b.previous();
        if (!list && prev.isValid() && prev.textList()) list = prev.textList();
        if (list) {
          list->add(b);
        } else {
          QTextListFormat lf;
          lf.setStyle(QTextListFormat::ListDisc);
          lf.setIndent(0);
          list = c.createList(lf);
        }
      } else if (!bullet && was) {
        b.textList()->remove(b);
        // The format read before still names the list: without this it would join it again.
        f.clearProperty(QTextFormat::ObjectIndex);
        c.setBlockFormat(f);
      } else if (bullet) {
        list = b.textList();
      }
    }
    edit.endEditBlock();
    return TRUE;
  }

  LRESULT StreamIn(UINT format, EDITSTREAM* es) {
    if (!es || !es->pfnCallback) return 0;
    QTextCursor c = edit_->textCursor();
    const bool selection = format & SFF_SELECTION;
    rtf::StreamInResult r;
    {
      // Replacing the whole text is the program's doing; a replaced selection is an edit.
      std::optional<Quiet> q;
      std::optional<LayoutAfterReplace> later;
      if (!selection) q.emplace(this), later.emplace(edit_);
      r = rtf::StreamIn(c, format & (SF_TEXT | SF_RTF | SFF_SELECTION), es->dwCookie, es->pfnCallback);
      // The caret goes to the top while nothing is laid out: where the insertion left it (the
      // end) would otherwise be measured, and so the whole text laid out, to repaint it.
      if (!selection) edit_->setTextCursor(QTextCursor(doc()));
    }
    es->dwError = r.error;
    if (!selection) {
      doc()->clearUndoRedoStacks();
      edit_->setTextCursor(QTextCursor(doc()));
      modified_ = false;
    } else {
      edit_->setTextCursor(c);
    }
    return static_cast<LRESULT>(r.characters);
  }

  LRESULT StreamOut(UINT format, EDITSTREAM* es) const {
    if (!es || !es->pfnCallback) return 0;
    QTextCursor c = edit_->textCursor();
    rtf::StreamOutResult r = rtf::StreamOut(c, format & (SF_TEXT | SF_RTF | SFF_SELECTION), es->dwCookie, es->pfnCallback);
    es->dwError = r.error;
    return static_cast<LRESULT>(r.bytesWritten);
  }

  LRESULT SetTargetDevice(LPARAM lineWidth) {
    if (lineWidth == 0) {
      edit_->setLineWrapMode(QTextEdit::WidgetWidth);
    } else if (lineWidth == 1) {
      edit_->setLineWrapMode(QTextEdit::NoWrap);
    } else {
      edit_->setLineWrapMode(QTextEdit::FixedPixelWidth);
      edit_->setLineWrapColumnOrWidth(std::max(1, static_cast<int>(lineWidth / rtf::kTwipsPerPixel)));
    }
    if (mask_ & ENM_REQUESTRESIZE) RequestResize();
    return TRUE;
  }

  // Tells the parent the size the text wants: the client rectangle, as tall as the text.
  void RequestResize() {
    if (inResize_) return;
    inResize_ = true;
    REQRESIZE rr{};
    GetClientRect(hwnd(), &rr.rc);
    EnsureLayout();
    QSizeF size = doc()->documentLayout()->documentSize();
    rr.rc.bottom = rr.rc.top + static_cast<LONG>(std::ceil(size.height()));
    NotifyParent(EN_REQUESTRESIZE, &rr);
    inResize_ = false;
  }

  // Ctrl+X and Shift+Del cut, Ctrl+V and Shift+Ins paste, Ctrl+Z undoes.
  static UINT EditingKeyMessage(UINT vk) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (ctrl && !shift && !alt) {
      if (vk == 'X') return WM_CUT;
      if (vk == 'V') return WM_PASTE;
      if (vk == 'Z') return EM_UNDO;
    }
    if (shift && !ctrl && !alt) {
      if (vk == VK_DELETE) return WM_CUT;
      if (vk == VK_INSERT) return WM_PASTE;
    }
    return 0;
  }

  void Scroll(QScrollBar* bar, WORD code, WORD thumb) {
    int target = bar->value();
    switch (code) {
      case SB_LINEUP: target -= bar->singleStep(); break;
      case SB_LINEDOWN: target += bar->singleStep(); break;
      case SB_PAGEUP: target -= bar->pageStep(); break;
      case SB_PAGEDOWN: target += bar->pageStep(); break;
      case SB_TOP: target = bar->minimum(); break;
      case SB_BOTTOM: target = bar->maximum(); break;
      case SB_THUMBTRACK: case SB_THUMBPOSITION: target = thumb; break;
      default: return;
    }
    scrolling_ = true;
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    scrolling_ = false;
  }

  // Without ES_NOHIDESEL the selection is drawn only while the control has the focus;
  // EM_HIDESELECTION hides it always.
  void ShowSelection() {
    const bool shown = !hideSelection_ && (focused_ || (style() & ES_NOHIDESEL));
    QPalette pal = edit_->palette();
    if (!savedHighlight_) savedHighlight_ = std::make_pair(pal.color(QPalette::Active, QPalette::Highlight),
                                                           pal.color(QPalette::Active, QPalette::HighlightedText));
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      pal.setColor(group, QPalette::Highlight, shown ? savedHighlight_->first : pal.color(group, QPalette::Base));
      pal.setColor(group, QPalette::HighlightedText, shown ? savedHighlight_->second : pal.color(group, QPalette::Text));
    }
    edit_->setPalette(pal);
  }

  void Changed() {
    if (quiet_) return;
    modified_ = true;
    if (mask_ & ENM_UPDATE) NotifyCommand(EN_UPDATE);
    if (mask_ & ENM_CHANGE) NotifyCommand(EN_CHANGE);
  }

  void SelectionMoved() {
    auto sel = Selection();
    if (sel == lastSel_) return;
    lastSel_ = sel;
    if (!(mask_ & ENM_SELCHANGE)) return;
    SELCHANGE sc{};
    sc.chrg = {sel.first, sel.second};
    sc.seltyp = sel.first == sel.second ? SEL_EMPTY : (sel.second - sel.first > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT);
    NotifyParent(EN_SELCHANGE, &sc);
  }

  RichTextWidget* edit_ = nullptr;
  bool multi_ = false;
  bool modified_ = false;
  bool quiet_ = false;
  bool inResize_ = false;
  bool scrolling_ = false;  // the procedure itself is moving a scroll bar
  bool focused_ = false;
  bool hideSelection_ = false;
  std::optional<std::pair<QColor, QColor>> savedHighlight_;
  int limit_ = kDefaultLimit;
  DWORD mask_ = ENM_NONE;
  std::pair<LONG, LONG> lastSel_{0, 0};
  QTextCharFormat defaultFormat_;
  std::unique_ptr<RichEditPages> pages_;  // printing layout, kept between page calls
  // Context of the widget's signal connections: they end with the control, even when the
  // widget outlives it for a moment while its window goes.
  std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
};

}  // namespace

LRESULT RichEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<RichEdit>(hwnd, msg, wp, lp); }

}  // namespace hv
