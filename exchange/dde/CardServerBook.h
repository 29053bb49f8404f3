// What the card server needs of the card book and the frame beyond the card file layer: the
// dated note entries of the card features, whether a modal dialog or a drag is up, showing the
// card view and posting its commands, and the date and time texts of a poked note. The frame
// plugs its own functions in at start; CardServerBookDefaults.cpp holds what answers before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cardfile/CardfileState.h"

namespace exch {

struct CardServerBook {
  // Merges a dated entry into card n's note: 1 merged, 0 refused on a read-only card file,
  // -1 the card could not be read or written, -2 the note would pass its limit.
  std::function<int(card::OpenCardfileState& st, std::string_view entry, int card, std::int32_t date)> mergeIntoCardNote;
  // True while a modal dialog or a drag is up: requests that commit or switch card files wait.
  std::function<bool()> isBusy;
  // The card view with its list on screen.
  std::function<void()> showCardView;
  // Posts a command to the main window.
  std::function<void(unsigned command)> postCommand;
  std::function<std::string(std::int32_t now)> shortDate;
  std::function<std::string(std::int32_t now)> timeOfDay;
};

CardServerBook& ServerBook();
void ResetServerBook();

}  // namespace exch
