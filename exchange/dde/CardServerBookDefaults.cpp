// What the server uses before the frame plugs in (tests, a server without the program's
// window): no note takes a merged entry (every card is named as not merged), nothing is busy, no
// view is shown and no command is posted; dates and times in the plain ISO forms.
#include <ctime>

#include "exchange/dde/CardServerBook.h"

namespace exch {

namespace {
std::string FormatTime(std::int32_t now, const char* format) {
  std::time_t t = now;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[32];
  return std::strftime(buffer, sizeof buffer, format, &tm) ? std::string(buffer) : std::string();
}

CardServerBook Placeholder() {
  CardServerBook b;
  b.mergeIntoCardNote = [](card::OpenCardfileState&, std::string_view, int, std::int32_t) { return -1; };
  b.isBusy = [] { return false; };
  b.showCardView = [] {};
  b.postCommand = [](unsigned) {};
  b.shortDate = [](std::int32_t now) { return FormatTime(now, "%Y-%m-%d"); };
  b.timeOfDay = [](std::int32_t now) { return FormatTime(now, "%H:%M"); };
  return b;
}
}  // namespace

CardServerBook& ServerBook() {
  static CardServerBook book = Placeholder();
  return book;
}

void ResetServerBook() { ServerBook() = Placeholder(); }

}  // namespace exch
