// Drawing labels and envelopes into a device context: the layouts turned into elements in the
// device's units, each label of a group in its block, the envelopes, wrapped and vertical
// text, frames and rules, and the group's number and letter in the block's margins.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "labels/LabelCollect.h"
#include "labels/SheetGeometry.h"
#include "platform/win/Windows.h"

namespace labels {

struct FontDeleter {
  void operator()(HFONT font) const {
    if (font) DeleteObject(font);
  }
};
using FontPtr = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

struct PrintElement {
  std::int32_t kind = 0;
  RECT rect{};               // relative to the label's or envelope's top-left corner
  FontPtr font;
  std::string text;
  std::int32_t flags = 0;    // text flags (kinds 1-3), line thickness (kinds 5-8)
  std::uint32_t colour = 0;
  bool vertical = false;     // the font's escapement is 2700
};

// Flag of DrawLabelWrappedText: measure only; the rectangle becomes the text's extent.
inline constexpr int kMeasureOnly = 1024;
// Flag of DrawLabelWrappedText: nothing drawn; the rectangle's bottom becomes where the text,
// wrapped at its width, would end.
inline constexpr int kMeasureWrapped = 2048;
// Flag of DrawLabelWrappedText: a text that goes on past the last line that fits ends that line
// with an ellipsis, so that a cut address shows it is cut.
inline constexpr int kMarkCut = 4096;

// The layout of `widthIn` × `heightIn` inches scaled to `width` × `height` device units (the
// unrounded size of the label or envelope); each edge is rounded once.
std::vector<PrintElement> PrepareLayoutElements(HDC dc, const std::vector<LayoutElement>& elements, double widthIn,
                                                double heightIn, double width, double height, bool envelope);

// An envelope run's page: the envelope placed on it, the design's elements and the card
// layout's, prepared for the addressee box, as printing and the preview both draw them.
struct PreparedEnvelope {
  RECT envelope{};
  std::vector<PrintElement> design;
  std::vector<PrintElement> card;
};
PreparedEnvelope PrepareEnvelopeElements(HDC dc, const std::vector<LayoutElement>& design, double widthIn,
                                         double heightIn, const std::vector<LayoutElement>& cardLayout,
                                         const EnvelopePlacement& placement, const PrinterMetrics& m);

struct LabelDrawContext {
  HDC dc = nullptr;
  HDC reference = nullptr;                 // where text is measured (the preview's printer); none: dc
  const std::vector<PrintElement>* card = nullptr;
  const CollectedLabels* labels = nullptr;
  const LabelScratchFile* scratch = nullptr;
  bool japanese = false;                   // vertical text for fonts of escapement 2700
};

// A field list's text that does not fit its element is drawn in a smaller size of its font, down
// to two thirds of it; what does not fit even then is cut with a mark.
void DrawLabel(const LabelDrawContext& c, const RECT& label, int labelNumber);
// The envelope's elements; its addressee box (kind 2) holds the label.
void DrawEnvelope(const LabelDrawContext& c, const std::vector<PrintElement>& design, const RECT& envelope,
                  int labelNumber);
void DrawLayoutElement(const LabelDrawContext& c, const RECT& rect, const PrintElement& e);
// `length` -1 for the whole text. Flags: 1 centre, 2 right, 4 centre vertically, kMeasureOnly,
// kMeasureWrapped, kMarkCut.
void DrawLabelWrappedText(HDC dc, HDC reference, const std::string& text, int length, RECT& rect, int flags);
void DrawVerticalText(HDC dc, HDC reference, const std::string& text, const RECT& rect);
// `count` one-unit frames inside the rectangle, each one unit further in (0 counts as 1).
void DrawRectFrame(HDC dc, RECT rect, int count, HBRUSH brush);

struct BlockDecoration {
  HFONT font = nullptr;
  bool numberGroups = false;
  bool headingLetters = false;
  int marginTop = 0, marginBottom = 0;     // the block's margins, device units
};

// Group `g` (from 1) into block `j` of the sheet: labels row by row, the first group after the
// start row and column. Nothing for a group past the list.
void PrintLabelBlock(const LabelDrawContext& c, const SheetGeometry& sheet, int block, const std::vector<LabelGroup>& groups,
                     int g, int startRow, int startColumn, const BlockDecoration& decoration);

}  // namespace labels
