// A stock text of the calendar that names card fields ("Call {Name} back") takes them from the
// card the card book shows.
#include <QTimer>

#include <string>

#include "CardViewFixture.h"
#include "calendar/CalendarViews.h"
#include "calendar/InformationBox.h"
#include "calendar/rules/PlannerIni.h"
#include "cardfile/CardfileState.h"
#include "frame/FrameState.h"
#include "panes/PickLists.h"
#include "platform/sys/AtomicFile.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

// Control ids looked up in the call dialog: the edit whose text is read back, and the combo box of
// stock texts.
constexpr int kCallText = 1003, kCallStockTexts = 1011;

// The card view with a calendar of the data folder behind it, to take new calls.
class CardFieldTextsTest : public CardViewTest {
 protected:
  void SetUp() override {
    CardViewTest::SetUp();
    CalendarWindowsWanted() = true;
    // Answers IDOK at once, so no information box waits for a user during the test; TearDown puts
    // nullptr back.
    cal::SetInformationBoxRunner([](HWND) { return IDOK; });
    const std::string planner = DataFolder() + "PlannerCardFields";
    ASSERT_TRUE(sys::ReplaceFileAtomically(cal::PlannerIniPath(planner), ""));
    WriteSetting(2925, 14005, planner);
  }
  void TearDown() override {
    CardViewTest::TearDown();
    DestroyCalendarWindows();
    cal::SetInformationBoxRunner(nullptr);
    CalendarWindowsWanted() = false;
    // The pick lists outlive a test, so the stock text added below would otherwise still be listed
    // in the next one.
    panes::CurrentPickLists() = panes::DefaultPickLists();
  }
};

TEST_F(CardFieldTextsTest, AStockTextOfANewCallTakesTheShownCardsFields) {
  cardtest::Fixture f;
  f.fieldNames = "Name\r\nPhone\r\n";
  // Lines of the card pair with the field names by position: {Name} gives "Ada Lovelace" and
  // {Phone} gives "555 0101".
  f.cards.push_back({"Ada Lovelace\r\n555 0101\r\n", "", {}, 0, 1600000000, "Ada Lovelace"});
  const std::string cardfile = FreshCardfilePath("people.hcf");
  cardtest::WriteBytes(cardfile, cardtest::BuildCardFile(f));
  ASSERT_EQ(Start(cardfile.c_str()), frame::StartResult::Running);
  Command(302);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(panes::AddPickListEntry("Call {Name} on {Phone}", panes::kStockTextList), 2);
  std::string typed;
  bool shown = false;
  // Queued before the command because the dialog runs its own loop inside it; the timer fires
  // there and plays the user. With no dialog open, shown stays false.
  QTimer::singleShot(0, [&] {
    HWND box = GetActiveWindow();
    shown = box && box != frame::Frame().mainWindow;
    HWND stock = GetDlgItem(box, kCallStockTexts);
    const LRESULT at = SendMessageA(stock, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>("Call {Name} on {Phone}"));
    SendMessageA(stock, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog must be told of the choice by hand before
    // its text is read.
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(kCallStockTexts, CBN_SELCHANGE), reinterpret_cast<LPARAM>(stock));
    char text[256] = {};
    GetDlgItemTextA(box, kCallText, text, sizeof text);
    typed = text;
    // Closes the dialog without storing a call and lets the command below return.
    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  Command(1023);  // New Call, from the card
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(shown) << "the call dialog opens";
  EXPECT_EQ(typed, "Call Ada Lovelace on 555 0101");
  Stop();
}

}  // namespace
}  // namespace frametest
