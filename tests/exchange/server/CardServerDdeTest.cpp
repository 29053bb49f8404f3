// Loopback conversations with client windows: initiates, limits, requests, links, the advise
// loop with its acknowledgement timer, and the end of conversations.
#include <gtest/gtest.h>

#include "cardfile/CardCommit.h"
#include "exchange/dde/DdeStrings.h"
#include "platform/win/Dde.h"
#include "tests/exchange/server/ServerTestSupport.h"

namespace {

using servertest::Inbox;
using servertest::ServerTest;

// Initiate sends an empty string as a null atom, which DDE treats as a wildcard. Two null atoms
// must still yield one conversation whose topic is the full path of the current card file.
TEST_F(ServerTest, AnEmptyInitiateTalksAboutTheCurrentCardFile) {
  HWND client = NewClient();
  HWND server = Initiate(client, "", "");
  ASSERT_NE(server, nullptr);
  ASSERT_EQ(exch::CardServerConversations().size(), 1u);
  EXPECT_EQ(exch::CardServerConversations()[0].topic, path_);
  // Each refused attempt uses a fresh client. A refusal is silent, so the inbox stays empty and
  // Initiate returns null.
  EXPECT_EQ(Initiate(NewClient(), "OtherProgram", ""), nullptr);
  EXPECT_EQ(Initiate(NewClient(), "", "NoSuchTopic"), nullptr);
  EXPECT_EQ(Initiate(NewClient(), "", dir_ + "/data/missing.hcf"), nullptr);
}

TEST_F(ServerTest, TheEleventhConversationAndLinkAreRefusedWithoutABox) {
  // Each pair holds the server window first and the client second, the order in which Advise takes
  // them.
  std::vector<std::pair<HWND, HWND>> talks;
  for (int i = 0; i < 10; ++i) {
    HWND c = NewClient();
    talks.push_back({Initiate(c, "HalvernDesktop", "Cardfile"), c});
    ASSERT_NE(talks.back().first, nullptr) << i;
  }
  EXPECT_EQ(Initiate(NewClient(), "", "Cardfile"), nullptr);
  // Ten distinct items, all linked from the first conversation, fill the link limit without
  // tripping the refusal of twins.
  const char* items[] = {"CardsByName *", "CardByNumber 1", "MarkedByName *", "MarkedByNumber 1", "Query COUNT",
                         "Path", "CardsByName {a}", "CardsByName {b}", "CardsByName {c}", "CardsByName {d}"};
  for (int i = 0; i < 10; ++i) {
    Advise(talks[0].first, talks[0].second, items[i]);
    EXPECT_EQ(Inbox(talks[0].second).back().lo, 0x8000u) << items[i];
  }
  // The eleventh link comes from a conversation that has none yet, so its refusal shows that the
  // limit counts links across all conversations. In the status word, 0x8000 is the positive
  // acknowledgement bit and 0 means refused.
  Advise(talks[1].first, talks[1].second, "CardsByName {e}");
  EXPECT_EQ(Inbox(talks[1].second).back().lo, 0u);
  EXPECT_EQ(exch::FindDdeConversation(talks[1].first)->lastRefusal, exch::kMsgTooManyLinks);
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
}

TEST_F(ServerTest, LinksRefuseTwinsAndTheCurrentCardItem) {
  HWND c = NewClient();
  HWND s = Initiate(c, "", "Cardfile");
  Advise(s, c, "CurrentCard");
  EXPECT_EQ(Inbox(c).back().lo, 0u);
  Advise(s, c, "Query COUNT");
  EXPECT_EQ(Inbox(c).back().lo, 0x8000u);
  // Items are compared without regard to case, so this is the same link as "Query COUNT".
  Advise(s, c, "query count");
  EXPECT_EQ(Inbox(c).back().lo, 0u);
  EXPECT_EQ(exch::FindDdeConversation(s)->lastRefusal, exch::kMsgLinkTwice);
  Advise(s, c, "Query MARKEDCOUNT");
  // An empty item is sent as a null atom, which drops both links of the conversation at once. With
  // none left, the same message is refused below.
  Unadvise(s, c, "");
  EXPECT_EQ(Inbox(c).back().lo, 0x8000u);
  EXPECT_TRUE(exch::CardServerLinks().empty());
  Unadvise(s, c, "");
  EXPECT_EQ(Inbox(c).back().lo, 0u);
}

TEST_F(ServerTest, ARequestIsAnsweredWithDataOrANegativeAckOnTheSameItem) {
  HWND c = NewClient();
  HWND s = Initiate(c, "", "Cardfile");
  Request(s, c, "CardByNumber 2");
  EXPECT_EQ(Inbox(c).back().msg, WM_DDE_DATA);
  EXPECT_TRUE(Inbox(c).back().response);
  EXPECT_EQ(Inbox(c).back().text, "Baker" + exch::ListTerminator());
  Request(s, c, "Nothing here");
  EXPECT_EQ(Inbox(c).back().msg, WM_DDE_ACK);
  EXPECT_EQ(Inbox(c).back().lo, 0u);
  EXPECT_EQ(Inbox(c).back().item, "Nothing here");
  // The recorder only reads the atom's name. The atom in a reply belongs to the receiver, so the
  // test deletes it here.
  GlobalDeleteAtom(static_cast<ATOM>(Inbox(c).back().hi));
  EXPECT_EQ(PendingDDElParams(), 0);
}

TEST_F(ServerTest, AStoredCardReachesItsLinksAfterTheChangeAndOnlyTheNewestWaits) {
  // With a manual clock the acknowledgement time-out can run out only when the test advances it.
  hv::test::UseManualClock();
  HWND c = NewClient();
  HWND s = Initiate(c, "", "Cardfile");
  Advise(s, c, "Query NUMBERS 2-4", true);
  Advise(s, c, "Query COUNT");
  const std::size_t before = Inbox(c).size();
  card::OpenCardfileState& st = card::OpenCardfile();
  // The index is zero-based while the query counts cards from 1: store(2) changes card 3, inside
  // 2-4.
  auto store = [&](int n) { card::NotifyCardChanged(n, st.CardCount(), st.index[n], 8); };
  store(0);  // card 1: outside 2-4
  Pump();
  EXPECT_EQ(Inbox(c).size(), before);
  store(2);
  EXPECT_EQ(Inbox(c).size(), before);  // served once the change has completed
  Pump();
  // Just one message arrives although two links exist: a changed card leaves the number of cards
  // alone, so the COUNT link stays quiet.
  ASSERT_EQ(Inbox(c).size(), before + 1);
  EXPECT_TRUE(Inbox(c).back().ackReq);
  EXPECT_EQ(Inbox(c).back().item, "Query NUMBERS 2-4");
  ASSERT_TRUE(exch::CardServerLinks()[0].waiting);
  // Cards 4 and 2 are both in range, but while the first data is unacknowledged their updates
  // collapse into one pending text. After the time-out the inbox therefore grows by one, not two.
  store(3);
  store(1);
  Pump();
  EXPECT_EQ(Inbox(c).size(), before + 1);  // awaiting its acknowledgement
  ASSERT_TRUE(exch::CardServerLinks()[0].pending.has_value());
  hv::test::AdvanceClock(exch::kAckTimeoutMs + 10);
  Pump();
  ASSERT_EQ(Inbox(c).size(), before + 2);  // the time-out sends the newest text alone
  GlobalDeleteAtom(static_cast<ATOM>(Inbox(c).back().hi));
  AckData(s, c, "Query NUMBERS 2-4", true);
  EXPECT_FALSE(exch::CardServerLinks()[0].waiting);
}

TEST_F(ServerTest, ADeferredLinkGetsANoticeWithoutData) {
  HWND c = NewClient();
  HWND s = Initiate(c, "", "Cardfile");
  Advise(s, c, "CardsByName *", false, true);
  card::OpenCardfileState& st = card::OpenCardfile();
  card::NotifyCardChanged(1, st.CardCount(), st.index[1], 8);
  Pump();
  EXPECT_EQ(Inbox(c).back().msg, WM_DDE_DATA);
  // A zero low value means no data block came with the message. The item name alone tells the
  // client what to request.
  EXPECT_EQ(Inbox(c).back().lo, 0u);
  EXPECT_EQ(Inbox(c).back().item, "CardsByName *");
}

TEST_F(ServerTest, AClientThatEndsGetsATerminateAndItsLinksGo) {
  HWND c = NewClient();
  HWND s = Initiate(c, "", "Cardfile");
  Advise(s, c, "CardsByName *");
  PostMessageA(s, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(c), 0);
  Pump();
  EXPECT_EQ(Inbox(c).back().msg, WM_DDE_TERMINATE);
  EXPECT_TRUE(exch::CardServerConversations().empty());
  EXPECT_TRUE(exch::CardServerLinks().empty());
  EXPECT_FALSE(IsWindow(s));
}

TEST_F(ServerTest, EndingAllConversationsDoesNotAnswerTheReplies) {
  exch::CardServerTerminateAll();  // nothing to end: returns at once
  HWND c1 = NewClient(), c2 = NewClient();
  Initiate(c1, "", "Cardfile");
  Initiate(c2, "", "System");
  exch::CardServerTerminateAll();
  EXPECT_TRUE(exch::CardServerConversations().empty());
  Pump();
  for (HWND c : {c1, c2}) {
    // Messages are counted after the pump, so a second terminate sent to either client would show
    // up here.
    int terminates = 0;
    for (const auto& r : Inbox(c)) terminates += r.msg == WM_DDE_TERMINATE;
    EXPECT_EQ(terminates, 1);
  }
}

}  // namespace

namespace {

TEST_F(ServerTest, ANoticeReachesOnlyLinksOnTheCardFileThatChanged) {
  const std::string other = WriteCardfile("other.hcf", {{"Zed", 0}});
  HWND c = NewClient();
  HWND s = Initiate(c, "", other);
  ASSERT_NE(s, nullptr);
  Advise(s, c, "CardsByName *");
  // The positive answer proves the link exists, so the silence checked below cannot come from a
  // refused advise.
  EXPECT_EQ(Inbox(c).back().lo, 0x8000u);
  const std::size_t before = Inbox(c).size();
  card::OpenCardfileState& st = card::OpenCardfile();
  ASSERT_EQ(st.path, path_);
  card::NotifyCardChanged(1, st.CardCount(), st.index[1], 8);
  Pump();
  EXPECT_EQ(Inbox(c).size(), before);
  EXPECT_EQ(card::OpenCardfile().path, path_);  // no link switched card files
}

}  // namespace
