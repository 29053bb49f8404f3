// The card book's services before a card book window exists (the import still appends to the
// open card file): nothing is repainted and messages are not shown. The card book plugs in its
// repaint and message boxes when it is made (cardfile/ui/CardBookImportServices.cpp).
// Placeholder: the field-matching dialog is cancelled, so an import through the dialog appends
// nothing, until the card file's own field-matching dialog is plugged in here.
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
