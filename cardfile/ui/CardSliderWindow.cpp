// The card book's letter slider: the index letters from top to bottom, greyed where no card is
// filed, the thumb at the current card's letter; a click on a letter jumps to its next card.
#include <algorithm>

#include "cardfile/CardIndex.h"
#include "cardfile/CardSliderGeometry.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "frame/shared/TextEdition.h"

namespace card {

namespace {

// All that painting and hit testing need. Both build it anew through ViewOf, so a click is judged
// by the same geometry as the picture.
struct SliderView {
  SliderGeometry g;
  std::string letters;
  std::vector<bool> present;
  SliderScroll scroll;
};

// More than a query: it also stores the first visible letter in BookWindows(), so the scroll
// position carries over from one call to the next.
SliderView ViewOf(HWND hwnd) {
  SliderView v;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const OpenCardfileState& st = OpenCardfile();
  std::vector<std::string_view> lines;
  lines.reserve(st.index.size());
  if (st.hasCards)
    for (const auto& e : st.index) lines.emplace_back(IndexLineOf(e));
  const bool wide = IsJapaneseEdition() != FALSE;
  v.letters = wide ? SliderLettersFor(lines) : IndexLetters();
  v.g = ComputeSliderGeometry({rc.left, rc.top, rc.right, rc.bottom}, static_cast<int>(v.letters.size()),
                              wide ? kSliderLetterHeightWide : kSliderLetterHeight);
  v.present = LetterPresence(v.letters, lines);
  // The clamp keeps a current card number outside the index from reading past it. Without cards, j
  // is -1.
  const int j = st.hasCards ? LetterOfLine(v.letters, IndexLineOf(st.index[std::clamp(st.currentCard, 0, st.CardCount() - 1)])) : -1;
  int& first = BookWindows().firstSliderLetter;
  if (j >= 0) {
    v.scroll = PlaceSliderThumb(j, static_cast<int>(v.letters.size()), v.g.shown, first);
    first = v.scroll.firstShown;
  } else {
    // With no letter to point at, the scroll position stays and thumb -1 makes Paint leave the
    // thumb out.
    v.scroll = {first, -1};
  }
  return v;
}

// The slider's font made as small as a closed-up row needs: its capitals fit the letter height.
class CompactLetterFont {
 public:
  CompactLetterFont(HFONT base, int letterHeight) {
    LOGFONTA lf{};
    // Leaves font_ null, and Paint then uses the normal slider font.
    if (!base || !GetObjectA(base, sizeof lf, &lf)) return;
    // A negative height asks GDI for the em size rather than the cell height: a letter height of 9
    // gives -10, and 2 gives the minimum of -4.
    lf.lfHeight = -std::max(4, letterHeight + 1);  // a capital, about three quarters of the em, leaves a gap
    lf.lfWidth = 0;
    font_ = CreateFontIndirectA(&lf);
  }
  ~CompactLetterFont() {
    if (font_) DeleteObject(font_);
  }
  // A copy would delete the same font handle twice.
  CompactLetterFont(const CompactLetterFont&) = delete;
  CompactLetterFont& operator=(const CompactLetterFont&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  const SliderView v = ViewOf(hwnd);
  // Declared before the font is selected and destroyed after it is deselected; a font must not be
  // deleted while a device context holds it.
  const CompactLetterFont compact(v.g.compact ? BookWindows().font : nullptr, v.g.letterHeight);
  HGDIOBJ oldFont = SelectObject(dc, compact.get() ? compact.get() : BookWindows().font);
  SetBkMode(dc, TRANSPARENT);
  const LONG ax = v.g.letters.left;
  // The groove.
  HGDIOBJ oldPen = SelectObject(dc, BookGdi().shadowPen);
  MoveToEx(dc, ax + 17, v.g.letters.top, nullptr);
  LineTo(dc, ax + 17, v.g.letters.bottom);
  SelectObject(dc, oldPen);
  // Stops at the last visible row or the last letter, whichever comes first.
  for (int k = 0; k < v.g.shown && v.scroll.firstShown + k < static_cast<int>(v.letters.size()); ++k) {
    const int i = v.scroll.firstShown + k;
    const int y = v.g.letters.top + k * v.g.letterHeight;
    SetTextColor(dc, GetSysColor(v.present[static_cast<std::size_t>(i)] ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    RECT cell{ax + 1, y, ax + 12, y + v.g.letterHeight};
    const char letter = v.letters[static_cast<std::size_t>(i)];
    // The Japanese edition draws every letter in its full-width form.
    const std::string shown = IsJapaneseEdition() ? WideSliderLetter(letter) : std::string(1, letter);
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &cell,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  }
  // The thumb is a row among the visible letters, not a position in the whole alphabet.
  if (v.scroll.thumb >= 0 && v.scroll.thumb < v.g.shown) {
    const int y = SliderLetterCentre(v.g, v.scroll.thumb);
    // Six pixels high, as the bottom edge is exclusive: y of 50 fills rows 47 to 52.
    RECT thumb{12, y - 3, 22, y + 3};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNTEXT));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    oldPen = SelectObject(dc, green);
    MoveToEx(dc, 14, y, nullptr);
    LineTo(dc, 21, y);
    // The pen has to leave the device context before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(green);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK CardSliderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_LBUTTONDOWN: {
      const SliderView v = ViewOf(hwnd);
      // The cast to short keeps a coordinate above the window negative instead of turning it into
      // a large number.
      const int y = static_cast<short>(HIWORD(lp));
      if (y < v.g.letters.top || y >= v.g.letters.bottom) {
        MessageBeep(0);
        return 0;
      }
      // Turns the visible row into a letter index: row 2 with firstShown 4 is letter 6.
      const int i = v.scroll.firstShown + SliderLetterAt(v.g, y);
      // The size test must come first, because it guards the lookup in present.
      if (i >= static_cast<int>(v.letters.size()) || !v.present[static_cast<std::size_t>(i)]) {
        MessageBeep(0);
        return 0;
      }
      JumpToLetter(v.letters[static_cast<std::size_t>(i)]);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace card
