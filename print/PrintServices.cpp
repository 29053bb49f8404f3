// The real part of what the program calls in printing beside the job and the preview.
#include "print/PrintServices.h"

namespace print {

void FormatRangeRectFromInches(FORMATRANGE* range, double left, double top, double right, double bottom) {
  if (!range) return;
  range->rc = RECT{static_cast<LONG>(left * 1440), static_cast<LONG>(top * 1440), static_cast<LONG>(right * 1440),
                   static_cast<LONG>(bottom * 1440)};
}

int PixelsToTwips(HDC dc, int pixels, int horizontal) {
  int perInch = GetDeviceCaps(dc, horizontal ? LOGPIXELSX : LOGPIXELSY);
  if (perInch <= 0) return 0;
  double inches = static_cast<double>(pixels) / perInch;
  return static_cast<int>(inches * 1440);
}

}  // namespace print
