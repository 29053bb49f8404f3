#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookCommands.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

using namespace card;

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class CardBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      std::string dir = home_.path().toStdString() + "/" + var;
      QDir().mkpath(QString::fromStdString(dir));
      QFile::setPermissions(QString::fromStdString(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      setenv(var, dir.c_str(), 1);
    }
    SetCardDataFolder(home_.path().toStdString() + "/data");
    QDir().mkpath(home_.path() + "/data");
    hv::test::Init();
    hv::test::ClearMessageBoxes();
    ResetServices();
    Services().now = [] { return 1700000000; };
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "HvCardBookTestHost";
      ASSERT_NE(RegisterClassA(&wc), 0);
      registered = true;
    }
    MakeCardfile({"Brown\r\n2\r\n", "Adams\r\n1\r\n", "Clark\r\n3\r\n", "Smith\r\n4\r\n"});
    host_ = CreateWindowExA(0, "HvCardBookTestHost", "Cards", WS_OVERLAPPEDWINDOW, 0, 0, 800, 500, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    book_ = CreateCardBook(host_, nullptr);
    ASSERT_NE(book_, nullptr);
    RECT rc;
    GetClientRect(host_, &rc);
    MoveWindow(book_, 0, 0, rc.right, rc.bottom, TRUE);
    ShowWindow(book_, SW_SHOW);
    ShowWindow(host_, SW_SHOW);
    hv::test::PumpUntilIdle();
  }
  void TearDown() override {
    if (IsWindow(host_)) DestroyWindow(host_);
    hv::test::PumpUntilIdle();
    ResetServices();
  }
  // A new cardfile with the fields Name and Phone and these cards, committed one by one.
  void MakeCardfile(const std::vector<std::string>& texts) {
    OpenCardfileState& st = OpenCardfile();
    ASSERT_EQ(NewCardBook(st, "Name\r\nPhone\r\n"), 1);
    st.SetIndexDefinition("Name");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) {
        // A new card: a fresh entry put first, then committed to its place.
        CardIndexEntry fresh{};
        InitCardIndexEntry(fresh, 0, kEntryPlaceholder);
        fresh.flags = 0;
        st.index.insert(st.index.begin(), fresh);
      }
      st.currentCard = 0;
      st.currentEntry = st.index[0];
      st.currentEntry.flags |= kEntryChanged;
      ASSERT_EQ(CommitCurrentCard(st, CardEdits{texts[i], true, nullptr}), 1);
    }
  }
  std::string Body() {
    HWND edit = CardBookBodyEdit();
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& e : OpenCardfile().index) out.emplace_back(e.line);
    return out;
  }
  void Caret(int pos) {
    SendMessageA(CardBookBodyEdit(), EM_SETSEL, pos, pos);
  }
  QTemporaryDir home_;
  HWND host_ = nullptr;
  HWND book_ = nullptr;
};

}  // namespace

TEST_F(CardBookTest, TheBookShowsTheSortedIndexAndTheCurrentCard) {
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Brown", "Clark", "Smith"}));
  SelectCard(1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Body(), "Brown\r\n2\r\n");
  EXPECT_EQ(SendMessageA(CardBookBodyEdit(), EM_GETMODIFY, 0, 0), 0);
  hv::test::SavePng(hv::test::GrabWindow(book_), "card_book_list.png");
}

// Enter on a field line moves down; Backspace at the start of a field line beeps.
TEST_F(CardBookTest, TypingKeepsTheFieldLines) {
  SelectCard(0);
  SetFocus(CardBookBodyEdit());
  Caret(2);
  hv::test::Key(CardBookBodyEdit(), Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Body(), "Adams\r\n1\r\n");
  DWORD a = 0, b = 0;
  SendMessageA(CardBookBodyEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 7u) << "the caret went to the start of the next line";
  const int beeps = hv::test::BeepCount();
  hv::test::Key(CardBookBodyEdit(), Qt::Key_Backspace, Qt::NoModifier, "\b");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Body(), "Adams\r\n1\r\n");
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1);
  hv::test::TypeText(CardBookBodyEdit(), "x");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Body(), "Adams\r\nx1\r\n");
  EXPECT_NE(SendMessageA(CardBookBodyEdit(), EM_GETMODIFY, 0, 0), 0);
}

// A card renamed from Brown to Aaron is committed when the user moves on, and goes to its
// sorted place; a second Adams goes before the first.
TEST_F(CardBookTest, MovingOnCommitsTheCardAndResorts) {
  SelectCard(1);
  SetWindowTextA(CardBookBodyEdit(), "Aaron\r\n2\r\n");
  SendMessageA(CardBookBodyEdit(), EM_SETMODIFY, TRUE, 0);
  ASSERT_TRUE(GoToCard(3));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Aaron", "Adams", "Clark", "Smith"}));
  EXPECT_EQ(OpenCardfile().currentCard, 3);
  EXPECT_EQ(Body(), "Smith\r\n4\r\n");
}

TEST_F(CardBookTest, CtrlShiftPageDownStepsAndTheSliderJumpsToALetter) {
  SelectCard(0);
  SetFocus(CardBookBodyEdit());
  hv::test::Key(CardBookBodyEdit(), Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(OpenCardfile().currentCard, 1);
  hv::test::Key(CardBookBodyEdit(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(OpenCardfile().currentCard, 3);
  // The slider: letter C lies at its letter row; a click there makes Clark current.
  HWND slider = CardBookSlider();
  RECT rc;
  GetClientRect(slider, &rc);
  const int h = 9;  // letters keep their smallest height while 27 do not fit
  const int areaHeight = rc.bottom - 19;
  const int letterHeight = 27 * h > areaHeight ? h : areaHeight / 27;
  const int shown = std::min(areaHeight / letterHeight, 27);
  const int top = 10 + (areaHeight - shown * letterHeight) / 2;
  hv::test::Click(slider, QPoint(5, top + 3 * letterHeight + letterHeight / 2));  // '#', A, B, C
  hv::test::PumpUntilIdle();
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Clark");
  EXPECT_EQ(Body(), "Clark\r\n3\r\n");
}

TEST_F(CardBookTest, AMarkedCardShowsTheRedMarkInItsCaption) {
  OpenCardfileState& st = OpenCardfile();
  st.index[2].flags |= kEntryMarked;
  SelectCard(2);
  hv::test::PumpUntilIdle();
  QImage area = hv::test::GrabWindow(CardBookArea());
  // The mark triangle lies below the caption band at the left edge.
  EXPECT_EQ(area.pixelColor(2, 4 + 1 + 7).rgb() & 0xFFFFFF, 0xFF0000u);
  hv::test::SavePng(hv::test::GrabWindow(book_), "card_book_card_marked.png");
}

// Save As writes the untitled cardfile under the chosen name; Open brings another cardfile into
// the set and shows it; Mark toggles the current card's mark.
TEST_F(CardBookTest, SaveAsOpenAndMarkCommandsWorkOnTheOpenCardfile) {
  const std::string saved = home_.path().toStdString() + "/people.hcf";
  TheCardfileUi() = CardfileUi{};
  TheCardfileUi().askSaveName = [&](const OpenCardfileState&) { return saved; };
  CardfileSet& set = TheCardfileSet();
  set = CardfileSet{};
  ASSERT_GE(AddCurrentCardfileToSet(set, OpenCardfile()), 0);
  SelectCard(0);
  ASSERT_EQ(CardBookCommand(host_, 105, 0), 1);
  EXPECT_EQ(OpenCardfile().path, saved);
  EXPECT_FALSE(OpenCardfile().modified);
  OpenCardfileState disk;
  InitCardFileState(disk);
  ASSERT_EQ(CardFileOpen(disk, saved, true), 1);
  EXPECT_EQ(disk.CardCount(), 4);

  ASSERT_EQ(CardBookCommand(host_, 406, 0), 1);
  EXPECT_TRUE(OpenCardfile().index[0].flags & kEntryMarked);
  ASSERT_EQ(CardBookCommand(host_, 407, 0), 1);
  EXPECT_FALSE(OpenCardfile().index[0].flags & kEntryMarked);

  // Another cardfile: a copy saved under a second name, opened as a second tab.
  const std::string other = home_.path().toStdString() + "/other.hcf";
  ASSERT_EQ(CardFileSave(disk, other), 1);
  TheCardfileUi().askOpenName = [&] { return other; };
  ASSERT_EQ(CardBookCommand(host_, 102, 0), 1);
  EXPECT_EQ(OpenCardfile().path, other);
  EXPECT_EQ(set.records.size(), 2u);
  EXPECT_EQ(Body(), "Adams\r\n1\r\n");
  SetFocus(CardBookBodyEdit());
  hv::test::Key(CardBookBodyEdit(), Qt::Key_PageUp, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(OpenCardfile().path, saved) << "Ctrl+Page Up goes to the previous cardfile";
  const int beeps = hv::test::BeepCount();
  hv::test::Key(CardBookBodyEdit(), Qt::Key_PageUp, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "there is none before the first";
  ASSERT_EQ(SwitchCardfileTab(1), 1);
  EXPECT_EQ(OpenCardfile().path, other);
  TheCardfileUi() = CardfileUi{};
  set = CardfileSet{};
}

// Typing "sm" in the look-up box makes Smith current and leaves the focus in the box; Enter
// goes through the cards holding the text; Up steps back one card.
TEST_F(CardBookTest, TheLookUpBoxFindsCardsAsTheUserTypes) {
  SelectCard(0);
  HWND lookup = CardBookLookupEdit();
  ASSERT_NE(lookup, nullptr);
  SetFocus(lookup);
  hv::test::TypeText(lookup, "sm");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Smith");
  EXPECT_EQ(GetFocus(), lookup);
  EXPECT_EQ(Body(), "Smith\r\n4\r\n");
  hv::test::SavePng(hv::test::GrabWindow(book_), "card_book_lookup.png");

  SetWindowTextA(lookup, "a");
  hv::test::Key(lookup, Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Adams");
  hv::test::Key(lookup, Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Clark");
  // Find Previous repeats the look-up's search backwards.
  ASSERT_EQ(CardBookCommand(host_, 509, 0), 1);
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Adams");
  ASSERT_EQ(CardBookCommand(host_, 504, 0), 1);
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Clark");
  hv::test::Key(lookup, Qt::Key_Up);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Brown");

  // Nothing holds the text: a beep and message 100, the card stays.
  hv::test::ClearMessageBoxes();
  SetWindowTextA(lookup, "zz");
  const int beeps = hv::test::BeepCount();
  hv::test::Key(lookup, Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1);
  EXPECT_EQ(LastMessage(), kMsgLookupNotFound);
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Brown");
}

// Dragging the divider between the index list and the card: the index list keeps at least 80
// pixels and the card at least 240.
TEST_F(CardBookTest, TheVerticalDividerKeepsBothSidesUsable) {
  auto rectOf = [&](HWND w) {
    RECT rc;
    GetWindowRect(w, &rc);
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ScreenToClient(book_, &tl);
    ScreenToClient(book_, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
  };
  const RECT slider = rectOf(CardBookSlider()), area = rectOf(CardBookArea());
  const int gapX = (slider.right + area.left) / 2;
  const int y = (area.top + area.bottom) / 2;
  hv::test::Mouse(book_, QEvent::MouseButtonPress, QPoint(gapX, y));
  hv::test::Mouse(book_, QEvent::MouseButtonRelease, QPoint(10, y));
  hv::test::PumpUntilIdle();
  RECT index = rectOf(CardBookIndexList());
  // The share is kept as a whole percent of the width: up to a percent's pixel of rounding.
  EXPECT_GE(index.right - index.left + 22 - 2, 80 - 8);
  EXPECT_LT(index.right - index.left, 120);
  const RECT after = rectOf(CardBookSlider());
  hv::test::Mouse(book_, QEvent::MouseButtonPress, QPoint((after.right + rectOf(CardBookArea()).left) / 2, y));
  hv::test::Mouse(book_, QEvent::MouseButtonRelease, QPoint(790, y));
  hv::test::PumpUntilIdle();
  const RECT card = rectOf(CardBookArea());
  EXPECT_GE(card.right - card.left, 240 - 12 - 8);
  EXPECT_LT(card.right - card.left, 300);
}
