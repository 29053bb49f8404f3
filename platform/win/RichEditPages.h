// The rich edit control's page formatting: a copy of its document laid out at a page's width,
// cut into bands of whole lines that fit a rectangle, and drawn on a device context.
#pragma once

#include <QTextDocument>
#include <memory>

#include "platform/win/RichEdit.h"

namespace hv {

class RichEditPages {
 public:
  // Fits the lines from fr.chrg.cpMin into fr.rc (twips), at least one line per band, sets
  // fr.rc.bottom to the band's real bottom and, with `render`, draws the band on fr.hdc.
  // Returns the first position not on the band; when the band reaches the range's end, the
  // range's end as the caller gave it (so a caller counting in other units still stops).
  LRESULT Format(const QTextDocument& source, bool render, FORMATRANGE& fr);
  // Draws the band last measured into `rc` (twips) of the device context Format was given. The
  // twips become that context's logical units at the target device's resolution: a preview
  // draws on the screen in the printer's units, a recorded page in the printer's too.
  BOOL DisplayBand(const RECT& rc);

 private:
  std::unique_ptr<QTextDocument> doc_;  // the copy, laid out at the page's width
  int widthTwips_ = -1;
  int revision_ = -1;
  const QTextDocument* source_ = nullptr;
  HDC hdc_ = nullptr;
  HDC target_ = nullptr;  // the device the pages are measured for (its twips are the band's units)
  double top_ = 0, bottom_ = 0;  // the band, in layout pixels
};

}  // namespace hv
