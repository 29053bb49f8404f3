/*
 * Prints cards, or draws and counts their pages for the preview, as CardPrint() asks.
 * PrintCardPages builds a CardRun for each call; it collects the cards, makes the fonts and then
 * either lets the cards flow one after another or puts each in a fixed slot of the page. Both ways
 * load a card into two flows, text and note, and consume them line by line; a flow remembers where
 * the next page goes on. Lines are measured on the reference context and drawn on the output. The
 * preview takes the same path but moves the page counter in JobState() instead of starting and
 * ending pages.
 */
#include "print/cards/CardPageWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cardfile/CardText.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardListSelection.h"
#include "platform/maker/ui/IntlPrint.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PagePrimitives.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "print/cards/CardPrintSettings.h"

namespace print {

CardPrintSettings& CardPrint() {
  static CardPrintSettings settings;
  return settings;
}

namespace {

std::string ResourceText(UINT id) {
  char buffer[128] = {};
  LoadStringA(PrintResources(), id, buffer, sizeof buffer);
  return buffer;
}

// The margins in device units of the reference.
struct PageFrame {
  int left = 0, right = 0, top = 0, bottom = 0;
};

PageFrame FrameOf(HDC reference) {
  const CardPrintSettings& s = CardPrint();
  const int dx = GetDeviceCaps(reference, LOGPIXELSX), dy = GetDeviceCaps(reference, LOGPIXELSY);
  PageFrame f;
  f.left = dx * s.margins[0] / 100;
  // HORZRES and VERTRES cover the printable area, so the margins count from its edges, in
  // hundredths of an inch. A width of 4800 units at 600 dpi with side margins of 50 gives 300 to
  // 4800 - 300 - 1 = 4499.
  f.right = GetDeviceCaps(reference, HORZRES) - dx * s.margins[1] / 100 - 1;
  f.top = dy * s.margins[2] / 100;
  f.bottom = GetDeviceCaps(reference, VERTRES) - dy * s.margins[3] / 100 - 1;
  return f;
}

// Column bounds across the frame: both columns side by side when text and notes print.
int ColumnAcross(const PageFrame& f, int column, RECT* out) {
  // The result tells what the column holds: 0 text, 1 note, 2 nothing. With one kind of content
  // the column number is ignored and the full width is given. With both, a frame from 300 to 4499
  // has its middle at 2399 and splits into 300 to 2398 and 2400 to 4499.
  const CardPrintSettings& s = CardPrint();
  out->left = f.left;
  out->right = f.right;
  if (s.printText && s.printNote) {
    const int middle = (f.left + f.right) / 2;
    if (column == 0) out->right = middle - 1;
    else out->left = middle + 1;
    return column == 0 ? 0 : 1;
  }
  if (s.printText) return 0;
  if (s.printNote) return 1;
  return 2;
}

struct Metrics {
  int lineHeight = 1, charWidth = 1, maxWidth = 1;
};

Metrics MetricsOf(HDC reference, HFONT font) {
  HGDIOBJ old = SelectObject(reference, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(reference, &tm);
  SelectObject(reference, old);
  Metrics m;
  // A third is added as spacing, so 93 units become 124. The floor of 1 keeps the loops that step
  // by the line height moving.
  m.lineHeight = std::max(1, static_cast<int>((tm.tmHeight + tm.tmExternalLeading) * 4 / 3));
  m.charWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  m.maxWidth = std::max(1, static_cast<int>(tm.tmMaxCharWidth));
  return m;
}

// One column's text as it flows: the position of the next line in it.
struct Flow {
  std::string text;
  std::size_t pos = 0;
  bool Done() const { return pos >= text.size(); }
};

// The next line of the flow for a column `width` wide on the reference in its current font;
// always at least one character, so that no column, however narrow, stops the run.
std::string NextLine(HDC reference, Flow& flow, int width, int maxCharWidth) {
  const std::string& t = flow.text;
  std::size_t end = t.find_first_of("\r\n", flow.pos);
  if (end == std::string::npos) end = t.size();
  std::string paragraph = t.substr(flow.pos, end - flow.pos);
  // One for one, so that a count of characters in the paragraph is also valid in the flow's text.
  std::replace(paragraph.begin(), paragraph.end(), '\t', ' ');
  std::size_t take = paragraph.size();
  SIZE extent{};
  // The whole paragraph is measured only if its widest possible extent fits 16 bits: with a widest
  // character of 100 units, up to 655 characters. Longer ones go to IntlFitChars.
  const bool shortEnough = paragraph.size() <= static_cast<std::size_t>(0xFFFF / std::max(1, maxCharWidth));
  if (!paragraph.empty() &&
      !(shortEnough && GetTextExtentPoint32A(reference, paragraph.data(), static_cast<int>(paragraph.size()), &extent) &&
        extent.cx <= width)) {
    take = static_cast<std::size_t>(std::max(1, IntlFitChars(reference, paragraph.c_str(), std::max(0, width))));
    take = std::min(take, paragraph.size());
  }
  flow.pos += take;
  if (flow.pos >= end) {  // the paragraph is done: skip its CR and a following LF
    flow.pos = end;
    if (flow.pos < t.size() && t[flow.pos] == '\r') ++flow.pos;
    if (flow.pos < t.size() && t[flow.pos] == '\n') ++flow.pos;
  }
  return paragraph.substr(0, take);
}

class CardRun {
 public:
  CardRun(HDC output, HDC reference, bool printing) : out_(output), ref_(reference), printing_(printing) {}
  int Run();

 private:
  void Header(int y, int number, const card::CardIndexEntry& entry);
  // Draws lines of `flow` in `column` from y while they fit above `bottom`; the first line is
  // placed even when it does not fit if `force`. Returns the y below the last line.
  int FlowColumn(Flow& flow, const RECT& column, int y, int bottom, HFONT font, const Metrics& m, bool force);
  void NoteRules(const RECT& across, int from, int to);
  // Ends the page; true when the run goes on.
  bool EndOfPage(bool startNext);
  bool LoadCard(int number, card::CardIndexEntry& entry, Flow& text, Flow& note);
  void ListLayout();
  void SlotLayout(int perPage);
  void FinishCount(bool lastPageEmpty);

  HDC out_, ref_;
  bool printing_;
  bool stop_ = false;
  // True between a StartPage and its EndPage, so that a page that was started is ended once, also
  // when the run stops early.
  bool pageOpen_ = false;
  int pages_ = 0;
  PageFrame f_;
  // Index 0 is the header, 1 the text and 2 the note, for fonts_ and m_ alike.
  HFONT fonts_[3] = {};
  Metrics m_[3];
  std::string names_;
  std::vector<int> cards_;  // index of each card of the run
  int firstNumber_ = 0;     // the header's number of the run's first card
};

bool CardRun::LoadCard(int number, card::CardIndexEntry& entry, Flow& text, Flow& note) {
  const card::OpenCardfileState& st = card::OpenCardfile();
  // An index outside the card file or, with markedOnly, an unmarked card gives false, and the
  // layouts pass over it without a header or a slot.
  const int index = cards_[number];
  if (index < 0 || index >= st.CardCount()) return false;
  entry = st.index[index];
  if (CardPrint().markedOnly && !card::IsCardMarked(&entry)) return false;
  card::CardBody body;
  if (st.hasCards) card::ReadCardRecord(st, entry, body);
  text.text = body.text;
  note.text = body.note;
  text.pos = note.pos = 0;
  if (CardPrint().fieldNames && !names_.empty()) text.text = CombineFieldNames(names_, text.text);
  return true;
}

void CardRun::Header(int y, int number, const card::CardIndexEntry& entry) {
  const int drawPage = JobState().drawPage;
  RECT box{f_.left, y, f_.right, y + m_[0].lineHeight * 3 / 2};
  if (printing_ || drawPage) PrintShadeRect(out_, box);
  if (!drawPage) return;
  PrintHLine(out_, box.left, box.right, box.top, 1);
  PrintVLine(out_, box.top, box.bottom, box.right, 1);
  PrintHLine(out_, box.left, box.right, box.bottom, 1);
  PrintVLine(out_, box.top, box.bottom, box.left, 1);
  HGDIOBJ old = SelectObject(out_, fonts_[0]);
  // If both contexts are one, a second SelectObject would return the new font as the old one, and
  // restoring it would leave that font selected.
  HGDIOBJ oldRef = out_ != ref_ ? SelectObject(ref_, fonts_[0]) : nullptr;
  // Counts from the start of the range, or from 1 within a selection: with rangeStart 4 the first
  // card is number 5. Cards that are passed over use up their number, and the total is that of the
  // whole card file.
  const std::string counter =
      std::to_string(firstNumber_ + number + 1) + ResourceText(41) + std::to_string(card::OpenCardfile().CardCount());
  SIZE extent{};
  GetTextExtentPoint32A(ref_, counter.c_str(), static_cast<int>(counter.size()), &extent);
  RECT right = box;
  right.right -= m_[0].charWidth;
  PrintDrawText(out_, ref_, counter.c_str(), static_cast<int>(counter.size()), right, kSingleLineFormat | DT_RIGHT);
  std::string line(entry.line, strnlen(entry.line, sizeof entry.line));
  if (card::IsCardMarked(&entry)) line = ResourceText(451) + " " + line;
  RECT left = box;
  left.left += m_[0].charWidth;
  left.right = box.right - extent.cx - 1;
  if (!line.empty() && left.right > left.left)
    PrintDrawText(out_, ref_, line.c_str(), static_cast<int>(line.size()), left, kSingleLineFormat | DT_LEFT);
  SelectObject(out_, old);
  if (oldRef) SelectObject(ref_, oldRef);
}

int CardRun::FlowColumn(Flow& flow, const RECT& column, int y, int bottom, HFONT font, const Metrics& m, bool force) {
  if (flow.Done()) return y;
  HGDIOBJ old = SelectObject(out_, font);
  HGDIOBJ oldRef = out_ != ref_ ? SelectObject(ref_, font) : nullptr;
  const int width = column.right - column.left;
  // Runs on pages that are not drawn as well, since this measuring tells where pages break. force
  // lasts for one line, enough to get on when not even one fits.
  while (!flow.Done() && (y + m.lineHeight <= bottom || force)) {
    force = false;
    const std::string line = NextLine(ref_, flow, width, m.maxWidth);
    if (JobState().drawPage && !line.empty()) {
      RECT r{column.left, y, column.right, y + m.lineHeight};
      PrintDrawText(out_, ref_, line.c_str(), static_cast<int>(line.size()), r, kSingleLineFormat);
    }
    y += m.lineHeight;
  }
  SelectObject(out_, old);
  if (oldRef) SelectObject(ref_, oldRef);
  return y;
}

void CardRun::NoteRules(const RECT& across, int from, int to) {
  if (!JobState().drawPage) return;
  // A rule under each note line: from 100 to 400 with a line height of 100 it draws at 200, 300
  // and 400.
  for (int y = from + m_[2].lineHeight; y <= to; y += m_[2].lineHeight) PrintHLine(out_, across.left, across.right, y, 1);
}

bool CardRun::EndOfPage(bool startNext) {
  PrintJobState& s = JobState();
  if (printing_) {
    pageOpen_ = false;
    ++pages_;
    const int result = EndPage(out_);
    if (result < 0) {
      CheckPrintResult(result);
      return !(stop_ = true);
    }
    if (IsPrintAborted()) return !(stop_ = true);
    if (startNext) {
      const int started = StartPage(out_);
      if (started <= 0) {
        // StartPage may fail with 0; CheckPrintResult is given a negative code in either case.
        CheckPrintResult(started < 0 ? started : SP_ERROR);
        return !(stop_ = true);
      }
      pageOpen_ = true;
    }
  } else {
    // Once a drawn page is finished and the page count is known, nothing more is needed. With an
    // unknown count the run goes on to the end to find it.
    if (s.drawPage && s.pageCount != kUnknownPageCount) return !(stop_ = true);
    ++s.currentPage;
    UpdateLastPageFlag();
  }
  SetBkMode(out_, TRANSPARENT);
  return true;
}

void CardRun::FinishCount(bool lastPageEmpty) {
  PrintJobState& s = JobState();
  // After a full last page the counter already stands on the next one, hence the minus 1: three
  // cards on a page each leave it at 4, which gives 3 pages.
  if (!printing_ && s.pageCount == kUnknownPageCount)
    s.pageCount = std::max(1, lastPageEmpty ? s.currentPage - 1 : s.currentPage);
}

void CardRun::ListLayout() {
  const CardPrintSettings& s = CardPrint();
  RECT col[2];
  int content[2];
  const int columns = s.printText && s.printNote ? 2 : 1;
  for (int c = 0; c < 2; ++c) {
    content[c] = CardColumnRect(ref_, c, &col[c]);
  }
  if (columns == 1) content[0] = s.printText ? 0 : 1;
  // Font of each content kind: 0 text uses font 1, 1 note uses font 2.
  auto fontOf = [&](int kind) { return fonts_[kind == 0 ? 1 : 2]; };
  auto metricsOf = [&](int kind) { return m_[kind == 0 ? 1 : 2]; };
  const int bodyLine = metricsOf(content[0]).lineHeight;
  const bool rules = !s.printText || s.printNote;
  RECT ruleAcross = columns == 2 ? col[1] : col[0];
  int y = f_.top;
  const int count = static_cast<int>(cards_.size());
  for (int i = 0; i < count && !stop_; ++i) {
    card::CardIndexEntry entry{};
    Flow text, note;
    if (!LoadCard(i, entry, text, note)) continue;
    // A flow that no column prints would never be used up, and the loop below would go on asking
    // for new pages because of it.
    if (!s.printText) text.text.clear();
    if (!s.printNote) note.text.clear();
    Flow* flows[2] = {nullptr, nullptr};
    if (columns == 2) {
      flows[0] = &text;
      flows[1] = &note;
    } else {
      flows[0] = content[0] == 0 ? &text : &note;
    }
    // Cards in a row move to a new page when less than one and a half body lines are left. A card
    // at the top stays, as a new page would give it no more room.
    if (s.layout == -1 && y != f_.top && y + bodyLine * 3 / 2 > f_.bottom) {
      if (!EndOfPage(true)) break;
      y = f_.top;
    }
    const bool freshStart = y == f_.top;
    Header(y, i, entry);
    int b = y + m_[0].lineHeight * 3 / 2;
    bool fresh = freshStart;
    for (;;) {
      int lowest = b;
      for (int c = 0; c < columns; ++c) {
        const int kind = columns == 2 ? c : content[0];
        const int end = FlowColumn(*flows[c], col[c], b, f_.bottom, fontOf(kind), metricsOf(kind), fresh);
        lowest = std::max(lowest, end);
      }
      const bool remains = !text.Done() || !note.Done();
      // Goes down to the lower end of the two columns, so a note shorter than its text still gets
      // rules beside it.
      if (rules) NoteRules(ruleAcross, b, lowest);
      if (!remains) {
        y = lowest;
        break;
      }
      if (!EndOfPage(true)) break;
      b = f_.top;
      fresh = true;
    }
    if (stop_) break;
    if (s.layout == 0) {
      // No page is started after the last card, so that the printout does not end with a blank
      // sheet.
      if (!EndOfPage(i + 1 < count)) break;
      y = f_.top;
    }
  }
  if (stop_) return;
  const bool lastEmpty = y == f_.top;
  if (!lastEmpty && printing_ && pageOpen_) {
    pageOpen_ = false;
    ++pages_;
    const int result = EndPage(out_);
    if (result < 0) CheckPrintResult(result);
  }
  FinishCount(lastEmpty);
}

void CardRun::SlotLayout(int perPage) {
  const CardPrintSettings& s = CardPrint();
  const int columns = s.printText && s.printNote ? 2 : 1;
  const int count = static_cast<int>(cards_.size());
  int slot = 0;
  for (int i = 0; i < count && !stop_; ++i) {
    card::CardIndexEntry entry{};
    Flow text, note;
    if (!LoadCard(i, entry, text, note)) continue;
    RECT slotRect;
    SlotColumnRect(ref_, 0, slot, &slotRect);
    for (int c = 0; c < columns; ++c) {
      RECT col;
      const int kind = SlotColumnRect(ref_, c, slot, &col);
      if (kind == 2) break;
      const int top = slotRect.top + m_[0].lineHeight * 3 / 2;
      if (c == 0) Header(slotRect.top, i, entry);
      if (kind == 1) NoteRules(col, top, col.bottom);
      // Called once per column and card: what does not fit the slot is not printed.
      FlowColumn(kind == 0 ? text : note, col, top, col.bottom, fonts_[kind == 0 ? 1 : 2], m_[kind == 0 ? 1 : 2], true);
    }
    // EndOfPage notices an abort only at the end of a page; this catches it after each card.
    if (printing_ && IsPrintAborted()) {
      stop_ = true;
      break;
    }
    // Only cards that were loaded get here, so those passed over leave no empty slot.
    if (++slot == perPage) {
      slot = 0;
      if (!EndOfPage(i + 1 < count)) break;
    }
  }
  if (stop_) return;
  if (slot != 0 && printing_ && pageOpen_) {
    pageOpen_ = false;
    ++pages_;
    const int result = EndPage(out_);
    if (result < 0) CheckPrintResult(result);
  }
  FinishCount(slot == 0);
}

int CardRun::Run() {
  CardPrintSettings& s = CardPrint();
  const card::OpenCardfileState& st = card::OpenCardfile();
  f_ = FrameOf(ref_);
  cards_.clear();
  if (s.rangeStart == -1 && s.rangeEnd == -1) {
    cards_ = card::CardSelection().Rows();
    firstNumber_ = 0;
  } else {
    firstNumber_ = std::max(0, s.rangeStart);
    // rangeEnd is not included: 4 and 7 give the cards 4, 5 and 6. Both ends are held within the
    // card file.
    for (int i = std::max(0, s.rangeStart); i < std::min(s.rangeEnd, st.CardCount()); ++i) cards_.push_back(i);
  }
  names_.clear();
  if (s.fieldNames) card::ReadFieldNames(st, names_);
  HGDIOBJ oldOut = nullptr, oldRef = nullptr;
  for (int k = 0; k < 3; ++k) {
    LOGFONTA font = s.fonts[k];
    if (!printing_) SetPreviewCharset(font);
    fonts_[k] = CreateFontIndirectA(&font);
  }
  oldOut = SelectObject(out_, fonts_[1]);
  if (ref_ != out_) oldRef = SelectObject(ref_, fonts_[1]);
  for (int k = 0; k < 3; ++k) m_[k] = MetricsOf(ref_, fonts_[k]);
  if (printing_) {
    const int started = StartPage(out_);
    if (started <= 0) {
      CheckPrintResult(started < 0 ? started : SP_ERROR);
      stop_ = true;
    }
    pageOpen_ = !stop_;
    JobState().drawPage = 1;
  } else {
    JobState().currentPage = 1;
    UpdateLastPageFlag();
  }
  SetBkMode(out_, TRANSPARENT);
  if (!stop_) {
    if (s.layout == -1 || s.layout == 0) ListLayout();
    else if (s.layout >= 1 && s.layout <= 6) SlotLayout(s.layout);
  }
  if (printing_ && pageOpen_) {  // a page started for nothing still closes
    ++pages_;
    EndPage(out_);
  }
  // The old fonts go back first, because GDI does not delete a font that is still selected.
  SelectObject(out_, oldOut);
  if (oldRef) SelectObject(ref_, oldRef);
  for (HFONT font : fonts_) DeleteObject(font);
  return printing_ ? pages_ : JobState().pageCount;
}

}  // namespace

std::string CombineFieldNames(const std::string& names, const std::string& text) {
  std::string out;
  std::size_t n = 0, t = 0;
  auto takeLine = [](const std::string& s, std::size_t& at, std::size_t limit) {
    std::size_t end = s.find('\r', at);
    if (end == std::string::npos) end = s.size();
    // Characters past the limit are dropped, not carried over, since at moves to the end of the
    // line.
    std::string line = s.substr(at, std::min(end - at, limit));
    at = end;
    if (at < s.size() && s[at] == '\r') ++at;
    if (at < s.size() && s[at] == '\n') ++at;
    return line;
  };
  // Pairs the names with the lines of the text: "A", "B" and the lines "1", "2", "3" become "A:
  // 1", "B: 2" and a plain "3". A name without a line of text keeps an empty value.
  while (n < names.size()) {
    std::string name = takeLine(names, n, 60);
    card::CutAtColon(name);
    out += name;
    out += ": ";
    if (t < text.size()) out += takeLine(text, t, 4800);
    out += "\r\n";
  }
  if (t < text.size()) out += text.substr(t);
  return out;
}

int CardColumnRect(HDC reference, int column, RECT* out) {
  const PageFrame f = FrameOf(reference);
  out->top = f.top;
  out->bottom = f.bottom;
  return ColumnAcross(f, column, out);
}

int SlotColumnRect(HDC reference, int column, int slot, RECT* out) {
  const PageFrame f = FrameOf(reference);
  const CardPrintSettings& s = CardPrint();
  // Clamped because the flowing layouts are -1 and 0, and 0 would divide by zero below.
  const int perPage = std::clamp(s.layout, 1, 6);
  const int dy = GetDeviceCaps(reference, LOGPIXELSY);
  const int height = (GetDeviceCaps(reference, VERTRES) - dy * s.margins[2] / 100 - dy * s.margins[3] / 100) / perPage;
  out->top = f.top + height * slot;
  // With 6000 usable units and four slots, slot 1 covers 1500 to 2999 below the top margin.
  out->bottom = f.top + height * (slot + 1) - 1;
  return ColumnAcross(f, column, out);
}

void SetPreviewCharset(LOGFONTA& font) {
  // DEFAULT_CHARSET and the zeros leave these choices to the GDI font mapper; face, size, weight
  // and italics stay.
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = 0;
  font.lfClipPrecision = 0;
  font.lfQuality = 0;
  font.lfPitchAndFamily = 0;
}

int PrintCardPages(HDC output, HDC reference, bool printing) {
  CardRun run(output, reference, printing);
  return run.Run();
}

void RegisterCardPreviewWriter() {
  RegisterPreviewWriter(kCardsJob, [](HDC output, HDC reference) { PrintCardPages(output, reference, false); });
}

}  // namespace print
