#include "platform/win/RichEditPages.h"

#include "platform/rtf/RtfFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/win/GdiImpl.h"

namespace hv {
namespace {


double LineTop(const QTextDocument& d, const QTextBlock& b, int line) {
  return d.documentLayout()->blockBoundingRect(b).top() + b.layout()->lineAt(line).y();
}

}  // namespace

LRESULT RichEditPages::Format(const QTextDocument& source, bool render, FORMATRANGE& fr) {
  const int width = std::max<LONG>(1, fr.rc.right - fr.rc.left);
  if (!doc_ || source_ != &source || widthTwips_ != width || revision_ != source.revision()) {
    doc_.reset(source.clone());
    // Pages are shaped: the control's screen shortcut would leave a printed PDF's text as loose
    // glyphs that no reader can search or copy.
    QFont font = doc_->defaultFont();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
    doc_->setDefaultFont(font);
    doc_->setDocumentMargin(0);
    doc_->setTextWidth(width / rtf::kTwipsPerPixel);
    source_ = &source;
    widthTwips_ = width;
    revision_ = source.revision();
  }
  QTextDocument& d = *doc_;
  const int length = std::max(0, d.characterCount() - 1);
  const int end = fr.chrg.cpMax < 0 ? length : std::min<int>(fr.chrg.cpMax, length);
  const int from = std::clamp<int>(fr.chrg.cpMin, 0, end);
  const double height = std::max<LONG>(0, fr.rc.bottom - fr.rc.top) / rtf::kTwipsPerPixel;

  // Walk the lines from the one holding `from`.
  QTextBlock b = d.findBlock(from);
  d.documentLayout()->blockBoundingRect(b);  // lays the block out
  int line = 0;
  if (b.layout()->lineCount() > 0) line = std::max(0, b.layout()->lineForTextPosition(from - b.position()).lineNumber());
  const double top = b.layout()->lineCount() > 0 ? LineTop(d, b, line) : d.documentLayout()->blockBoundingRect(b).top();
  double bottom = top;
  int next = from;
  bool any = false;
  while (b.isValid() && next < end) {
    d.documentLayout()->blockBoundingRect(b);
    QTextLayout* tl = b.layout();
    if (line >= tl->lineCount()) {
      b = b.next();
      line = 0;
      if (b.isValid()) next = std::max(next, b.position());
      continue;
    }
    QTextLine l = tl->lineAt(line);
    const double lineBottom = LineTop(d, b, line) + l.height();
    if (any && lineBottom - top > height) break;
    any = true;
    bottom = lineBottom;
    next = b.position() + l.textStart() + l.textLength();
    if (line + 1 >= tl->lineCount() && b.next().isValid()) next = b.next().position();
    ++line;
  }
  next = std::min(next, end);
  fr.rc.bottom = fr.rc.top + static_cast<LONG>(std::ceil((bottom - top) * rtf::kTwipsPerPixel));
  hdc_ = fr.hdc;
  target_ = fr.hdcTarget;
  top_ = top;
  bottom_ = bottom;
  if (render) DisplayBand(fr.rc);
  if (next >= end) return std::max<LRESULT>(fr.chrg.cpMax, end);
  return next;
}

BOOL RichEditPages::DisplayBand(const RECT& rc) {
  Dc* dc = FindDc(hdc_);
  if (!doc_ || !dc) return FALSE;
  DcPainter dp(dc);
  if (!dp.ok()) return FALSE;
  QPainter& p = dp.p();
  p.save();
  const Dc* target = target_ ? FindDc(target_) : nullptr;
  const double scale = (target ? target->dpi : dc->dpi) / 1440.0;  // twips to logical units
  p.translate(rc.left * scale, rc.top * scale);
  p.scale(scale * rtf::kTwipsPerPixel, scale * rtf::kTwipsPerPixel);
  p.translate(0, -top_);
  const QRectF clip(0, top_, doc_->textWidth(), bottom_ - top_);
  p.setClipRect(clip, Qt::IntersectClip);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = clip;
  ctx.palette.setColor(QPalette::Text, Qt::black);
  doc_->documentLayout()->draw(&p, ctx);
  p.restore();
  TargetChanged(dc);
  return TRUE;
}

}  // namespace hv
