// The choices of the Print Cards dialog that the card page writer reads: which cards, the
// layout, what is printed, the margins and the three fonts (header, card text, notes).
#pragma once

#include <array>
#include <cstdint>

#include "platform/win/Windows.h"

namespace print {

inline constexpr int kCardsJob = 3;

struct CardPrintSettings {
  int rangeStart = 0, rangeEnd = 0;  // card indices, end exclusive; both -1: the list's selection
  bool markedOnly = false;
  bool fieldNames = true;
  bool printText = true;
  bool printNote = false;
  int layout = -1;  // -1 continuous list, 0 one card per page, 1-6 cards per page in slots
  std::array<std::uint16_t, 4> margins{50, 50, 50, 50};  // left, right, top, bottom, 1/100 inch
  // While printing: lfHeight negative in printer units, lfWeight 400 or 700. In the dialog's
  // stored form: lfHeight points and lfWeight the bold flag.
  std::array<LOGFONTA, 3> fonts{};
  bool fontsChanged = false;
};

CardPrintSettings& CardPrint();

}  // namespace print
