/*
 * Lets the day blocks measure and draw on a pair of device contexts. Sizes are taken from the
 * reference and drawing goes to the output, while SelectFont keeps the same font in both, so that
 * line breaks found on one hold on the other. Fonts are added first and then chosen by number. The
 * destructor puts the first fonts back, so both contexts must outlive the canvas.
 */
#include "print/DcBlockCanvas.h"

#include <string>

#include "print/PagePrimitives.h"

namespace print {

DcBlockCanvas::DcBlockCanvas(HDC output, HDC reference) : output_(output), reference_(reference ? reference : output) {}

DcBlockCanvas::~DcBlockCanvas() {
  if (originalOutput_) SelectObject(output_, originalOutput_);
  if (originalReference_ && reference_ != output_) SelectObject(reference_, originalReference_);
}

int DcBlockCanvas::AddFont(HFONT font) {
  fonts_.push_back(font);
  // The number is the index plus one, which leaves 0 to mean that no font has been selected yet.
  return static_cast<int>(fonts_.size());
}

int DcBlockCanvas::SelectFont(int font) {
  const int old = current_;
  // An unknown number or a null font changes nothing. Restoring an old value of 0 therefore keeps
  // the current font.
  if (font <= 0 || font > static_cast<int>(fonts_.size()) || !fonts_[font - 1]) return old;
  HGDIOBJ was = SelectObject(output_, fonts_[font - 1]);
  // Only the first selection meets the context's own font; later ones would replace it with one of
  // ours.
  if (!originalOutput_) originalOutput_ = was;
  if (reference_ != output_) {
    HGDIOBJ wasRef = SelectObject(reference_, fonts_[font - 1]);
    if (!originalReference_) originalReference_ = wasRef;
  }
  current_ = font;
  return old;
}

int DcBlockCanvas::LineHeight() {
  TEXTMETRICA tm{};
  GetTextMetricsA(reference_, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

int DcBlockCanvas::MaxCharWidth() {
  TEXTMETRICA tm{};
  GetTextMetricsA(reference_, &tm);
  // At least 1, so that a caller can divide by it.
  return tm.tmMaxCharWidth > 0 ? tm.tmMaxCharWidth : 1;
}

int DcBlockCanvas::TextWidth(std::string_view text) {
  SIZE size{};
  GetTextExtentPoint32A(reference_, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int DcBlockCanvas::FitChars(std::string_view text, int width) {
  int fit = 0;
  SIZE size{};
  // The count is in bytes and may end inside a character: if only the first byte of C3 A9 fits,
  // the byte after it is a continuation byte and the count drops to 0.
  GetTextExtentExPointA(reference_, text.data(), static_cast<int>(text.size()), width, &fit, nullptr, &size);
  // Never split a UTF-8 character.
  while (fit > 0 && fit < static_cast<int>(text.size()) && (static_cast<unsigned char>(text[fit]) & 0xC0) == 0x80)
    --fit;
  return fit;
}

void DcBlockCanvas::DrawLine(std::string_view text, const BlockRect& rect) {
  RECT rc{rect.left, rect.top, rect.right, rect.bottom};
  // The copy ends in a null byte, which PrintDrawText needs to find the end of the line and a view
  // need not have.
  PrintDrawText(output_, reference_, std::string(text).c_str(), static_cast<int>(text.size()), rc,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

int DcBlockCanvas::DrawWrapped(std::string_view text, const BlockRect& rect, int lineHeight) {
  return DrawWrappedText(*this, text, rect, lineHeight, rect.left);
}

void DcBlockCanvas::DrawMark(BlockMark mark, const BlockRect& square) {
  const bool colour = IsColour();
  UINT id = 0;
  switch (mark) {
    case BlockMark::Schedule: id = colour ? 3054 : 3055; break;
    case BlockMark::Calls: id = colour ? 3056 : 3057; break;
    case BlockMark::DayList: id = colour ? 3058 : 3059; break;
    case BlockMark::Alarm: id = colour ? 3006 : 3013; break;
  }
  PrintBitmap(output_, square.left, square.top, square.right, square.bottom, id);
}

bool DcBlockCanvas::IsColour() {
  const int colours = GetDeviceCaps(reference_, NUMCOLORS);
  return colours == -1 || colours > 2;
}

// Returns the previous colour, so the caller can put it back.
std::uint32_t DcBlockCanvas::SetTextColour(std::uint32_t colour) { return SetTextColor(output_, colour); }

}  // namespace print
