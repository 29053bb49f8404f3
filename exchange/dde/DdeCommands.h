// Execute commands and pokes of the card server: a bracketed command that opens a card file,
// adds cards or prints, and a text merged as a dated entry into the notes of selected cards.
#pragma once

#include <string>
#include <string_view>

#include "exchange/dde/DdeItems.h"

namespace exch {

inline constexpr std::size_t kMaxExecuteBytes = 200;
inline constexpr std::size_t kMaxPokeChars = 24573;
inline constexpr int kCommandOpenCode = 8;

struct DdeCommand {
  int code = 0;          // 8 open, 5053-5059, 0 none
  std::string name;      // the card file name of command 5051
  std::string argOne;    // everything after the first comma
  std::string argTwo;    // between the first and second comma (or argument one)
};

DdeCommand ParseDdeCommand(std::string_view text);
// Carries out one command on the topic's card file.
DdeReply RunDdeExecute(std::string_view topic, std::string_view text);
// Merges the text into the notes of the cards the poke item's query selects. The answer names
// the cards whose notes did not take it.
DdeReply RunDdePoke(std::string_view topic, std::string_view item, std::string_view text);
// The entry a poked text becomes: quotes stripped, today's date and the time of day filled in,
// one terminator at its end.
std::string PokedNoteEntry(std::string_view text, std::int32_t now);

}  // namespace exch
