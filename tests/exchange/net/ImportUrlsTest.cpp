/*
 * Imports vCards and vCalendars from addresses and checks both what reaches the card book or the
 * event store and which message the user gets. The web server shares the test's thread, so it
 * replies only while the import runs the event loop. Hooks on exch::CardBook() and
 * exch::EventStore() take the place of the field dialog and the calendar store, and messages_
 * holds the texts shown.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <filesystem>
#include <fstream>
#include <string>

#include "../ExchangeTestSupport.h"
#include "NetApp.h"
#include "cardfile/CardIndex.h"
#include "exchange/net/ImportUrls.h"

namespace {

class ExchangeImportUrls : public exchtest::ExchangeTest {
 protected:
  void SetUp() override {
    // The application object must exist before a test opens its QTcpServer.
    NetTestApp();
    ExchangeTest::SetUp();
  }
};

TEST_F(ExchangeImportUrls, AVCardBehindALinkIsFetchedOnceAndImportedThroughTheFieldDialog) {
  QTcpServer server;
  int requests = 0;
  QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, [s, &requests] {
      if (!s->readAll().contains("\r\n\r\n")) return;
      // Counted once the end of the request head is seen, so a second fetch of the same address
      // would raise the count to 2.
      ++requests;
      const std::string body = "BEGIN:VCARD\r\nN:Linked;Card\r\nEND:VCARD\r\n";
      s->write(("HTTP/1.1 200 OK\r\nContent-Type: text/vcard\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body).c_str());
      s->disconnectFromHost();
    });
  });
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  card::OpenCardfileState st;
  // Each line of the template is a field, so the card has two places for the two parts of the name
  // in "N:Linked;Card".
  ASSERT_EQ(card::NewCardBook(st, "Last name\r\nFirst name\r\n"), 1);
  bool dialog = false;
  // The assignment also yields the return value, so the hook records the call and answers true,
  // which lets the import go on.
  exch::CardBook().runMatchFieldDialog = [&](exch::MatchFieldRequest&) { return dialog = true; };
  exch::ImportOutcome outcome;
  exch::ImportVCardUrl(st, "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/card.vcf", {}, &outcome);
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(dialog);
  EXPECT_EQ(outcome.imported, 1);
  EXPECT_EQ(std::string(card::IndexLineOf(st.index[0])), "Linked, Card");
}

// A vCard whose transfer broke off is not imported as if it were the whole file.
TEST_F(ExchangeImportUrls, ACutDownloadImportsNothingAndSaysWhy) {
  QTcpServer server;
  QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, [s] {
      if (!s->readAll().contains("\r\n\r\n")) return;
      // The card sent is complete in itself, but it is 36 bytes of a promised 5000. Only the
      // missing rest tells the import that the transfer failed.
      s->write("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n"
               "BEGIN:VCARD\r\nN:Cut;Card\r\nEND:VCARD\r\n");
      s->disconnectFromHost();
    });
  });
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  card::OpenCardfileState st;
  ASSERT_EQ(card::NewCardBook(st, "Last name\r\nFirst name\r\n"), 1);
  // The dialog would agree, so a count of zero cannot come from a refused dialog.
  exch::CardBook().runMatchFieldDialog = [&](exch::MatchFieldRequest&) { return true; };
  exch::ImportOutcome outcome;
  exch::ImportVCardUrl(st, "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/cards.vcf", {}, &outcome);
  EXPECT_EQ(outcome.imported, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("broke off"), std::string::npos) << messages_[0];
}

TEST_F(ExchangeImportUrls, AFailedFetchShowsItsReasonAndImportsNothing) {
  card::OpenCardfileState st;
  ASSERT_EQ(card::NewCardBook(st, "Last name\r\n"), 1);
  exch::ImportOutcome outcome;
  exch::ImportVCardUrl(st, "file://" + dir_ + "/missing.vcf", {}, &outcome);
  EXPECT_EQ(outcome.imported, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("cannot be opened"), std::string::npos) << messages_[0];
  // Cleared so that the count below covers only the two calendar imports.
  messages_.clear();
  int stored = 0;
  // Counts the events and returns the new count, which is not zero.
  exch::EventStore().storeCalendarEvent = [&](CalendarEventRecord&, const exch::ImportRepeatRecord*) { return ++stored; };
  // The file name holds a real space and the address below writes it as %20, so the event is found
  // only if the path is decoded.
  std::ofstream(dir_ + "/cal endar.vcs") << "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20200101T100000\nEND:VEVENT\nEND:VCALENDAR\n";
  exch::ImportVCalendarUrl("file://" + dir_ + "/cal%20endar.vcs");
  EXPECT_EQ(stored, 1);
  exch::ImportVCalendarUrl("ftp://example.org/x.vcs");
  // One message for both calls: the import that worked showed none, and this one belongs to the
  // ftp address.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("only http, https and file"), std::string::npos);
}

}  // namespace
