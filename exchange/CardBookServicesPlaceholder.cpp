// Stand-ins for what the card book does not offer yet: the field-matching dialog is cancelled
// (nothing is imported through it). Until the frame plugs in the card book's repaint and its
// message box at start-up, nothing is repainted and messages are not shown.
#include "exchange/CardBookServices.h"

namespace exch {

namespace {
CardBookServices Placeholder() {
  CardBookServices s;
  s.runMatchFieldDialog = [](MatchFieldRequest&) { return false; };
  s.refreshCardBook = [] {};
  s.showMessage = [](const std::string&) {};
  return s;
}
}  // namespace

CardBookServices& CardBook() {
  static CardBookServices services = Placeholder();
  return services;
}

void ResetCardBook() { CardBook() = Placeholder(); }

}  // namespace exch
