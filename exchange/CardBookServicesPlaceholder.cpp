// Stand-in for the card book until its dialogs are built: the field-matching dialog is
// cancelled (nothing is imported through it), nothing is repainted, messages are not shown.
// The card book replaces this file.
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
