// Links, vCards and calendars dropped on the card book's windows and the calendar, and links
// dragged out of card text: the formats offered and read, what each target does, and the drags
// that must be refused.
#include <gtest/gtest.h>

#include <QMimeData>
#include <fstream>
#include <string>

#include "../ExchangeTestSupport.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardRecords.h"
#include "exchange/ui/CardUrlDrag.h"
#include "exchange/ui/DragAndDrop.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Ole.h"
#include "platform/win/TestSupport.h"

namespace {

// A port nothing listens on: links there are plain links (their fetch fails at once).
constexpr char kDeadLink[] = "http://127.0.0.1:9/Some/Page";

// Sets up a card book with three fields and three windows registered as card text, card list and
// calendar. A drop is delivered by screen point, not by window, so the windows lie side by side,
// each 200 wide, and the middle of one never falls on another. Imports run against the real open
// card file, while tests replace the dialog, calendar and drag loop hooks they need.
class ExchangeDragAndDrop : public exchtest::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    hv::test::Init();
    hv::test::EnableTestMode();
    exch::FetchOptions options;
    // Short limits keep a test from hanging when a dropped link's page is fetched.
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 4000;
    exch::SetDropFetchOptions(options);
    // The field order matters to the tests: the URL is the second field, so a card made from a
    // link begins with an empty name line.
    ASSERT_EQ(card::NewCardBook(card::OpenCardfile(), "Name\r\nHome page URL\r\nPhone\r\n"), 1);
    top_ = CreateWindowExA(0, "STATIC", "Drops", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr,
                           nullptr, nullptr);
    // The card text has to be a real edit control, because tests set its text and its selection.
    // The other two windows only need a place on the screen.
    body_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 300, top_, nullptr, nullptr,
                            nullptr);
    list_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 200, 0, 200, 300, top_, nullptr, nullptr, nullptr);
    calendar_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 400, 0, 200, 300, top_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top_ && body_ && list_ && calendar_);
    ASSERT_TRUE(exch::RegisterDropTarget(body_, exch::DropRole::CardBody));
    ASSERT_TRUE(exch::RegisterDropTarget(list_, exch::DropRole::CardList));
    ASSERT_TRUE(exch::RegisterDropTarget(calendar_, exch::DropRole::Calendar));
    hv::test::PumpUntilIdle();
  }
  void TearDown() override {
    // The drag loops set by tests capture local variables by reference, so the hook must not
    // outlive the test.
    hv::SetDragLoopForTesting(nullptr);
    // Targets are revoked while their windows still exist; destroying the top window then destroys
    // its children.
    for (HWND w : {body_, list_, calendar_}) exch::RevokeDropTarget(w);
    DestroyWindow(top_);
    exch::SetDropFetchOptions({});
    ExchangeTest::TearDown();
  }
  // Gives the middle of the window in screen coordinates, the form in which DeliverDrop takes its
  // point.
  static DropPoint Inside(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The source allows both copy and link, so the effect returned shows the target's choice: a link
  // without keys, a copy with Ctrl.
  DWORD Drop(HWND on, const QMimeData& data, DWORD keys = 0) {
    return hv::DeliverDrop(&data, Inside(on), keys, DROPEFFECT_COPY | DROPEFFECT_LINK);
  }
  static std::string Text(HWND w) {
    // The buffer is larger than the longest text used here, 4780 characters plus a link, so an
    // unwanted append would be seen and not cut off.
    char buffer[5000] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
  }
  // Builds a bookmark block: the URL at offset 0, the title at offset 1024 and zeros elsewhere,
  // which end both strings. A size of 1024 or less leaves no room for a title, so none is written.
  // The URL must fit in the size given.
  static QByteArray Bookmark(const std::string& url, const std::string& title, int size = 2049) {
    QByteArray block(size, '\0');
    std::copy(url.begin(), url.end(), block.begin());
    if (size > 1024) std::copy(title.begin(), title.end(), block.begin() + 1024);
    return block;
  }
  // Reads the stored record through the index, so it shows what was saved and not what a window
  // displays.
  std::string CardText(int i) {
    card::CardBody body;
    EXPECT_EQ(card::ReadCardRecord(card::OpenCardfile(), card::OpenCardfile().index[i], body), 1);
    return body.text;
  }

  HWND top_ = nullptr, body_ = nullptr, list_ = nullptr, calendar_ = nullptr;
};

TEST_F(ExchangeDragAndDrop, ALinkDraggedOutOffersItsTextItsUriListAndItsBookmark) {
  // The tab parts the link from its title. The plain text and the URI list carry the link alone,
  // while the other two formats carry both.
  std::unique_ptr<QMimeData> data = exch::CreateDragDataObject("http://example.org/Docs\tTitle", {}, true);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->data("text/plain"), "http://example.org/Docs");
  EXPECT_EQ(data->data("text/uri-list"), "http://example.org/Docs\r\n");
  const QByteArray moz = data->data("text/x-moz-url");
  // This format is UTF-16, so the byte count is halved to get the number of characters; a line
  // feed stands between link and title.
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(moz.constData()), moz.size() / 2),
            "http://example.org/Docs\nTitle");
  const QByteArray block = data->data(exch::kMimeBookmark);
  ASSERT_EQ(block.size(), 2049);
  EXPECT_STREQ(block.constData(), "http://example.org/Docs");
  EXPECT_STREQ(block.constData() + 1024, "Title");
  // Without the link flag: the text and the vCard.
  data = exch::CreateDragDataObject("Anna", "BEGIN:VCARD\r\nEND:VCARD\r\n", false);
  EXPECT_EQ(data->formats(), (QStringList{"text/plain", "text/vcard"}));
}

TEST_F(ExchangeDragAndDrop, FormatsAreTakenInTheirOrder) {
  // Formats are added from the weakest upwards without removing any, so each new answer proves
  // that the added format wins over those already there. The vCard is chosen although plain text
  // and a calendar were set before it.
  QMimeData all;
  all.setData("text/plain", "x");
  all.setData("text/calendar", "x");
  all.setData("text/x-vcard", "x");
  EXPECT_EQ(exch::QueryDropFormat(all), "text/x-vcard");
  all.setData("text/uri-list", "x");
  EXPECT_EQ(exch::QueryDropFormat(all), "text/uri-list");
  all.setData("text/x-moz-url", "x");
  EXPECT_EQ(exch::QueryDropFormat(all), "text/x-moz-url");
  QMimeData none;
  none.setData("image/png", "x");
  EXPECT_EQ(exch::QueryDropFormat(none), "");
  // With no readable format the drop itself is refused, not just the format query.
  EXPECT_EQ(Drop(body_, none), DROPEFFECT_NONE);
}

TEST_F(ExchangeDragAndDrop, ABookmarkOnTheCardTextAppendsTheLinkAndItsTitleAndCtrlMakesItACopy) {
  // The text ends with a line break, so the link starts on a line of its own; a tab then sets off
  // the title.
  SetWindowTextA(body_, "Anna\r\n");
  QMimeData bookmark;
  bookmark.setData(exch::kMimeBookmark, Bookmark(kDeadLink, "Home"));
  EXPECT_EQ(Drop(body_, bookmark), DROPEFFECT_LINK);
  EXPECT_EQ(Text(body_), std::string("Anna\r\n") + kDeadLink + "\tHome");
  SetWindowTextA(body_, "");
  EXPECT_EQ(Drop(body_, bookmark, MK_CONTROL), DROPEFFECT_COPY);
  // A block too short to hold a title is no bookmark.
  SetWindowTextA(body_, "kept");
  QMimeData shortBlock;
  // At 1000 bytes the block ends before offset 1024, where the title would begin.
  shortBlock.setData(exch::kMimeBookmark, Bookmark(kDeadLink, "", 1000));
  Drop(body_, shortBlock);
  EXPECT_EQ(Text(body_), "kept");
}

TEST_F(ExchangeDragAndDrop, ALinkThatWouldPassTheCardTextLimitIsNotAppended) {
  // The link has 28 characters, so appending it would make at least 4808. The existing text must
  // stay whole, with no part of the link added.
  const std::string full(4780, 'x');
  SetWindowTextA(body_, full.c_str());
  QMimeData link;
  link.setData("text/uri-list", QByteArray(kDeadLink) + "\r\n");
  Drop(body_, link);
  EXPECT_EQ(Text(body_), full);
}

TEST_F(ExchangeDragAndDrop, ALinkOnTheCardListBecomesAUrlCardOnceAndKeepsItsCase) {
  QMimeData link;
  // Lines starting with # are comments in a URI list, so the link is taken from the second line.
  link.setData("text/uri-list", QByteArray("# a comment\r\n") + kDeadLink + "\r\n");
  EXPECT_EQ(Drop(list_, link), DROPEFFECT_LINK);
  card::OpenCardfileState& st = card::OpenCardfile();
  ASSERT_EQ(st.index.size(), 1u);
  // The count of one is not enough: the entry must also be a real card and not a placeholder.
  EXPECT_FALSE(st.index[0].flags & card::kEntryPlaceholder);
  EXPECT_EQ(card::IndexLineOf(st.index[0]), std::string(kDeadLink));
  // The three fields read as an empty name, the link and an empty phone, each ended by a line
  // break.
  EXPECT_EQ(CardText(0), std::string("\r\n") + kDeadLink + "\r\n\r\n") << "the link goes in the URL field";
  // The same link again selects the card it already has.
  Drop(list_, link);
  EXPECT_EQ(st.index.size(), 1u);
  EXPECT_EQ(st.currentCard, 0);
}

TEST_F(ExchangeDragAndDrop, AVCardFileFromTheFileManagerOpensTheFieldDialogAndBecomesCards) {
  const std::string path = dir_ + "/home/Anna Smith.vcf";
  std::ofstream(path) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna\r\nTEL;TYPE=HOME:555\r\nEND:VCARD\r\n";
  int dialogs = 0;
  // Stands in for the field dialog: it maps one field, and returning true accepts the import.
  // Counting the calls shows that each vCard drop opens the dialog once.
  exch::CardBook().runMatchFieldDialog = [&](exch::MatchFieldRequest& r) {
    ++dialogs;
    r.map[0] = 1;  // the family name's label
    return true;
  };
  QMimeData file;
  // The space in the file name is sent as %20, so the import succeeds only if the URI is decoded
  // back into a path.
  file.setData("text/uri-list", QByteArray("file://") + QByteArray(path.c_str()).replace(" ", "%20") + "\r\n");
  EXPECT_EQ(Drop(list_, file), DROPEFFECT_LINK);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(card::OpenCardfile().index.size(), 1u);
  EXPECT_EQ(CardText(0).substr(0, 5), "Smith");
  // vCard text itself, dropped on the card text, is imported too.
  QMimeData vcard;
  vcard.setData("text/vcard", "BEGIN:VCARD\r\nN:Jones;Bo\r\nEND:VCARD\r\n");
  Drop(body_, vcard);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(card::OpenCardfile().index.size(), 2u);
  EXPECT_EQ(Text(body_), "") << "imported data is not pasted as text";
}

TEST_F(ExchangeDragAndDrop, ACalendarDroppedOnTheCalendarIsImportedAndItsDayShown) {
  int stored = 0;
  TimeValue shown = 0;
  // The stub stores nothing. It returns its running count, which is never zero, and the count
  // shows how many events reached the calendar.
  exch::EventStore().storeCalendarEvent = [&](CalendarEventRecord&, const exch::ImportRepeatRecord*) { return ++stored; };
  exch::CalendarWindow().showDayOfEvent = [&](TimeValue start) { shown = start; };
  QMimeData calendar;
  calendar.setData("text/calendar",
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20240305T090000\r\nDTEND:20240305T100000\r\n"
                   "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(Drop(calendar_, calendar, MK_CONTROL), DROPEFFECT_COPY);
  EXPECT_EQ(stored, 1);
  EXPECT_NE(shown, 0);
  // Plain text is taken and changes nothing.
  QMimeData plain;
  plain.setData("text/plain", "Dentist at nine");
  // The effect says only that the drop was accepted. Plain text reports a link here although no
  // event is stored.
  EXPECT_EQ(Drop(calendar_, plain), DROPEFFECT_LINK);
  EXPECT_EQ(stored, 1);
}

// A calendar dropped on the card book is not cards: the program asks before it goes into the
// calendar, and then says how many events came in.
TEST_F(ExchangeDragAndDrop, ACalendarDroppedOnTheCardsIsImportedOnlyAfterAQuestionAndCounted) {
  int stored = 0;
  exch::EventStore().storeCalendarEvent = [&](CalendarEventRecord&, const exch::ImportRepeatRecord*) { return ++stored; };
  std::vector<std::string> notices;
  exch::CalendarWindow().showNotice = [&](const std::string& t) { notices.push_back(t); };
  QMimeData calendar;
  // This event has no end time, yet it must still be imported once the question is answered with
  // yes.
  calendar.setData("text/calendar", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20240305T090000\r\n"
                                    "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // Earlier boxes are cleared so that the count below covers this drop alone.
  hv::test::ClearMessageBoxes();
  hv::test::ScriptMessageBox(IDNO);
  Drop(list_, calendar);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("holds calendar entries, not cards"), std::string::npos);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  // Answering no must leave both the calendar and the notices untouched.
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(notices.empty());
  hv::test::ScriptMessageBox(IDYES);
  // The second drop goes to the card text, so the question is covered on both card windows. One
  // event gives the singular wording of the notice.
  Drop(body_, calendar);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(notices, std::vector<std::string>{"1 event was imported into the calendar."});
  hv::test::ClearMessageBoxes();
}

// Every vCard and calendar type, dropped on each of the three targets: a vCard becomes a card of
// the open card file and a calendar is imported into the calendar (on the card book once the user
// said yes), whichever window took them; plain text changes neither and is not pasted.
TEST_F(ExchangeDragAndDrop, EveryCardAndCalendarTypeIsTakenOnEveryTarget) {
  int stored = 0;
  exch::EventStore().storeCalendarEvent = [&](CalendarEventRecord&, const exch::ImportRepeatRecord*) { return ++stored; };
  exch::CardBook().runMatchFieldDialog = [](exch::MatchFieldRequest& r) {
    r.map[0] = 1;  // the family name's label
    return true;
  };
  // Running totals over all targets: three targets with three vCard types make nine cards, and
  // with two calendar types six events. The totals carry over from one target to the next, so a
  // drop that imports twice or not at all fails at its own step.
  int cards = 0, events = 0;
  for (HWND target : {body_, list_, calendar_}) {
    const char* name = target == body_ ? "body" : target == list_ ? "list" : "calendar";
    for (const char* type : {"text/vcard", "text/x-vcard", "text/directory"}) {
      QMimeData vcard;
      // Each card gets its own family name, Family1 to Family9, so the check below cannot match a
      // card from an earlier drop.
      const std::string family = "Family" + std::to_string(++cards);
      vcard.setData(type, QByteArray::fromStdString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family + ";Given\r\nEND:VCARD\r\n"));
      EXPECT_NE(Drop(target, vcard), static_cast<DWORD>(DROPEFFECT_NONE)) << type << " on " << name;
      ASSERT_EQ(card::OpenCardfile().index.size(), static_cast<std::size_t>(cards)) << type << " on " << name;
      // An import makes its card the current one, so the new card is found through currentCard
      // without relying on its place in the index.
      EXPECT_EQ(CardText(card::OpenCardfile().currentCard).substr(0, family.size()), family) << type << " on " << name;
    }
    for (const char* type : {"text/calendar", "text/x-vcalendar"}) {
      QMimeData calendar;
      calendar.setData(type, "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20240305T090000\r\n"
                             "DTEND:20240305T100000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
      EXPECT_NE(Drop(target, calendar), static_cast<DWORD>(DROPEFFECT_NONE)) << type << " on " << name;
      // No answer is scripted for the question asked on the card windows, so these drops rely on
      // the test mode's own answer letting the import go on.
      EXPECT_EQ(stored, ++events) << type << " on " << name;
    }
    QMimeData plain;
    plain.setData("text/plain", "Dentist at nine");
    Drop(target, plain);
    EXPECT_EQ(card::OpenCardfile().index.size(), static_cast<std::size_t>(cards)) << "plain text on " << name;
    EXPECT_EQ(stored, events) << "plain text on " << name;
    EXPECT_EQ(Text(body_), "") << "plain text on " << name << " is not pasted into the card";
  }
}

TEST_F(ExchangeDragAndDrop, APressInsideALinkDragsItOutAndTheCardDoesNotTakeItBack) {
  SetWindowTextA(body_, "Web: HTTP://127.0.0.1:9/Docs/ReadMe\r\nPhone: 555");
  std::string dragged;
  // An arbitrary start value, so that a refused drop cannot be confused with a drag loop that
  // never ran.
  DWORD taken = 12345;
  // Replaces the mouse loop and drops the dragged data straight back on the card text it came
  // from, passing on the effects the source allows.
  hv::SetDragLoopForTesting([&](const QMimeData& data, DWORD ok) {
    dragged = data.data("text/plain").toStdString();
    taken = hv::DeliverDrop(&data, Inside(body_), MK_LBUTTON, ok);
    return taken;
  });
  // On the link's first character: no drag.
  SendMessageA(body_, EM_SETSEL, 5, 5);
  EXPECT_EQ(exch::DragUrlFromCard(body_), 0);
  EXPECT_EQ(dragged, "");
  SendMessageA(body_, EM_SETSEL, 12, 12);
  // The result tells that a drag took place, not that it was accepted: it is 1 although the card
  // refuses the drop.
  EXPECT_EQ(exch::DragUrlFromCard(body_), 1);
  // The scheme comes out in lower case, while the path keeps its capitals.
  EXPECT_EQ(dragged, "http://127.0.0.1:9/Docs/ReadMe");
  EXPECT_EQ(taken, DROPEFFECT_NONE) << "a link dragged out of a card is refused by the card";
  EXPECT_EQ(Text(body_), "Web: HTTP://127.0.0.1:9/Docs/ReadMe\r\nPhone: 555");
  // The drag-out state must be cleared when the drag ends, even after a refusal.
  EXPECT_FALSE(exch::IsCardDragOut());
  // The same drag onto the card list is taken there.
  hv::SetDragLoopForTesting([&](const QMimeData& data, DWORD ok) { return hv::DeliverDrop(&data, Inside(list_), MK_LBUTTON, ok); });
  SendMessageA(body_, EM_SETSEL, 12, 12);
  EXPECT_EQ(exch::DragUrlFromCard(body_), 1);
  // The list accepts the very link the card text refused, so the refusal depends on the target and
  // not on the data.
  ASSERT_EQ(card::OpenCardfile().index.size(), 1u);
  EXPECT_EQ(card::IndexLineOf(card::OpenCardfile().index[0]), "http://127.0.0.1:9/Docs/ReadMe");
}

}  // namespace
