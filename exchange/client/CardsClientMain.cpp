/*
 * Runs the card client on the arguments after the program name.
 */
#include <QCoreApplication>

#include "exchange/client/CardsClient.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return cards::RunCardsClient(app.arguments().mid(1));
}
