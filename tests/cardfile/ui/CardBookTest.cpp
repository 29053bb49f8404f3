#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>
#include <cctype>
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
#include "cardfile/CardFind.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardFieldPairs.h"
#include "cardfile/ui/CardAppendDialogs.h"
#include "cardfile/ui/CardDuplicateDialog.h"
#include "cardfile/ui/CardFindDialog.h"
#include "cardfile/CardSliderGeometry.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardListSelection.h"
#include "cardfile/ui/CardMatchFieldDialog.h"
#include "cardfile/ui/CardToolbar.h"
#include "cardfile/ui/BookListPane.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "platform/maker/ui/DateControls.h"
#include "exchange/ImportServices.h"
#include <algorithm>
#include "cardfile/ui/CardfileDialogs.h"
#include "cardfile/ui/CardFrameDrops.h"
#include "cardfile/ui/CardfileTabs.h"
#include "exchange/ui/CardUrlDrag.h"
#include "exchange/ui/DragAndDrop.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "cardfile/BookLayoutRules.h"
#include "frame/shared/ui/BookTabs.h"
#include "cardfile/CardFontsFile.h"
#include "cardfile/ui/CardBookFonts.h"
#include "platform/maker/IntlSettings.h"
#include <cstring>
#include "frame/shared/ui/TabStripDrawing.h"
#include "platform/win/Ole.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

using namespace card;

namespace {

std::vector<UINT> g_hostCommands;  // the commands the card book posted to its top window
LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) g_hostCommands.push_back(LOWORD(w));
  return DefWindowProcA(h, m, w, l);
}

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
    ResetCardIdentities();  // the stamps dealt start again whatever ran before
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
    MakeBook();
    ShowWindow(host_, SW_SHOW);
    hv::test::PumpUntilIdle();
  }
  // The card book in the host window, filling its client area.
  void MakeBook() {
    book_ = CreateCardBook(host_, nullptr);
    ASSERT_NE(book_, nullptr);
    RECT rc;
    GetClientRect(host_, &rc);
    MoveWindow(book_, 0, 0, rc.right, rc.bottom, TRUE);
    ShowWindow(book_, SW_SHOW);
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

QColor QColorFromRgb(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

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
  // Ctrl+X over a field break cuts through the card's own cut: both field lines stay.
  SendMessageA(CardBookBodyEdit(), EM_SETSEL, 3, 8);
  hv::test::Key(CardBookBodyEdit(), Qt::Key_X, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Body(), "Ada\r\n1\r\n");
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

// The field names are drawn in the field-label font when one is chosen (else the book's font)
// from 3 pixels into the label column, which is as wide as the divider left it: dragged wider,
// the whole name shows.
TEST_F(CardBookTest, FieldLabelsUseTheLabelFontAndShowWholeInAWiderColumn) {
  SelectCard(0);  // Adams: "Name", then "Phone"
  hv::test::PumpUntilIdle();
  HWND area = CardBookArea(), body = CardBookBodyEdit();
  auto bodyRect = [&] {
    RECT rc{};
    GetWindowRect(body, &rc);
    MapWindowPoints(nullptr, area, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  };
  auto extent = [&](HFONT font, const char* text) {
    HDC dc = GetDC(area);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(area, dc);
    return static_cast<int>(size.cx);
  };
  // Nothing stored: the column fits the longest name, 3 pixels before it and 11 after.
  const HFONT book = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(CardBookLabelWidth(), 0);
  EXPECT_EQ(bodyRect().left, std::max(35, std::max(extent(book, "Name"), extent(book, "Phone")) + 14));
  // The divider dragged to x = 98: the label width becomes 100.
  RECT edit = bodyRect();
  SendMessageA(area, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edit.left - 5, edit.top + 10));
  SendMessageA(area, WM_LBUTTONUP, 0, MAKELPARAM(98, edit.top + 10));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(CardBookLabelWidth(), 100);
  edit = bodyRect();
  ASSERT_EQ(edit.left, 100);

  // The rightmost inked column beside the first row (Name).
  auto inkRight = [&] {
    RedrawCurrentCard();
    hv::test::PumpUntilIdle();
    const QImage picture = hv::test::GrabClient(area);
    int right = -1;
    for (int y = edit.top + 1; y < edit.top + 12; ++y)
      for (int x = 1; x < edit.left - 7; ++x)
        if (picture.pixelColor(x, y) != QColor(Qt::white)) right = std::max(right, x);
    return right;
  };
  const int plain = extent(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), "Name");
  ASSERT_LT(1 + 3 + plain, edit.left - 7) << "the name fits the wider column";
  const int plainRight = inkRight();
  EXPECT_GE(plainRight, 1 + 3 + plain - 3);
  EXPECT_LE(plainRight, 1 + 3 + plain + 1);
  hv::test::SavePng(hv::test::GrabWindow(area), "card_book_labels.png");

  // A wide field-label font: the name is drawn in it.
  BookFontSlots().clear();
  LoadBookFonts();  // no fonts file: no slot fonts kept
  FontSlotRecord wide{};
  std::strcpy(wide.face, "DejaVu Sans");
  wide.points = 10;
  wide.weight = 700;
  wide.slot = kSlotCardLabels;
  SetFontSlot(wide);
  ASSERT_NE(BookSlotFont(kSlotCardLabels), nullptr);
  const int bold = extent(BookSlotFont(kSlotCardLabels), "Name");
  ASSERT_GT(bold, plain + 4);
  const int boldRight = inkRight();
  BookFontSlots().clear();
  LoadBookFonts();
  EXPECT_GE(boldRight, 1 + 3 + bold - 3);
  EXPECT_GT(boldRight, plainRight + 3);
}

// The label column's width comes from the settings when the book is made; none or 0 stored
// fits the column to the longest field name (reported as 0, so that the exit stores none).
TEST_F(CardBookTest, TheLabelColumnWidthComesFromTheSettings) {
  EXPECT_EQ(CardBookLabelWidth(), 0) << "nothing stored";
  RECT fitted{};
  GetWindowRect(CardBookBodyEdit(), &fitted);
  MapWindowPoints(nullptr, CardBookArea(), reinterpret_cast<POINT*>(&fitted), 2);
  for (const auto& [stored, width] : {std::pair{"0", 0}, std::pair{"90", 90}}) {
    ASSERT_TRUE(IntlWriteStringSetting(CardResources(), kSettingSectionCardfile, kSettingKeyLabelWidth, stored));
    DestroyWindow(book_);
    MakeBook();
    hv::test::PumpUntilIdle();
    EXPECT_EQ(CardBookLabelWidth(), width) << stored;
    RECT edit{};
    GetWindowRect(CardBookBodyEdit(), &edit);
    MapWindowPoints(nullptr, CardBookArea(), reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(edit.left, width ? width : fitted.left) << stored;
  }
}

// The slider's thumb, a block on the groove, stands at the current card's letter.
TEST_F(CardBookTest, TheSliderThumbStandsAtTheCurrentCardsLetter) {
  HWND slider = CardBookSlider();
  RECT rc;
  GetClientRect(slider, &rc);
  const SliderGeometry g = ComputeSliderGeometry({rc.left, rc.top, rc.right, rc.bottom}, 27);
  auto solidAt = [&](const QImage& picture, int letter) {
    const int k = letter - BookWindows().firstSliderLetter;
    if (k < 0 || k >= g.shown) return false;
    const int y = SliderLetterCentre(g, k);
    const QColor ink = QColorFromRgb(GetSysColor(COLOR_BTNTEXT));
    int inked = 0;  // the groove's tick crosses the block's middle row
    for (int py = y - 3; py < y + 3; ++py)
      for (int px = 12; px < 22; ++px) inked += picture.pixelColor(px, py) == ink;
    return inked >= 45;
  };
  constexpr int kA = 1, kS = 19;  // '#' first, then A to Z
  SelectCard(0);  // Adams
  hv::test::PumpUntilIdle();
  QImage picture = hv::test::GrabWindow(slider);

  EXPECT_TRUE(solidAt(picture, kA));
  EXPECT_FALSE(solidAt(picture, kS));
  SelectCard(3);  // Smith
  hv::test::PumpUntilIdle();
  picture = hv::test::GrabWindow(slider);
  EXPECT_TRUE(solidAt(picture, kS));
  EXPECT_FALSE(solidAt(picture, kA));
}

// A slider too short for the letters at their full height closes them up: each letter keeps a
// place of its own, is drawn there, and a click on it goes to its card; nothing scrolls away.
TEST_F(CardBookTest, AShortSliderClosesUpSoThatEveryLetterKeepsItsPlace) {
  std::vector<std::string> texts{"1st Club\r\n0\r\n"};
  for (char c = 'A'; c <= 'Z'; ++c) texts.push_back(std::string(1, c) + "ertram\r\n0\r\n");
  DestroyWindow(book_);
  MakeCardfile(texts);
  MakeBook();
  HWND slider = CardBookSlider();
  RECT book, rc;
  GetClientRect(book_, &book);
  GetClientRect(slider, &rc);
  MoveWindow(book_, 0, 0, book.right, book.bottom - rc.bottom + 200, TRUE);  // a slider of 200 pixels
  hv::test::PumpUntilIdle();
  GetClientRect(slider, &rc);
  ASSERT_LT(rc.bottom, 27 * kSliderLetterHeight + 19) << "the letters would fit at their full height";
  std::map<char, std::pair<int, int>> rows;  // letter: the first and last row whose click reaches it
  for (int y = 0; y < rc.bottom; ++y) {
    ASSERT_TRUE(GoToCard(0));  // from the first letter: nothing an earlier click scrolled helps
    const int beeps = hv::test::BeepCount();
    hv::test::Click(slider, QPoint(6, y));
    hv::test::PumpUntilIdle();
    if (hv::test::BeepCount() != beeps) continue;  // above or below the letters
    const std::string line(IndexLineOf(OpenCardfile().index[OpenCardfile().currentCard]));
    const char letter = std::isdigit(static_cast<unsigned char>(line[0])) ? '#' : line[0];
    rows.try_emplace(letter, y, y).first->second.second = y;
  }
  const QImage picture = hv::test::GrabWindow(slider);
  hv::test::SavePng(picture, "card_slider_closed_up.png");
  const QColor face = QColorFromRgb(GetSysColor(COLOR_BTNFACE));
  for (char letter : LatinIndexLetters()) {
    auto it = rows.find(letter);
    ASSERT_NE(it, rows.end()) << "no click on the slider reaches " << letter;
    int ink = 0;
    for (int y = it->second.first; y <= it->second.second; ++y)
      for (int x = 1; x < 12; ++x) ink += picture.pixelColor(x, y) != face;
    EXPECT_GT(ink, 2) << letter << " is not drawn where a click reaches it";
  }
  ASSERT_TRUE(GoToCard(0));
  hv::test::Click(slider, QPoint(6, rows['Z'].first));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(IndexLineOf(OpenCardfile().index[OpenCardfile().currentCard]), "Zertram");
}

// A field line wrapped over several rows of the card is named once, on its first row: the next
// field's label stands beside the row where that field begins.
TEST_F(CardBookTest, AWrappedFieldLineIsLabelledOnItsFirstRowOnly) {
  SelectCard(0);
  std::string name = "Adams";
  while (name.size() < 400) name += " and company";
  ShowCardBodyText(name + "\r\n555\r\n");
  hv::test::PumpUntilIdle();
  HWND body = CardBookBodyEdit();
  const LRESULT lines = SendMessageA(body, EM_GETLINECOUNT, 0, 0);
  ASSERT_GE(lines, 4) << "the name wraps";
  const LRESULT phoneLine = SendMessageA(body, EM_LINEFROMCHAR, name.size() + 2, 0);
  ASSERT_GE(phoneLine, 2);
  RECT area, edit;
  GetWindowRect(CardBookArea(), &area);
  GetWindowRect(body, &edit);
  HDC dc = GetDC(body);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(body, dc);
  const int row = static_cast<int>(tm.tmHeight);
  const QImage picture = hv::test::GrabWindow(CardBookArea());
  // Ink in the label column beside row r.
  auto inked = [&](int r) {
    const int top = edit.top - area.top + 1 + r * row;
    for (int y = top + 1; y < top + row - 1; ++y)
      for (int x = 4; x < edit.left - area.left - 7; ++x)
        if (picture.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
  };
  EXPECT_TRUE(inked(0)) << "Name";
  for (int r = 1; r < phoneLine; ++r) EXPECT_FALSE(inked(r)) << "row " << r << " continues the name";
  EXPECT_TRUE(inked(static_cast<int>(phoneLine))) << "Phone beside its own row";
  EXPECT_FALSE(inked(static_cast<int>(phoneLine) + 1)) << "no third field";

  // Typing that wraps a short name onto a second row moves the Phone label down with it.
  ShowCardBodyText("Adams\r\n555\r\n");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(body, EM_LINEFROMCHAR, 7, 0), 1);
  SetFocus(body);
  SendMessageA(body, EM_SETSEL, 5, 5);
  for (LRESULT rows = SendMessageA(body, EM_GETLINECOUNT, 0, 0); SendMessageA(body, EM_GETLINECOUNT, 0, 0) == rows;)
    SendMessageA(body, WM_CHAR, 'w', 0);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(body, EM_LINEFROMCHAR, Body().find("555"), 0), 2);
  const QImage typed = hv::test::GrabWindow(CardBookArea());
  auto inkedNow = [&](int r) {
    const int top = edit.top - area.top + 1 + r * row;
    for (int y = top + 1; y < top + row - 1; ++y)
      for (int x = 4; x < edit.left - area.left - 7; ++x)
        if (typed.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
  };
  EXPECT_FALSE(inkedNow(1)) << "the name's second row";
  EXPECT_TRUE(inkedNow(2)) << "Phone moved down";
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

// Save As under a version-2 name writes a copy in that layout with the card just typed, and the
// open cardfile keeps its name, its unsaved state and its own file.
TEST_F(CardBookTest, SaveAsAVersion2NameWritesACopyAndKeepsTheOpenCardfile) {
  const std::string saved = home_.path().toStdString() + "/people.hcf";
  const std::string copy = home_.path().toStdString() + "/people.hc2";
  std::string answer = saved;
  TheCardfileUi() = CardfileUi{};
  TheCardfileUi().askSaveName = [&](const OpenCardfileState&) { return answer; };
  CardfileSet& set = TheCardfileSet();
  set = CardfileSet{};
  ASSERT_GE(AddCurrentCardfileToSet(set, OpenCardfile()), 0);
  SelectCard(0);
  ASSERT_EQ(CardBookCommand(host_, 105, 0), 1);
  QFile file(QString::fromStdString(saved));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  SetFocus(CardBookBodyEdit());
  Caret(7);
  hv::test::TypeText(CardBookBodyEdit(), "9");
  hv::test::PumpUntilIdle();
  answer = copy;
  ASSERT_EQ(CardBookCommand(host_, 105, 0), 1);
  EXPECT_EQ(OpenCardfile().path, saved);
  EXPECT_TRUE(OpenCardfile().modified || (OpenCardfile().currentEntry.flags & kEntryChanged));
  EXPECT_EQ(set.records[set.current].path, saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before) << "the open cardfile's file is not written";
  file.close();
  QFile v2(QString::fromStdString(copy));
  ASSERT_TRUE(v2.open(QIODevice::ReadOnly));
  EXPECT_EQ(v2.read(6), QByteArray("HVCRD2"));
  v2.close();
  OpenCardfileState back;
  InitCardFileState(back);
  ASSERT_EQ(CardFileOpen(back, copy, true), 1);
  ASSERT_EQ(back.CardCount(), 4);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(back, back.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\n91\r\n");
  TheCardfileUi() = CardfileUi{};
  set = CardfileSet{};
}

// Typing "sm" in the look-up box makes Smith current and leaves the focus in the box; Enter
// lists the cards holding the text in the box's drop-down list; Up steps back one card.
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

  // The box is a drop-down combo; the look-up edit is its child 1001.
  HWND combo = CardBookLookupCombo();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(GetDlgItem(combo, 1001), lookup);
  EXPECT_EQ(GetWindow(combo, GW_CHILD), lookup);
  SetWindowTextA(lookup, "a");
  hv::test::Key(lookup, Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Adams");
  // Enter listed the cards holding the text in the box's list, the first one chosen.
  const LRESULT listed = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  EXPECT_GE(listed, 2);
  EXPECT_LE(listed, 20);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  char item[64] = {};
  SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, "Clark");
  // With the list open, Down picks its next card.
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  hv::test::Key(lookup, Qt::Key_Down);
  hv::test::PumpUntilIdle();
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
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

namespace {

// Three cardfiles in the set: the book's cards saved under three names (the second in mixed
// case, kept as typed), the last one open.
// The cardfiles saved in `folder` under these names and opened as the set, the last current.
std::vector<std::string> MakeCardfiles(const std::string& folder, const std::vector<std::string>& names) {
  CardfileSet& set = TheCardfileSet();
  set = CardfileSet{};
  TheCardfileUi() = CardfileUi{};
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folder + "/" + name + ".hcf");
  for (const std::string& p : paths) EXPECT_EQ(CardFileSave(OpenCardfile(), p), 1);
  OpenCardfile() = OpenCardfileState{};
  InitCardFileState(OpenCardfile());
  for (const std::string& p : paths) EXPECT_EQ(OpenCardfileInSet(set, OpenCardfile(), p, false), 1);
  RefreshCardBook();
  return paths;
}

std::vector<std::string> MakeThreeCardfiles(const std::string& folder) {
  return MakeCardfiles(folder, {"people", "Work Mates", "clubs"});
}

bool IsDialog(HWND w) {
  char name[16] = {};
  return w && GetClassNameA(w, name, sizeof name) && std::string(name) == "#32770" && IsWindowVisible(w);
}

// Runs `work` on the next modal dialog once it is up (not `previous`, which may still be
// closing).
void WhenDialogShows(std::function<void(HWND)> work, HWND previous = nullptr) {
  QTimer::singleShot(5, [work = std::move(work), previous]() mutable {
    HWND dialog = GetActiveWindow();
    if (!IsDialog(dialog) || dialog == previous) {
      WhenDialogShows(std::move(work), previous);
      return;
    }
    work(dialog);
  });
}

std::vector<std::string> ListRows(HWND dialog) {
  HWND list = GetDlgItem(dialog, kCardfileListId);
  std::vector<std::string> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    char text[260] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    rows.emplace_back(text);
  }
  return rows;
}

void SelectRow(HWND dialog, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  SendMessageA(GetDlgItem(dialog, kCardfileListId), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

// Each cardfile of the set has a tab labelled with its title-cased name; a click on a tab shows
// that cardfile, with its own find state.
TEST_F(CardBookTest, TheSetShowsAsTabsAndATabClickSwitchesWithItsOwnFindState) {
  const auto paths = MakeThreeCardfiles(home_.path().toStdString());
  const RECT row = CardfileTabRow(book_);
  int first = 0;
  const auto tabs = LayOutCardfileTabs(book_, row, first, TheCardfileSet().current);
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[0].label, "People");
  EXPECT_EQ(tabs[1].label, "Work Mates");
  EXPECT_EQ(tabs[2].label, "Clubs");
  EXPECT_EQ(TheCardfileSet().current, 2);
  OpenCardfile().searchText = "a";
  SetFindState(OpenCardfile(), 1, kFindIndexLines);

  const RECT& t = tabs[0].rect;
  hv::test::Click(book_, QPoint((t.left + t.right) / 2, (t.top + t.bottom) / 2));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(OpenCardfile().path, paths[0]);
  EXPECT_EQ(OpenCardfile().findState, 0) << "the first cardfile never searched";
  const int beeps = hv::test::BeepCount();
  EXPECT_EQ(CardBookCommand(host_, 504, 0), 1);
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "Find Next beeps without a Find in this cardfile";
  hv::test::SavePng(hv::test::GrabWindow(book_), "card_book_tabs.png");

  ASSERT_EQ(SwitchCardfileTab(2), 1);
  EXPECT_EQ(OpenCardfile().findState, 1) << "the third cardfile keeps its Find";
  SelectCard(0);
  EXPECT_EQ(CardBookCommand(host_, 504, 0), 1);
  EXPECT_EQ(OpenCardfile().currentCard, 2) << "from Adams on to the next name holding an a: Clark";
  TheCardfileSet() = CardfileSet{};
}

// The book's strip holds one tab per cardfile, its record number as the parameter; in a row too
// narrow for all of them, the current cardfile's tab is scrolled into view and the hidden ones
// cannot be hit.
TEST_F(CardBookTest, TheBooksStripFollowsTheSetAndScrollsTheCurrentTabIntoView) {
  MakeThreeCardfiles(home_.path().toStdString());
  RefreshCardfileTabs(TheCardfileSet().current);
  const frame::TabStrip* strip = frame::BookTabStrip(book_);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->colour, frame::kCardTabsColour);
  ASSERT_EQ(strip->own.tabs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(strip->own.tabs[static_cast<std::size_t>(i)].parameter, i);
    EXPECT_EQ(strip->own.tabs[static_cast<std::size_t>(i)].command, static_cast<int>(kCmdCardfileTab));
  }
  EXPECT_EQ(strip->own.selected, 2);
  EXPECT_EQ(strip->own.firstVisible, 0);
  EXPECT_EQ(strip->own.lastVisible, 2);

  RECT was{};
  GetWindowRect(book_, &was);
  const RECT row = CardfileTabRow(book_);
  MoveWindow(book_, 0, 0, 2 * kBookMargin + (strip->own.tabs[2].width + strip->own.tabs[1].width) / 2, was.bottom - was.top, TRUE);
  RefreshCardfileTabs(2);
  strip = frame::BookTabStrip(book_);
  EXPECT_EQ(strip->own.lastVisible, 2);
  EXPECT_GT(strip->own.firstVisible, 0);
  EXPECT_EQ(strip->own.tabs[0].width, 0) << "the first tab is scrolled out";
  const int y = (row.top + row.bottom) / 2;
  const frame::TabEntry& shown = strip->own.tabs[2];
  EXPECT_EQ(CardfileTabAt(book_, POINT{shown.x + shown.width / 2, y}), 2);
  ASSERT_EQ(SwitchCardfileTab(0), 1);
  RefreshCardfileTabs(0);
  strip = frame::BookTabStrip(book_);
  EXPECT_EQ(strip->own.firstVisible, 0);
  EXPECT_EQ(strip->own.selected, 0);
  EXPECT_GT(strip->own.tabs[0].width, 0);
  MoveWindow(book_, 0, 0, was.right - was.left, was.bottom - was.top, TRUE);
  TheCardfileSet() = CardfileSet{};
}

// More cardfiles than the row holds: the row shows a range of tabs with two arrows right of the
// last one, drawn where they answer. The arrows scroll the row a tab at a time and beep at its
// ends without switching cardfiles; a hidden tab cannot be hit; stepping to a hidden cardfile
// scrolls its tab into view.
TEST_F(CardBookTest, ManyCardfilesShowArrowsThatScrollTheTabRow) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("club members " + std::to_string(i));
  MakeCardfiles(home_.path().toStdString(), names);
  const frame::TabStrip* strip = frame::BookTabStrip(book_);
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->own.tabs.size(), 12u);
  EXPECT_EQ(strip->own.selected, 11);
  EXPECT_EQ(strip->own.lastVisible, 11) << "the current cardfile's tab shows";
  ASSERT_GT(strip->own.firstVisible, 1) << "the row cannot hold twelve tabs";
  const int shown = strip->own.lastVisible - strip->own.firstVisible + 1;
  const RECT row = CardfileTabRow(book_);
  const frame::TabEntry last = strip->own.tabs[11];  // a copy: every rebuild renews the tabs
  EXPECT_LE(last.x + last.width + 4 + frame::kTabArrowsWidth, row.right) << "the arrows fit in the row";

  auto repainted = [&] {
    RedrawWindow(book_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    return hv::test::GrabClient(book_);
  };
  auto rgb = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFFu; };
  auto sys = [](int index) { return QColorFromRgb(GetSysColor(index)).rgb() & 0xFFFFFFu; };
  // Each arrow: a face-coloured box with shadow edges and its triangle in the middle, dark when
  // that way can scroll, grey when not.
  auto checkArrows = [&](const QImage& image, bool leftDark, bool rightDark) {
    for (bool left : {true, false}) {
      SCOPED_TRACE(left ? "left arrow" : "right arrow");
      const RECT box = frame::TabArrowBox(*strip, left);
      EXPECT_EQ(box.bottom - box.top, 10);
      EXPECT_EQ(rgb(image, box.left, box.top + 5), sys(COLOR_BTNSHADOW));
      EXPECT_EQ(rgb(image, box.left + 10, box.top), sys(COLOR_BTNSHADOW));
      EXPECT_EQ(rgb(image, box.left + 2, box.top + 2), sys(COLOR_BTNFACE));
      EXPECT_EQ(rgb(image, (box.left + box.right) / 2, (box.top + box.bottom) / 2),
                sys((left ? leftDark : rightDark) ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    }
  };
  const QImage atEnd = repainted();
  hv::test::SavePng(hv::test::GrabWindow(book_), "card_book_many_tabs.png");
  checkArrows(atEnd, true, false);

  const RECT arrows = frame::TabArrowRect(*strip);
  const QPoint leftHalf(arrows.left + 5, (arrows.top + arrows.bottom) / 2);
  const QPoint rightHalf(arrows.right - 5, (arrows.top + arrows.bottom) / 2);
  int beeps = hv::test::BeepCount();
  hv::test::Click(book_, rightHalf);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "the last tab shows: the right arrow beeps";
  EXPECT_EQ(strip->own.lastVisible, 11);

  // The left arrow brings earlier tabs back one at a time; the current cardfile stays.
  const int firstAtEnd = strip->own.firstVisible;
  for (int step = 1; step <= firstAtEnd; ++step) {
    hv::test::Click(book_, leftHalf);
    hv::test::PumpUntilIdle();
    ASSERT_EQ(strip->own.firstVisible, firstAtEnd - step);
    EXPECT_EQ(strip->own.lastVisible - strip->own.firstVisible + 1, shown);
  }
  EXPECT_EQ(TheCardfileSet().current, 11);
  EXPECT_EQ(strip->own.tabs[11].width, 0) << "the current tab is scrolled out";
  checkArrows(repainted(), false, true);
  beeps = hv::test::BeepCount();
  hv::test::Click(book_, QPoint(frame::TabArrowRect(*strip).left + 5, leftHalf.y()));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "at the start the left arrow beeps";
  EXPECT_EQ(strip->own.firstVisible, 0);
  // Where the last tab was drawn nothing answers for it now.
  EXPECT_NE(CardfileTabAt(book_, POINT{last.x + 5, row.top + 8}), 11);

  // The right arrow shifts the range back one tab.
  hv::test::Click(book_, QPoint(frame::TabArrowRect(*strip).right - 5, rightHalf.y()));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(strip->own.firstVisible, 1);
  EXPECT_EQ(TheCardfileSet().current, 11);

  // Stepping to a hidden cardfile scrolls its tab into view.
  hv::test::Key(CardBookBodyEdit(), Qt::Key_PageUp, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(TheCardfileSet().current, 10);
  EXPECT_EQ(strip->own.selected, 10);
  EXPECT_LE(strip->own.firstVisible, 10);
  EXPECT_GE(strip->own.lastVisible, 10);
  EXPECT_GT(strip->own.tabs[10].width, 0);
  // A click on a shown tab switches to its cardfile.
  const frame::TabEntry other = strip->own.tabs[static_cast<std::size_t>(strip->own.firstVisible)];
  const int target = strip->own.firstVisible;
  hv::test::Click(book_, QPoint(other.x + other.width / 2, other.y + other.height / 2));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(TheCardfileSet().current, target);
  TheCardfileSet() = CardfileSet{};
}

// Go To Cardfile lists the other cardfiles with their paths as typed and shows the chosen one.
TEST_F(CardBookTest, GoToCardfileListsTheOthersAsTypedAndShowsTheChosenOne) {
  const auto paths = MakeThreeCardfiles(home_.path().toStdString());
  std::vector<std::string> rows;
  WhenDialogShows([&](HWND dialog) {
    rows = ListRows(dialog);
    SelectRow(dialog, 1);
    hv::test::SavePng(hv::test::GrabWindow(dialog), "goto_cardfile.png");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(GotoCardfileCommand(host_), 1);
  EXPECT_EQ(rows, (std::vector<std::string>{paths[0], paths[1]})) << "the open cardfile is left out";
  EXPECT_EQ(OpenCardfile().path, paths[1]);
  EXPECT_EQ(TheCardfileSet().current, 1);

  WhenDialogShows([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(GotoCardfileCommand(host_), 0);
  EXPECT_EQ(OpenCardfile().path, paths[1]);
  TheCardfileSet() = CardfileSet{};
  const int beeps = hv::test::BeepCount();
  EXPECT_EQ(GotoCardfileCommand(host_), 0);
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "with fewer than two cardfiles there is nowhere to go";
}

// Close Cardfiles closes the chosen records by number; closing them all leaves one untitled.
TEST_F(CardBookTest, CloseCardfilesClosesTheChosenOnesAndTheLastLeavesOneUntitled) {
  const auto paths = MakeThreeCardfiles(home_.path().toStdString());
  WhenDialogShows([&](HWND dialog) {
    SelectRow(dialog, 0);
    SelectRow(dialog, 2);
    hv::test::SavePng(hv::test::GrabWindow(dialog), "close_cardfiles.png");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(CloseCardfilesCommand(host_), 1);
  ASSERT_EQ(TheCardfileSet().records.size(), 1u);
  EXPECT_EQ(TheCardfileSet().records[0].path, paths[1]);
  EXPECT_EQ(OpenCardfile().path, paths[1]);

  EXPECT_EQ(CloseCurrentCardfileCommand(), 1);
  ASSERT_EQ(TheCardfileSet().records.size(), 1u);
  EXPECT_TRUE(OpenCardfile().path.empty()) << "one untitled cardfile is left";
  EXPECT_EQ(OpenCardfile().CardCount(), 1);
  TheCardfileSet() = CardfileSet{};
}

// Find in card texts: the next card whose text holds the words, the match selected; a search
// that finds nothing shows message 97 and asks again; the end of the cardfile asks to go on.
TEST_F(CardBookTest, FindLooksThroughCardTextsSelectsTheMatchAndAsksAgainWhenNothingMatches) {
  std::vector<unsigned> questions;
  Services().askQuestion = [&](unsigned id, const std::string&) {
    questions.push_back(id);
    return kAnswerYes;
  };
  SelectCard(0);  // Adams, 1
  WhenDialogShows([](HWND dialog) {
    SetDlgItemTextA(dialog, kFindTextEdit, "3");
    CheckRadioButton(dialog, kFindNamesButton, kFindMarkedButton, kFindTextsButton);
    hv::test::SavePng(hv::test::GrabWindow(dialog), "find_card.png");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(FindCardCommand(host_), 1);
  EXPECT_EQ(OpenCardfile().currentCard, 2) << "Clark's card holds a 3";
  DWORD a = 0, b = 0;
  SendMessageA(CardBookBodyEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(Body().substr(a, b - a), "3");
  EXPECT_TRUE(questions.empty());

  // Find Next from Clark: Smith holds no 3; past the last card the user is asked, then the
  // search comes round to Clark's own 3 again.
  EXPECT_EQ(CardBookCommand(host_, 504, 0), 1);
  EXPECT_EQ(questions, std::vector<unsigned>{kMsgFindWrapForward});
  EXPECT_EQ(OpenCardfile().currentCard, 2);

  // Nothing holds "zz": message 97 with the text in quotes, then the dialog again (cancelled).
  // Declining to go on at the end stops silently instead (the Find Previous test below).
  int dialogs = 0;
  std::function<void(HWND)> answer = [&](HWND dialog) {
    ++dialogs;
    if (dialogs == 1) {
      SetDlgItemTextA(dialog, kFindTextEdit, "zz");
      CheckRadioButton(dialog, kFindNamesButton, kFindMarkedButton, kFindTextsButton);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      WhenDialogShows(answer, dialog);
    } else {
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  };
  std::vector<std::pair<unsigned, std::string>> shown;
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return IDOK;
  };
  Services().askQuestion = [](unsigned, const std::string&) { return kAnswerYes; };  // go on from the first card
  WhenDialogShows(answer);
  EXPECT_EQ(FindCardCommand(host_), 0);
  EXPECT_EQ(dialogs, 2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, kMsgSearchTextNotFound);
  EXPECT_EQ(shown[0].second, "\"zz\"");
}

// Find Previous in card texts finds the last match before the caret in the current card first.
TEST_F(CardBookTest, FindPreviousFindsTheLastMatchBeforeTheCaretFirst) {
  SelectCard(3);  // Smith
  SetWindowTextA(CardBookBodyEdit(), "Smith\r\nab ab ab\r\n");
  OpenCardfile().searchText = "ab";
  SetFindState(OpenCardfile(), 1, kFindCardTexts);
  OpenCardfile().findMode = kFindCardTexts;
  Caret(15);  // after the third "ab"
  SendMessageA(CardBookBodyEdit(), EM_SETSEL, 13, 15);
  EXPECT_EQ(CardBookCommand(host_, 509, 0), 1);
  DWORD a = 0, b = 0;
  SendMessageA(CardBookBodyEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 10u) << "the second ab, before the selected third one";
  EXPECT_EQ(b, 12u);
  EXPECT_EQ(OpenCardfile().currentCard, 3);
}

namespace {

void ClickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPoint at(40, row * IndexRowHeight() + IndexRowHeight() / 2);
  hv::test::Mouse(CardBookIndexList(), QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
  hv::test::Mouse(CardBookIndexList(), QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
  hv::test::PumpUntilIdle();
}

}  // namespace

// Ctrl-click adds and removes cards, Shift-click chooses a run from the current card, a plain
// click elsewhere clears the selection; the chosen rows show as highlight bars.
TEST_F(CardBookTest, CtrlAndShiftClicksChooseCardsInTheIndex) {
  SelectCard(0);
  ClickRow(1, Qt::ControlModifier);
  ClickRow(3, Qt::ControlModifier);
  EXPECT_EQ(CardSelection().Rows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(OpenCardfile().currentCard, 0) << "choosing cards leaves the current card";
  const QImage picture = hv::test::GrabWindow(CardBookIndexList());
  const QColor bar = picture.pixelColor(150, IndexRowHeight() + IndexRowHeight() / 2 + 4);
  EXPECT_EQ(bar, QColor(140, 189, 214)) << "a chosen row is a highlight bar";
  EXPECT_EQ(picture.pixelColor(150, 2 * IndexRowHeight() + IndexRowHeight() / 2 + 4), QColor(Qt::white));
  ClickRow(3, Qt::ControlModifier);
  EXPECT_EQ(CardSelection().Rows(), std::vector<int>{1}) << "Ctrl-click on a chosen card takes it out";

  ClickRow(2);  // a plain click on another card: it becomes current, the selection goes
  EXPECT_EQ(OpenCardfile().currentCard, 2);
  EXPECT_TRUE(CardSelection().Empty());
  ClickRow(0, Qt::ShiftModifier);
  EXPECT_EQ(CardSelection().Rows(), (std::vector<int>{0, 1, 2}));
  ClickRow(3, Qt::ShiftModifier);
  EXPECT_EQ(CardSelection().Rows(), (std::vector<int>{2, 3})) << "the same anchor, a new run";
  ClearListSelection();
}

// The index's caption counts the cards; a click below the last card (outside the filled rows)
// beeps and goes to the last card.
TEST_F(CardBookTest, TheCaptionCountsTheCardsAndAClickBelowThemBeeps) {
  SelectCard(1);
  EXPECT_EQ(IndexCaptionText(OpenCardfile()), "2 of 4 Cards");
  OpenCardfileState none = OpenCardfile();
  none.hasCards = false;
  EXPECT_EQ(IndexCaptionText(none), "No Cards");
  const int beeps = hv::test::BeepCount();
  ClickRow(6);
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1);
  EXPECT_EQ(OpenCardfile().currentCard, 3);
  ClickRow(0);
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "a click on a card does not beep";
}

// A press on a chosen card released on it again makes it current and clears the selection.
TEST_F(CardBookTest, ReleasingADragOfTheSelectionOnItsOwnRowMakesThatCardCurrent) {
  SelectCard(0);
  ClickRow(1, Qt::ControlModifier);
  ClickRow(2, Qt::ControlModifier);
  ClickRow(2);
  EXPECT_EQ(OpenCardfile().currentCard, 2);
  EXPECT_TRUE(CardSelection().Empty());
  EXPECT_EQ(CardListDrag().flags, 0);
}

// The chosen cards are removed after a question each; No keeps a card, Cancel stops but keeps
// the removal of those confirmed before.
TEST_F(CardBookTest, RemovingTheChosenCardsAsksForEachAndCancelKeepsTheRest) {
  std::vector<int> answers = {kAnswerYes, kAnswerNo, kAnswerCancel};
  std::vector<std::string> asked;
  Services().askQuestion = [&](unsigned id, const std::string& insert) {
    EXPECT_EQ(id, 18u);
    asked.push_back(insert);
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  SelectCard(0);
  for (int row : {0, 1, 2}) ClickRow(row, Qt::ControlModifier);
  ASSERT_EQ(CardSelection().Count(), 3);
  EXPECT_EQ(RemoveSelectedCards(), 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"Adams", "Brown", "Clark"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Brown", "Clark", "Smith"}));
  EXPECT_TRUE(CardSelection().Empty());
}

// Duplicate asks how many copies; three copies of Brown get the stamps t-2, t-1 and t.
TEST_F(CardBookTest, DuplicateAddsTheChosenNumberOfCopiesStampedInOrder) {
  SelectCard(1);  // Brown
  WhenDialogShows([](HWND dialog) {
    const double three = 3.0;
    SendMessageA(GetDlgItem(dialog, kDuplicateCountEdit), DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&three));
    hv::test::SavePng(hv::test::GrabWindow(dialog), "duplicate_card.png");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(CardBookCommand(host_, 405, 0), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Brown", "Brown", "Brown", "Brown", "Clark", "Smith"}));
  std::vector<std::int32_t> stamps;
  for (const auto& e : OpenCardfile().index)
    if (std::string(e.line) == "Brown") stamps.push_back(e.stamp);
  ASSERT_EQ(stamps.size(), 4u);
  const std::int32_t t = 1700000000;  // the test clock; the original card was stamped t too
  EXPECT_EQ(std::count(stamps.begin(), stamps.end(), t - 2), 1);
  EXPECT_EQ(std::count(stamps.begin(), stamps.end(), t - 1), 1);
  EXPECT_EQ(std::count(stamps.begin(), stamps.end(), t), 2);

  WhenDialogShows([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(CardBookCommand(host_, 405, 0), 1);
  EXPECT_EQ(OpenCardfile().CardCount(), 7) << "Cancel adds nothing";
}

// The full-page view shows the card alone over the book's width; toggled back, the index returns.
TEST_F(CardBookTest, TheFullPageViewShowsTheCardAlone) {
  SetCardBookFullPage(true);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(CardBookIndexList()));
  EXPECT_FALSE(IsWindowVisible(CardBookSlider()));
  EXPECT_FALSE(IsWindowVisible(CardBookLookupEdit()));
  RECT book{}, area{};
  GetClientRect(book_, &book);
  GetClientRect(CardBookArea(), &area);
  EXPECT_GT(area.right, book.right - 20) << "the card takes the width";
  hv::test::SavePng(hv::test::GrabWindow(book_), "card_book_card_only.png");
  SetCardBookFullPage(false);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(CardBookIndexList()));
  GetClientRect(CardBookArea(), &area);
  EXPECT_LT(area.right, book.right * 3 / 4);
}

// Declining to go on from the first card at the end stops the search silently: no message, the
// current card kept, the find state kept.
TEST_F(CardBookTest, DecliningToGoOnAtTheEndStopsSilently) {
  Services().askQuestion = [](unsigned, const std::string&) { return kAnswerNo; };
  std::vector<unsigned> shown;
  Services().showMessage = [&](unsigned id, const std::string&) {
    shown.push_back(id);
    return IDOK;
  };
  SelectCard(2);
  OpenCardfile().searchText = "zz";
  SetFindState(OpenCardfile(), 1, kFindCardTexts);
  OpenCardfile().findMode = kFindCardTexts;
  EXPECT_EQ(CardBookCommand(host_, 504, 0), 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(OpenCardfile().currentCard, 2);
  EXPECT_EQ(OpenCardfile().findState, 1);
}

namespace {

std::vector<UINT> ToolbarCommands(HWND toolbar) {
  std::vector<UINT> commands;
  const int count = static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    commands.push_back(static_cast<UINT>(b.idCommand));
  }
  return commands;
}

}  // namespace

// The toolbar shows its eleven default buttons above the card; a button posts its command to the
// main window (the field-names button as the card view's 403); Reset in the customisation brings
// the defaults back after a change; hidden, the card moves up.
TEST_F(CardBookTest, TheToolbarPostsItsCommandsAndResetsToItsDefaults) {
  HWND toolbar = CardBookToolbar();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_TRUE(IsWindowVisible(toolbar));
  const std::vector<UINT> defaults = {918, 102, 120, 104, 110, 201, 202, 204, 412, 335, 501};
  EXPECT_EQ(ToolbarCommands(toolbar), defaults);
  g_hostCommands.clear();
  SendMessageA(book_, WM_COMMAND, MAKEWPARAM(501, 0), reinterpret_cast<LPARAM>(toolbar));
  SendMessageA(book_, WM_COMMAND, MAKEWPARAM(918, 0), reinterpret_cast<LPARAM>(toolbar));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_hostCommands, (std::vector<UINT>{501, 403}));

  SendMessageA(toolbar, TB_DELETEBUTTON, 0, 0);
  EXPECT_EQ(ToolbarCommands(toolbar).size(), defaults.size() - 1);
  NMHDR reset{toolbar, static_cast<UINT_PTR>(kCardToolbarId), TBN_RESET};
  SendMessageA(book_, WM_NOTIFY, kCardToolbarId, reinterpret_cast<LPARAM>(&reset));
  EXPECT_EQ(ToolbarCommands(toolbar), defaults);

  // Every one of the 24 buttons is offered with its tip.
  for (int i = 0; i < kCardToolbarButtons; ++i) {
    char text[128] = {};
    NMTOOLBARA info{};
    info.hdr = {toolbar, static_cast<UINT_PTR>(kCardToolbarId), TBN_GETBUTTONINFOA};
    info.iItem = i;
    info.pszText = text;
    info.cchText = sizeof text;
    ASSERT_EQ(SendMessageA(book_, WM_NOTIFY, kCardToolbarId, reinterpret_cast<LPARAM>(&info)), 1) << i;
    EXPECT_EQ(static_cast<UINT>(info.tbButton.idCommand), CardToolbarCommand(i));
    EXPECT_STRNE(text, "") << "button " << i << " has a tip";
  }
  NMTOOLBARA past{};
  past.hdr = {toolbar, static_cast<UINT_PTR>(kCardToolbarId), TBN_GETBUTTONINFOA};
  past.iItem = kCardToolbarButtons;
  EXPECT_EQ(SendMessageA(book_, WM_NOTIFY, kCardToolbarId, reinterpret_cast<LPARAM>(&past)), 0);

  RECT withBar{}, without{};
  GetWindowRect(CardBookArea(), &withBar);
  ShowCardBookToolbar(false);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(toolbar));
  GetWindowRect(CardBookArea(), &without);
  EXPECT_LT(without.top, withBar.top) << "the card takes the toolbar's room";
  ShowCardBookToolbar(true);
}

// The customisation dialog lists the buttons on offer beside those on the toolbar.
TEST_F(CardBookTest, TheToolbarCustomisationOffersEveryButton) {
  HWND toolbar = CardBookToolbar();
  ASSERT_NE(toolbar, nullptr);
  int offered = 0, onBar = 0;
  WhenDialogShows([&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "card_toolbar_customise.png");
    offered = static_cast<int>(SendDlgItemMessageA(dialog, 201, LB_GETCOUNT, 0, 0));
    onBar = static_cast<int>(SendDlgItemMessageA(dialog, 202, LB_GETCOUNT, 0, 0));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageA(toolbar, TB_CUSTOMIZE, 0, 0);
  hv::test::PumpUntilIdle();
  EXPECT_GT(offered, 0);
  EXPECT_EQ(offered - 1 + onBar, kCardToolbarButtons) << "the separator heads the offered list";
}

// Hidden toolbars stay hidden the next time: the choice is written when the book closes.
TEST_F(CardBookTest, TheToolbarChoiceIsKeptInTheSettings) {
  ShowCardBookToolbar(false);
  DestroyWindow(host_);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(CardToolbarSettingShown());
  WriteCardToolbarSetting(true);
  EXPECT_TRUE(CardToolbarSettingShown());
}

namespace {

HWND MakeListPane(HWND parent, DWORD kind, int rows) {
  const int h = BookListRowHeight(parent);
  return CreateWindowExA(0, CardString(2104).c_str(), "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, 0, 0, 220,
                         rows * h, parent, nullptr, nullptr, nullptr);
}

}  // namespace

// A card-name pane lists the cards from the top, the current one highlighted and a marked one
// with its red triangle; keys move the current card, type-ahead finds a name by its first
// letter, the right button flips a mark, Enter opens the card view.
TEST_F(CardBookTest, TheCardNamePaneFollowsTheCardBook) {
  ToggleEntryMark(OpenCardfile().index[2]);  // Clark
  SelectCard(0);
  HWND pane = MakeListPane(host_, kListCardNames, 6);
  ASSERT_NE(pane, nullptr);
  hv::test::PumpUntilIdle();
  int low = -1, high = -1;
  GetScrollRange(pane, SB_VERT, &low, &high);
  EXPECT_EQ(high, 0) << "fewer cards than rows: nothing to scroll";
  EXPECT_EQ(CardNameListFirstRow(), 0);
  const int h = BookListRowHeight(pane);
  QImage picture = hv::test::GrabWindow(pane);
  hv::test::SavePng(picture, "card_name_pane.png");
  EXPECT_EQ(picture.pixelColor(1, 2 * h + 6), QColor(255, 0, 0)) << "Clark's mark";
  EXPECT_EQ(picture.pixelColor(1, 1 * h + 6), QColor(Qt::white)) << "Brown has none";
  EXPECT_NE(picture.pixelColor(100, h / 2), QColor(Qt::white)) << "the current card's bar";

  SetFocus(pane);
  hv::test::Key(pane, Qt::Key_Down);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(OpenCardfile().currentCard, 1);
  SendMessageA(pane, WM_CHAR, 's', 0);
  EXPECT_EQ(OpenCardfile().currentCard, 3) << "s: Smith, after Brown";
  SendMessageA(pane, WM_CHAR, 'b', 0);
  EXPECT_EQ(OpenCardfile().currentCard, 1) << "b comes before Smith: searched from the top";
  SendMessageA(pane, WM_CHAR, 'z', 0);
  EXPECT_EQ(OpenCardfile().currentCard, 1) << "no name begins with z";
  SelectCard(0);
  const int beeps = hv::test::BeepCount();
  hv::test::Key(pane, Qt::Key_Up);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "nothing above the first card";

  SendMessageA(pane, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 3 * h + 2));
  EXPECT_TRUE(OpenCardfile().index[3].flags & kEntryMarked) << "Smith marked by the right button";
  g_hostCommands.clear();
  hv::test::Key(pane, Qt::Key_Return);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_hostCommands, std::vector<UINT>{kCmdCardView});
  DestroyWindow(pane);
}

// The search-hit pane shows each hit's subject and folder from the notebook's rows; a click
// shows the note through the notebook. A pane of no kind is not made.
TEST_F(CardBookTest, TheSearchHitPaneShowsTheNotebooksRows) {
  std::vector<std::pair<int, int>> shown;
  NotesHooks().hitCount = [] { return 3; };
  NotesHooks().hitNote = [](int hit) { return 10 + hit; };
  NotesHooks().noteSubject = [](int note) { return "Note " + std::to_string(note); };
  NotesHooks().noteFolderName = [](int) { return std::string("Work"); };
  NotesHooks().selectNoteListRow = [&](HWND, int row, int flag) {
    shown.emplace_back(row, flag);
    return 1;
  };
  SetSearchHitRows(0, 0);
  HWND pane = MakeListPane(host_, kListSearchHits, 5);
  ASSERT_NE(pane, nullptr);
  hv::test::PumpUntilIdle();
  const int h = BookListRowHeight(pane);
  hv::test::SavePng(hv::test::GrabWindow(pane), "search_hit_pane.png");
  SendMessageA(pane, WM_LBUTTONDOWN, 0, MAKELPARAM(30, h + 2));
  EXPECT_EQ(SearchHitCurrent(), 1);
  SendMessageA(pane, WM_LBUTTONDOWN, 0, MAKELPARAM(30, 4 * h + 2));
  EXPECT_EQ(SearchHitCurrent(), 2) << "below the last hit: the last, with a beep";
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
  DestroyWindow(pane);
  ResetNotesHooks();
  EXPECT_EQ(CreateWindowExA(0, CardString(2104).c_str(), "", WS_CHILD, 0, 0, 50, 50, host_, nullptr, nullptr, nullptr),
            nullptr);
}

// Tab in the card goes to the start of its next line and Shift+Tab to the start of the line
// before; past its last line (or before its first) the focus goes on to the look-up box, whose
// Tab gives it back to the card.
TEST_F(CardBookTest, TabGoesThroughTheCardsLinesThenToTheLookUpBox) {
  SelectCard(0);  // "Adams\r\n1\r\n": lines at 0, 7 and 10
  HWND body = CardBookBodyEdit();
  SetFocus(body);
  SendMessageA(body, EM_SETSEL, 2, 2);
  const auto caret = [body] {
    DWORD a = 0, b = 0;
    SendMessageA(body, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return a == b ? static_cast<int>(b) : -1;
  };
  const struct {
    Qt::KeyboardModifiers mods;
    int caret;
  } steps[] = {{Qt::NoModifier, 7}, {Qt::NoModifier, 10}, {Qt::ShiftModifier, 7}, {Qt::ShiftModifier, 0}};
  for (const auto& step : steps) {
    hv::test::Key(body, Qt::Key_Tab, step.mods, step.mods ? QString() : QString("\t"));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), body);
    EXPECT_EQ(caret(), step.caret);
  }
  hv::test::Key(body, Qt::Key_Tab, Qt::ShiftModifier);  // before the first line
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), CardBookLookupEdit());
  hv::test::Key(CardBookLookupEdit(), Qt::Key_Tab);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), body);
  SendMessageA(body, EM_SETSEL, 10, 10);
  hv::test::Key(body, Qt::Key_Tab, Qt::NoModifier, "\t");  // past the last line
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), CardBookLookupEdit());
  EXPECT_EQ(caret(), 0) << "the card's caret waits at its start";
  EXPECT_EQ(Body(), "Adams\r\n1\r\n") << "no tab typed into the card";
  EXPECT_FALSE(IsFocusOutsideViewPanes(CardBookBodyEdit()));
  EXPECT_TRUE(IsFocusOutsideViewPanes(CardBookIndexList()));
}

// A working file overwritten underneath the open cardfile: the card whose record no longer reads
// back as its own is shown empty and read-only with a message, never with another card's bytes.
TEST_F(CardBookTest, AWorkingFileChangedUnderneathShowsAMessageNotAnotherCard) {
  std::vector<std::pair<unsigned, std::string>> shown;
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return IDOK;
  };
  const OpenCardfileState& st = OpenCardfile();
  ASSERT_TRUE(st.index[1].flags & kEntryInWorkingFile);
  // Brown's record is overwritten by Smith's: same file, another card's bytes at Brown's place.
  QFile file(QString::fromStdString(st.workingPath));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  const auto brown = st.index[1].offset, smith = st.index[3].offset;
  const QByteArray smithRecord = bytes.mid(static_cast<int>(smith), static_cast<int>(kCardRecordHead) + 10);
  bytes.replace(static_cast<int>(brown), smithRecord.size(), smithRecord);
  file.seek(0);
  file.write(bytes);
  file.close();
  SelectCard(1);
  EXPECT_EQ(Body(), EmptyCardText(st.fieldCount));
  EXPECT_TRUE(GetWindowLongA(CardBookBodyEdit(), GWL_STYLE) & ES_READONLY);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 2742u);
  EXPECT_EQ(shown[0].second, "\"Brown\"");
  RefreshCardBook();
  EXPECT_EQ(shown.size(), 1u) << "told once";
  SelectCard(3);
  EXPECT_EQ(Body(), "Smith\r\n4\r\n") << "the other cards read as before";
  EXPECT_FALSE(GetWindowLongA(CardBookBodyEdit(), GWL_STYLE) & ES_READONLY);
  // Cut short: the cards whose records are gone are reported too.
  ASSERT_TRUE(file.resize(static_cast<qint64>(smith) + 5));
  SelectCard(3);
  EXPECT_EQ(Body(), EmptyCardText(st.fieldCount));
  EXPECT_EQ(shown.size(), 2u);
}

// Save As onto the file of another tab is refused with message 2705 and asked again.
TEST_F(CardBookTest, SaveAsOntoAnotherTabsFileAsksAgain) {
  const auto paths = MakeThreeCardfiles(home_.path().toStdString());  // clubs.hcf open
  const std::string fresh = home_.path().toStdString() + "/fresh.hcf";
  std::vector<std::string> answers = {paths[0], fresh};
  TheCardfileUi().askSaveName = [&](const OpenCardfileState&) {
    const std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  std::vector<std::pair<unsigned, std::string>> shown;
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return IDOK;
  };
  EXPECT_EQ(CardBookCommand(host_, 105, 0), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::make_pair(2705u, paths[0]));
  EXPECT_EQ(OpenCardfile().path, fresh);
  EXPECT_EQ(TheCardfileSet().records[0].path, paths[0]) << "the other tab keeps its file";
  TheCardfileUi() = CardfileUi{};
  TheCardfileSet() = CardfileSet{};
}

// Reload reads the open cardfile again from its file; the open file itself cannot be chosen,
// and an untitled cardfile has nothing to read again.
TEST_F(CardBookTest, ReloadReadsTheOpenCardfileAgainFromItsFile) {
  const auto paths = MakeThreeCardfiles(home_.path().toStdString());  // clubs.hcf open, four cards
  std::vector<std::pair<unsigned, std::string>> shown;
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return IDOK;
  };
  // Another program put a cardfile of one card in place of clubs.hcf.
  OpenCardfileState other;
  InitCardFileState(other);
  ASSERT_EQ(NewCardBook(other, "Name\r\n"), 1);
  ASSERT_EQ(CardFileSave(other, home_.path().toStdString() + "/one.hcf"), 1);
  QFile::remove(QString::fromStdString(paths[2]));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(home_.path().toStdString() + "/one.hcf"), QString::fromStdString(paths[2])));

  TheCardfileUi().askOpenName = [&] { return paths[2]; };
  EXPECT_EQ(CardBookCommand(host_, 419, 0), 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].first, 1657u) << "the open cardfile is no file to reload from";
  EXPECT_EQ(OpenCardfile().CardCount(), 4);

  TheCardfileUi().askOpenName = [&] { return paths[0]; };
  EXPECT_EQ(CardBookCommand(host_, 419, 0), 1);
  EXPECT_EQ(OpenCardfile().path, paths[2]);
  EXPECT_EQ(OpenCardfile().CardCount(), 1) << "read again from its file";
  EXPECT_EQ(TheCardfileSet().records.size(), 3u);
  TheCardfileUi() = CardfileUi{};
  TheCardfileSet() = CardfileSet{};
}

TEST_F(CardBookTest, ImportedVCardsAppearInTheBookWithTheLastOneShown) {
  exch::ImportOutcome outcome;
  exch::ImportVCardText(OpenCardfile(),
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed Zorro\r\nTEL;TYPE=HOME:555 0101\r\nEND:VCARD\r\n", false,
                        &outcome);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(outcome.imported, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Brown", "Clark", "Smith", "Zed Zorro"}));
  EXPECT_EQ(OpenCardfile().currentCard, 4);
  EXPECT_NE(Body().find("555 0101"), std::string::npos) << Body();
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
}

// A card the reader cannot take is named (number, line, reason) in one report after the import,
// an error box over the book; the cards around it are imported.
TEST_F(CardBookTest, AnImportThatSkipsACardNamesItInOneReportBoxOverTheBook) {
  QString shown;
  QString caption;
  bool iconError = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    watch.stop();
    shown = box->text();
    caption = box->windowTitle();
    iconError = box->icon() == QMessageBox::Critical;
    hv::test::SavePng(box->grab().toImage(), "import_report.png");
    box->buttons().front()->click();
  });
  watch.start();
  hv::test::DisableTestMode();  // the real box, to be pictured
  exch::ImportOutcome outcome;
  exch::ImportVCardText(OpenCardfile(),
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed Zorro\r\nEND:VCARD\r\n"
                        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Bad=ZZname\r\nEND:VCARD\r\n"
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Young Yates\r\nEND:VCARD\r\n",
                        false, &outcome);
  hv::test::EnableTestMode();
  watch.stop();
  hv::test::PumpUntilIdle();
  EXPECT_EQ(outcome.imported, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Brown", "Clark", "Smith", "Young Yates", "Zed Zorro"}));
  EXPECT_NE(shown.indexOf("Card 2, line 7: a bad quoted-printable sequence"), -1) << shown.toStdString();
  EXPECT_EQ(shown.count(QLatin1Char('\n')), 1) << "one heading, one skipped card";
  EXPECT_FALSE(caption.isEmpty());
  EXPECT_TRUE(iconError);
}

// The book's fields (Name, Phone) match none of the vCard's field names: the import asks the
// field-matching dialog, and the cards take the fields as the user paired them there.
TEST_F(CardBookTest, AnImportWhoseFieldsDoNotMatchByNameTakesTheDialogsPairing) {
  bool shown = false;
  SetMatchFieldDialogShownForTest([&](HWND dlg) {
    shown = true;
    hv::test::PumpUntilIdle();
    const auto pair = [&](const char* source, const char* target) {
      const LRESULT s = SendDlgItemMessageA(dlg, 12, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(source));
      const LRESULT t = SendDlgItemMessageA(dlg, 312, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(target));
      ASSERT_GE(s, 0) << source;
      ASSERT_GE(t, 0) << target;
      SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, static_cast<WPARAM>(s), 0);
      SendDlgItemMessageA(dlg, 312, LB_SETCURSEL, static_cast<WPARAM>(t), 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(12, LBN_SELCHANGE), 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(460, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 460)));
    };
    EXPECT_EQ(SendDlgItemMessageA(dlg, 461, LB_GETCOUNT, 0, 0), 0) << "no field pairs by name";
    pair("Last name", "Name");
    pair("Work phone", "Phone");  // not the home phone: only the dialog can say so
    EXPECT_EQ(SendDlgItemMessageA(dlg, 461, LB_GETCOUNT, 0, 0), 2);
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "vcard_match_fields.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  exch::ImportOutcome outcome;
  exch::ImportVCardText(OpenCardfile(),
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zorro;Zed\r\nFN:Zed Zorro\r\n"
                        "TEL;TYPE=HOME:555 0101\r\nTEL;TYPE=WORK:555 0202\r\nEND:VCARD\r\n",
                        true, &outcome);
  SetMatchFieldDialogShownForTest(nullptr);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(shown);
  ASSERT_EQ(outcome.imported, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Brown", "Clark", "Smith", "Zorro"}));
  const OpenCardfileState& st = OpenCardfile();
  ASSERT_EQ(st.CardCount(), 5);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[4], body), 1);
  // The paired fields in the book's order; what the dialog left unpaired is kept under its label.
  EXPECT_EQ(body.text.rfind("Zorro\r\n555 0202\r\n", 0), 0u) << body.text;
  EXPECT_NE(body.text.find("Home phone: 555 0101"), std::string::npos) << body.text;
  // Cancelling the dialog appends nothing.
  SetMatchFieldDialogShownForTest([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
  exch::ImportVCardText(OpenCardfile(), "BEGIN:VCARD\r\nN:Young;Amy\r\nEND:VCARD\r\n", true, &outcome);
  SetMatchFieldDialogShownForTest(nullptr);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(OpenCardfile().CardCount(), 5);
}

TEST_F(CardBookTest, AnImportIntoAReadOnlyCardfileSaysSoInAnErrorBoxAndAddsNothing) {
  OpenCardfile().readOnly = true;
  exch::ImportOutcome outcome;
  exch::ImportVCardText(OpenCardfile(), "BEGIN:VCARD\r\nFN:Zed Zorro\r\nEND:VCARD\r\n", false, &outcome);
  EXPECT_EQ(outcome.imported, 0);
  EXPECT_FALSE(outcome.message.empty());
  EXPECT_EQ(Lines().size(), 4u);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, outcome.message);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].type & MB_ICONHAND, 0u);
  OpenCardfile().readOnly = false;
}

TEST_F(CardBookTest, ALinkInTheCardTextDragsOutAndALinkDroppedOnTheListBecomesACard) {
  SelectCard(1);  // Brown
  hv::test::PumpUntilIdle();
  HWND body = CardBookBodyEdit();
  auto middle = [](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return DropPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // The card is being edited: the link typed into it is kept when the dropped link's card comes.
  SetWindowTextA(body, "Brown\r\nHTTP://127.0.0.1:9/Brown/Home\r\n");
  SendMessageA(body, EM_SETMODIFY, TRUE, 0);
  std::string dragged;
  DWORD backOnCard = 99;
  hv::SetDragLoopForTesting([&](const QMimeData& data, DWORD ok) {
    dragged = data.data("text/plain").toStdString();
    hv::test::SavePng(hv::test::GrabWindow(book_), "card_url_drag.png");
    backOnCard = hv::DeliverDrop(&data, middle(body), MK_LBUTTON, ok);
    return backOnCard;
  });
  Caret(12);
  EXPECT_EQ(exch::DragUrlFromCard(body), 1);
  hv::SetDragLoopForTesting(nullptr);
  EXPECT_EQ(dragged, "http://127.0.0.1:9/Brown/Home");
  EXPECT_EQ(backOnCard, DROPEFFECT_NONE) << "the card does not take its own link back";

  QMimeData link;
  link.setData("text/uri-list", "http://127.0.0.1:9/Notes\r\n");
  EXPECT_EQ(hv::DeliverDrop(&link, middle(CardBookIndexList()), 0, DROPEFFECT_COPY | DROPEFFECT_LINK), DROPEFFECT_LINK);
  RefreshCardBook();
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Brown", "Clark", "http://127.0.0.1:9/Notes", "Smith"}));
  EXPECT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "http://127.0.0.1:9/Notes");
  hv::test::SavePng(hv::test::GrabWindow(book_), "url_card_dropped.png");
  SelectCard(1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Body(), "Brown\r\nHTTP://127.0.0.1:9/Brown/Home\r\n") << "the edited card was stored first";
}

// The frame puts a text into the card as its unchanged text; the divider's share kept by the
// window layout comes back when the book is laid out, and nonsense shares give the default.
TEST_F(CardBookTest, ACardTextShownByTheFrameIsUnchangedAndTheKeptDividerComesBack) {
  ShowCardBodyText("Young\r\n555 0101\r\n");
  char text[64] = {};
  GetWindowTextA(CardBookBodyEdit(), text, sizeof text);
  EXPECT_STREQ(text, "Young\r\n555 0101\r\n");
  EXPECT_EQ(SendMessageA(CardBookBodyEdit(), EM_GETMODIFY, 0, 0), 0);
  RECT book{}, index{};
  GetClientRect(book_, &book);
  SetCardBookIndexPercent(25);
  GetWindowRect(CardBookIndexList(), &index);
  const int narrow = index.right - index.left;
  SetCardBookIndexPercent(60);
  GetWindowRect(CardBookIndexList(), &index);
  const int wide = index.right - index.left;
  EXPECT_EQ(CardBookIndexPercent(), 60);
  EXPECT_GT(wide, narrow * 2) << narrow << " then " << wide << " of " << book.right;
  SetCardBookIndexPercent(140);
  EXPECT_EQ(CardBookIndexPercent(), 0) << "a share past the width is the default two fifths";
}

namespace {

std::vector<std::pair<UINT, LPARAM>> g_containerCommands;
LRESULT CALLBACK FakeContainerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) g_containerCommands.emplace_back(LOWORD(w), l);
  return DefWindowProcA(h, m, w, l);
}

HWND MakeFakeContainer(HWND parent, int x, int y, int w, int h) {
  static bool registered = false;
  const std::string name = CardString(RID_STRING(13518));
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FakeContainerProc;
    wc.lpszClassName = name.c_str();
    registered = RegisterClassA(&wc) != 0;
  }
  return CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

}  // namespace

// A card dragged from the index list onto the companion pane area: the container gets command
// 9999 with the point in its own coordinates and the drag text holds the card's index line; a
// dragged selection gives it nothing.
TEST_F(CardBookTest, ACardDraggedOntoTheCompanionPaneAreaHandsTheContainerItsPointAndIndexLine) {
  RECT bookRc{};
  GetClientRect(book_, &bookRc);
  HWND container = MakeFakeContainer(book_, bookRc.right - 300, bookRc.bottom - 150, 280, 140);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(BookPaneWindow(book_), container);
  g_containerCommands.clear();
  HWND list = CardBookIndexList();
  const int h = IndexRowHeight();
  SelectCard(0);
  IndexListMouseDown(list, POINT{40, h + h / 2}, MK_LBUTTON);  // Brown's row (Adams, Brown, ...)
  ASSERT_EQ(CardListDrag().flags & kDragCurrentCard, kDragCurrentCard);
  POINT target{60, 70};
  MapWindowPoints(container, list, &target, 1);
  IndexListMouseMove(list, target);
  IndexListMouseUp(list, target, 0);
  ASSERT_EQ(g_containerCommands.size(), 1u);
  EXPECT_EQ(g_containerCommands[0].first, static_cast<UINT>(kPaneDropCardCommand));
  EXPECT_EQ(LOWORD(g_containerCommands[0].second), 60);
  EXPECT_EQ(HIWORD(g_containerCommands[0].second), 70);
  EXPECT_EQ(DraggedCardText(), "Brown");
  EXPECT_EQ(CardListDrag().flags, 0);

  // The selection dragged there: not a card for a calendar pane.
  ClickRow(2, Qt::ControlModifier);
  ClickRow(3, Qt::ControlModifier);
  IndexListMouseDown(list, POINT{40, 2 * h + h / 2}, MK_LBUTTON | MK_CONTROL);
  IndexListMouseMove(list, target);
  IndexListMouseUp(list, target, 0);
  EXPECT_EQ(g_containerCommands.size(), 1u);
  ClearListSelection();
  DestroyWindow(container);
}

// The card-name pane inside a container of another host (the calendar window): a card dragged
// out of it goes to that host as command 9999 with the point in the host's coordinates.
TEST_F(CardBookTest, ACardDraggedOutOfTheCardNamePaneGoesToTheContainersHost) {
  RegisterBookListClass(nullptr);
  HWND calendar = CreateWindowExA(0, "HvCardBookTestHost", "Calendar", WS_OVERLAPPEDWINDOW, 0, 0, 700, 400, nullptr,
                                  nullptr, nullptr, nullptr);
  ShowWindow(calendar, SW_SHOW);
  HWND container = MakeFakeContainer(calendar, 400, 0, 300, 400);
  HWND pane = CreateWindowExA(0, CardString(RID_STRING(2104)).c_str(), "", WS_CHILD | WS_VISIBLE | 0x1, 0, 20, 300, 380,
                              container, nullptr, nullptr, nullptr);
  ASSERT_NE(pane, nullptr);
  hv::test::PumpUntilIdle();
  g_hostCommands.clear();
  const int h = BookListRowHeight(pane);
  SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 2 * h + h / 2));  // Clark
  ASSERT_EQ(std::string(OpenCardfile().index[OpenCardfile().currentCard].line), "Clark");
  ASSERT_EQ(CardListDrag().flags & kDragCurrentCard, kDragCurrentCard);
  POINT inCalendar{120, 90};
  POINT inPane = inCalendar;
  MapWindowPoints(calendar, pane, &inPane, 1);
  SendMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inPane.x, inPane.y));
  SendMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(inPane.x, inPane.y));
  EXPECT_EQ(DraggedCardText(), "Clark");
  ASSERT_EQ(std::count(g_hostCommands.begin(), g_hostCommands.end(), static_cast<UINT>(kPaneDropCardCommand)), 1);
  EXPECT_EQ(CardListDrag().flags, 0);
  // Released inside its own container: only a beep, no drop.
  g_hostCommands.clear();
  SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, h / 2));
  SendMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(30, 5 * h));
  EXPECT_EQ(std::count(g_hostCommands.begin(), g_hostCommands.end(), static_cast<UINT>(kPaneDropCardCommand)), 0);
  DestroyWindow(calendar);
}

// The field-matching dialog's Delete Pairs button (38) is there while pairs are remembered and
// opens the remembered-pairs dialog; once every pair is deleted there it is greyed.
TEST_F(CardBookTest, TheMatchingDialogsDeletePairsButtonEditsTheRememberedPairs) {
  const auto importNeedingTheDialog = [] {
    exch::ImportOutcome outcome;
    exch::ImportVCardText(OpenCardfile(), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Young;Amy\r\nTEL:555 0303\r\nEND:VCARD\r\n",
                          true, &outcome);
    hv::test::PumpUntilIdle();
  };
  std::vector<bool> enabled;
  SetMatchFieldDialogShownForTest([&](HWND dlg) {
    enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, 38)) != FALSE);
    if (enabled.back()) {
      SetAppendDialogShownForTest([](HWND pairs) {
        while (IsWindowEnabled(GetDlgItem(pairs, 310))) SendMessageA(pairs, WM_COMMAND, MAKEWPARAM(310, BN_CLICKED), 0);
        PostMessageA(pairs, WM_COMMAND, IDOK, 0);
      });
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(38, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 38)));
      SetAppendDialogShownForTest(nullptr);
      enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, 38)) != FALSE);
    }
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  importNeedingTheDialog();  // nothing remembered yet
  ASSERT_TRUE(SaveFieldPairs({{"Town", "City"}, {"Mail", "Email"}}));
  importNeedingTheDialog();
  SetMatchFieldDialogShownForTest(nullptr);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
  std::vector<FieldPair> left;
  ASSERT_TRUE(LoadFieldPairs(left));
  EXPECT_TRUE(left.empty());
}

// Cards dragged onto the frame's icons: the drop icon deletes the current card after its
// question (No keeps it), or the chosen cards each after theirs; the plug-in icon only stores
// the current card. While the drag is over the drop icon it is lit.
TEST_F(CardBookTest, CardsDroppedOnTheFramesDropIconAreDeletedAfterTheirQuestions) {
  RECT icon{600, 380, 640, 420}, plugIn{600, 330, 640, 370};  // in the card book's coordinates
  std::vector<bool> lit;
  TheFrameDropHooks().hitTest = [&](HWND from, POINT p) {
    MapWindowPoints(from, book_, &p, 1);
    return PtInRect(&plugIn, p) ? 1 : PtInRect(&icon, p) ? 2 : 0;
  };
  TheFrameDropHooks().highlight = [&](bool on) { lit.push_back(on); };
  std::vector<int> answers;
  std::vector<std::string> asked;
  auto answer = [&](unsigned id, const std::string& insert) {
    EXPECT_EQ(id, 18u);
    asked.push_back(insert);
    const int a = answers.empty() ? kAnswerNo : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  };
  Services().askQuestion = answer;
  Services().askYesNo = answer;
  HWND list = CardBookIndexList();
  const int h = IndexRowHeight();
  const auto dragRowTo = [&](int row, const RECT& target, WPARAM keys) {
    POINT at{(target.left + target.right) / 2, (target.top + target.bottom) / 2};
    MapWindowPoints(book_, list, &at, 1);
    IndexListMouseDown(list, POINT{40, row * h + h / 2}, MK_LBUTTON | keys);
    IndexListMouseMove(list, at);
    IndexListMouseUp(list, at, 0);
    hv::test::PumpUntilIdle();
  };
  dragRowTo(1, icon, 0);  // Brown, declined
  EXPECT_EQ(asked, std::vector<std::string>{"Brown"});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Brown", "Clark", "Smith"}));
  ASSERT_FALSE(lit.empty());
  EXPECT_TRUE(std::find(lit.begin(), lit.end(), true) != lit.end()) << "lit while over the icon";
  EXPECT_FALSE(lit.back()) << "plain again after the drop";
  answers = {kAnswerYes};
  dragRowTo(1, icon, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Clark", "Smith"}));
  dragRowTo(0, plugIn, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Adams", "Clark", "Smith"})) << "the plug-in icon deletes nothing";
  // The chosen cards: each asked, Yes to both.
  asked.clear();
  answers = {kAnswerYes, kAnswerYes};
  ClickRow(1, Qt::ControlModifier);
  ClickRow(2, Qt::ControlModifier);
  dragRowTo(1, icon, 0);  // a plain press on a chosen card drags the chosen cards
  EXPECT_EQ(asked, (std::vector<std::string>{"Clark", "Smith"}));
  EXPECT_EQ(Lines(), std::vector<std::string>{"Adams"});
  TheFrameDropHooks() = FrameDropHooks{};
}
