// The card book's windows driven as a user drives them: the index list's scroll bar and right
// button, the chosen list fonts reaching both books' lists at once, the label column and its
// divider, the right button in the card, the focus, and the look-up list kept in step.
#include <QEvent>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "CardViewFixture.h"
#include "NotebookTestSupport.h"
#include "cardfile/CardFontsFile.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardFindDialog.h"
#include "cardfile/ui/CardfileTabs.h"
#include "frame/FrameState.h"
#include "frame/OrganiserFrame.h"
#include "frame/SetupFlags.h"
#include "frame/Views.h"
#include "notes/NotesToolStrings.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/win/RichEdit.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"
#include "platform/sys/SyncWatch.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

// A copy of a folder whose files keep their times: the working file knows its card file by them.
void CopyTreeKeepingTimes(const std::filesystem::path& from, const std::filesystem::path& to)
{
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(e.path(), from);
    if (e.is_directory()) {
      fs::create_directories(target);
    } else if (e.is_regular_file()) {
      fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
      fs::last_write_time(target, fs::last_write_time(e.path()));
    }
  }
}

class CardBookWindowsTest : public CardViewTest {
 protected:
  // A cardfile of `count` cards "Card 000"...; the card view shown.
  void StartWithCards(int count, const std::string& fields = "Name\r\nPhone\r\n")
  {
    cardtest::Fixture f;
    f.fieldNames = fields;
    char name[32];
    for (int i = 0; i < count; ++i) {
      std::snprintf(name, sizeof name, "Card %03d", i);
      f.cards.push_back({std::string(name) + "\r\n555\r\n", "", {}, 0, 1600000000, name});
    }
    path_ = FreshCardfilePath("book.hcf");
    const std::string& path = path_;
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
    Command(302);
    hv::test::PumpUntilIdle();
  }
  // The program ends as a kill ends it: the data and settings folders as they are now are all
  // the next start finds (`change` may alter the kept data folder first). The next start's
  // recovery question is answered Yes; how often it was asked.
  int RestartAfterKill(const std::function<void(const std::filesystem::path& keptData)>& change = {})
  {
    namespace fs = std::filesystem;
    const fs::path root = TempRoot(), kept = root / "killed";
    fs::remove_all(kept);
    for (const char* folder : {"data", "config"}) CopyTreeKeepingTimes(root / folder, kept / folder);
    if (change) change(kept / "data");
    Stop();
    for (const char* folder : {"data", "config"}) {
      fs::remove_all(root / folder);
      CopyTreeKeepingTimes(kept / folder, root / folder);
    }
    fs::remove_all(kept);
    sys::ReloadSettingsForTest();
    // The answering ends with the start, so that it never reaches a later box.
    struct Answering {
      int asked = 0;
      bool over = false;
      std::function<void()> step;
    };
    auto answering = std::make_shared<Answering>();
    answering->step = [weak = std::weak_ptr<Answering>(answering)] {
      const auto a = weak.lock();
      if (!a || a->over) return;
      if (HWND box = GetActiveWindow(); box && box != frame::Frame().mainWindow) {
        ++a->asked;
        SendMessageA(box, WM_COMMAND, IDYES, 0);
      } else if (a->asked == 0) {
        QTimer::singleShot(20, a->step);
      }
    };
    QTimer::singleShot(20, answering->step);
    EXPECT_EQ(Start(path_.c_str()), frame::StartResult::Running);
    answering->over = true;
    Command(302);
    return answering->asked;
  }
  // The first card of the cardfile as the card view shows it after a restart.
  std::string FirstCardAfterRestart()
  {
    const int tab = card::FindCardfileInSet(card::TheCardfileSet(), path_);
    if (tab < 0) return "(cardfile not open)";
    Command(card::kCmdCardfileTab, tab);
    if (!card::GoToCard(0)) return "(no card)";
    char text[64] = {};
    GetWindowTextA(card::CardBookBodyEdit(), text, sizeof text);
    return text;
  }
  // The fonts file as the set-up dialog leaves it: the card list and notes list at `points`.
  void WriteListFonts(int points)
  {
    std::vector<card::FontSlotRecord> records;
    for (std::uint16_t slot : {card::kSlotCardList, card::kSlotNoteList}) {
      card::FontSlotRecord r{};
      std::strcpy(r.face, "DejaVu Sans");
      r.points = static_cast<std::int16_t>(points);
      r.weight = 400;
      r.slot = slot;
      records.push_back(r);
    }
    ASSERT_TRUE(card::WriteFontsFile(card::FontsFilePath(), records));
  }
  static int FirstVisibleRow() { return card::OpenCardfile().firstVisibleRow; }
  std::string path_;
};

// The index list has a scroll bar beside it whose thumb stands for the page: arrows, page steps
// and a dragged thumb move the rows at once.
TEST_F(CardBookWindowsTest, TheIndexListScrollsByItsScrollBar)
{
  constexpr int kCards = 200;
  StartWithCards(kCards);
  HWND bar = card::CardBookScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(IsWindowVisible(bar));
  RECT list{}, scroll{};
  GetWindowRect(card::CardBookIndexList(), &list);
  GetWindowRect(bar, &scroll);
  EXPECT_EQ(scroll.right, list.left) << "the bar stands left of the list";
  const int rows = card::IndexRowsPerPage();
  ASSERT_LT(3 * rows, kCards);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
  EXPECT_EQ(si.nMax, kCards - 1);
  EXPECT_EQ(static_cast<int>(si.nPage), rows) << "the thumb is as long as the page";
  HWND book = card::CardBookWindow();
  const struct {
    int code, position, first;
  } steps[] = {{SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 1 + rows}, {SB_LINEUP, 0, rows}, {SB_THUMBTRACK, 30, 30},
               {SB_THUMBPOSITION, 30, 30}, {SB_BOTTOM, 0, kCards - rows}, {SB_PAGEDOWN, 0, kCards - rows}};
  for (const auto& s : steps) {
    SendMessageA(book, WM_VSCROLL, MAKEWPARAM(s.code, s.position), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(FirstVisibleRow(), s.first) << s.code;
    // While the thumb is dragged it stands where the mouse holds it; the rows follow live.
    if (s.code != SB_THUMBTRACK) {
      EXPECT_EQ(GetScrollPos(bar, SB_CTL), s.first) << s.code;
    }
  }
  // Keys move the current card; the thumb follows the first row.
  HWND body = card::CardBookBodyEdit();
  SetFocus(body);
  SendMessageA(book, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(bar));
  for (const auto& [key, current, first] : {std::tuple{Qt::Key_End, kCards - 1, kCards - rows}, std::tuple{Qt::Key_Home, 0, 0}}) {
    hv::test::Key(body, key, Qt::ControlModifier | Qt::ShiftModifier);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(card::OpenCardfile().currentCard, current);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), first);
  }
  hv::test::SavePng(hv::test::GrabWindow(card::CardBookWindow()), "card_book_index_scroll_bar.png");
  Stop();
}

// The right button on a tab marks its card and again unmarks it; with Ctrl it opens the list's
// font box instead.
TEST_F(CardBookWindowsTest, TheRightButtonMarksACardAndWithCtrlOpensTheListFont)
{
  StartWithCards(5);
  HWND list = card::CardBookIndexList();
  const int pitch = card::IndexRowHeight();
  const QPoint third(60, 2 * pitch + pitch / 2);
  for (bool marked : {true, false}) {
    hv::test::Click(list, third, Qt::RightButton);
    hv::test::PumpUntilIdle();
    EXPECT_EQ((card::OpenCardfile().index[2].flags & card::kEntryMarked) != 0, marked);
    EXPECT_EQ(card::OpenCardfile().currentCard, 0) << "marking leaves the current card";
  }
  // Below the last card nothing is marked.
  hv::test::Click(list, QPoint(60, 5 * pitch + pitch / 2), Qt::RightButton);
  hv::test::PumpUntilIdle();
  for (const auto& e : card::OpenCardfile().index) EXPECT_FALSE(e.flags & card::kEntryMarked) << e.line;
  // Ctrl + right button: the font box for the list, a size chosen there reaches the tabs at once.
  std::string caption;
  QTimer::singleShot(30, [&] {
    HWND box = GetActiveWindow();
    char text[64] = {};
    GetWindowTextA(box, text, sizeof text);
    caption = text;
    SetDlgItemTextA(box, 1136, "DejaVu Sans");
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(1136, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(box, 1136)));
    SetDlgItemTextA(box, 1138, "14");
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(1138, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(box, 1138)));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  });
  hv::test::Mouse(list, QEvent::MouseButtonPress, third, Qt::RightButton, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(caption.empty()) << "the font box opened";
  EXPECT_FALSE(card::OpenCardfile().index[2].flags & card::kEntryMarked) << "Ctrl with the right button marks nothing";
  ASSERT_NE(card::FindFontSlot(card::kSlotCardList), nullptr);
  EXPECT_EQ(int{card::FindFontSlot(card::kSlotCardList)->points}, 14);
  EXPECT_GT(card::IndexRowHeight(), pitch) << "the tabs take the larger font at once";
  Stop();
}

// The list fonts of the fonts file reach the card index and the notes list: 24 points give
// taller rows than 8 points, in both books.
TEST_F(CardBookWindowsTest, TheChosenListFontsSetTheListsRowHeights)
{
  std::vector<std::pair<int, int>> heights;  // card index, notes list
  for (int points : {8, 24}) {
    WriteListFonts(points);
    StartWithCards(40);
    Command(303);
    hv::test::PumpUntilIdle();
    Command(302);
    hv::test::PumpUntilIdle();
    heights.emplace_back(card::IndexRowHeight(), notes::NoteListRowHeight());
    if (points == 24) hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "card_book_24pt_list_font.png");
    Stop();
  }
  EXPECT_GT(heights[1].first, heights[0].first + 10) << "card index";
  EXPECT_GT(heights[1].second, heights[0].second + 10) << "notes list";
}

// The notes text's font chosen in its font box (command 913 with the focus in the text) becomes
// the page's text font at once.
TEST_F(CardBookWindowsTest, TheNotesTextFontReachesThePageAtOnce)
{
  ASSERT_EQ(Start(), frame::StartResult::Running);
  Command(303);
  notes::NotesView& v = notes::TheNotes();
  ASSERT_NE(v.page.body, nullptr);
  SetFocus(v.page.body);
  QTimer::singleShot(30, [] {
    HWND box = GetActiveWindow();
    SetDlgItemTextA(box, 1136, "DejaVu Serif");
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(1136, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(box, 1136)));
    SetDlgItemTextA(box, 1138, "13");
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(1138, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(box, 1138)));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  });
  Command(913);
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  SendMessageA(v.page.body, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  EXPECT_EQ(cf.yHeight, 13 * 20);
  EXPECT_STREQ(cf.szFaceName, "DejaVu Serif");
  EXPECT_EQ(v.bodySize, 13);
  Stop();
}

// The label column fits the longest field name, so each name shows whole; the divider shows the
// sizing cursor over a grab zone of ten pixels.
TEST_F(CardBookWindowsTest, TheLabelColumnShowsWholeFieldNamesAndItsDividerTheSizingCursor)
{
  StartWithCards(3, "Name\r\nMobile phone\r\nE-mail address\r\n");
  HWND area = card::CardBookArea(), body = card::CardBookBodyEdit();
  RECT edit{};
  GetWindowRect(body, &edit);
  MapWindowPoints(nullptr, area, reinterpret_cast<POINT*>(&edit), 2);
  HDC dc = GetDC(area);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE longest{};
  GetTextExtentPoint32A(dc, "E-mail address", 14, &longest);
  SelectObject(dc, old);
  ReleaseDC(area, dc);
  EXPECT_GE(edit.left - 7, 3 + longest.cx) << "the longest name ends before the divider";
  hv::test::SavePng(hv::test::GrabWindow(card::CardBookWindow()), "card_whole_field_names.png");
  for (int x : {static_cast<int>(edit.left) - 9, static_cast<int>(edit.left) - 1}) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    hv::test::Mouse(area, QEvent::MouseMove, QPoint(x, edit.top + 10), Qt::NoButton);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE)) << x;
  }
  Stop();
}

// The right button in the card body opens the body's context menu, whose commands act on the
// body; on the card area it opens the field names' font box.
TEST_F(CardBookWindowsTest, TheRightButtonInTheCardOpensItsMenuOrTheLabelFont)
{
  StartWithCards(2);
  HWND body = card::CardBookBodyEdit();
  SendMessageA(body, EM_SETSEL, 0, 4);  // "Card"
  hv::test::ScriptPopupMenu(202);      // Copy
  hv::test::Click(body, QPoint(30, 5), Qt::RightButton);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), body);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  const std::string copied = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied, "Card") << "the menu's Copy copied the selection";

  bool labelBox = false;
  QTimer::singleShot(30, [&] {
    HWND box = GetActiveWindow();
    labelBox = box && GetDlgItem(box, 1138) != nullptr;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  hv::test::Click(card::CardBookArea(), QPoint(4, 40), Qt::RightButton);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(labelBox);
  Stop();
}

// With the option word's card animation, choosing a tab zooms from it to the card; without it
// the card just changes.
TEST_F(CardBookWindowsTest, ChoosingATabZoomsToTheCardWhenTheOptionAsksForIt)
{
  StartWithCards(8);
  std::vector<RECT> frames;
  card::SetCardZoomStepObserver([&](const RECT& r) { frames.push_back(r); });
  HWND list = card::CardBookIndexList();
  const int pitch = card::IndexRowHeight();
  const DWORD options = frame::ApplicationSetupFlags();
  for (const bool on : {false, true}) {
    frame::SetApplicationSetupFlags(on ? options | 0x20 : options & ~0x20u);
    frames.clear();
    const int row = on ? 4 : 2;
    hv::test::Click(list, QPoint(60, row * pitch + pitch / 2));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(card::OpenCardfile().currentCard, row);
    if (!on) {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_EQ(frames.size(), 21u) << "twenty steps and the card";
    RECT tab{}, area{};
    GetWindowRect(list, &tab);
    GetWindowRect(card::CardBookArea(), &area);
    MapWindowPoints(nullptr, card::CardBookWindow(), reinterpret_cast<POINT*>(&tab), 2);
    MapWindowPoints(nullptr, card::CardBookWindow(), reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(frames.front().top, tab.top + row * pitch) << "from the clicked tab";
    EXPECT_LT(frames.front().right, area.left + 1);
    EXPECT_EQ(frames.back().left, area.left);
    EXPECT_EQ(frames.back().bottom, area.bottom) << "to the card";
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) EXPECT_GE(frames[i].left, frames[i - 1].left) << i;
  }
  card::SetCardZoomStepObserver(nullptr);
  frame::SetApplicationSetupFlags(options);
  Stop();
}

// The focus given to the card book goes to the look-up box.
TEST_F(CardBookWindowsTest, TheCardBookGivesTheFocusToTheLookUpBox)
{
  StartWithCards(2);
  SetFocus(frame::Frame().mainWindow);
  SetFocus(card::CardBookWindow());
  EXPECT_EQ(GetFocus(), card::CardBookLookupEdit());
  Stop();
}

// The look-up list keeps naming the cards it names after Delete and Duplicate: choosing an entry
// shows that card.
TEST_F(CardBookWindowsTest, TheLookUpListFollowsDeleteAndDuplicate)
{
  StartWithCards(6);
  HWND edit = card::CardBookLookupEdit(), combo = card::CardBookLookupCombo();
  SetFocus(edit);
  SetWindowTextA(edit, "Card 00");
  hv::test::Key(edit, Qt::Key_Return);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 6);
  auto choose = [&](int entry) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageA(card::CardBookWindow(), WM_COMMAND, MAKEWPARAM(card::kLookupComboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    hv::test::PumpUntilIdle();
    return std::string(card::OpenCardfile().index[static_cast<std::size_t>(card::OpenCardfile().currentCard)].line);
  };
  // Duplicate card 1: the entries after it name the same cards as before.
  choose(1);
  QTimer::singleShot(0, [] { SendMessageA(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
  Command(405);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(card::OpenCardfile().CardCount(), 7);
  EXPECT_EQ(choose(4), "Card 004");
  // Delete card 2 (the current card, after choosing it): its entry leaves the list.
  choose(2);
  QTimer::singleShot(0, [] {
    HWND box = GetActiveWindow();
    CheckDlgButton(box, 457, BST_UNCHECKED);  // no question for each card
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Command(404);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(card::OpenCardfile().CardCount(), 6);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(choose(4), "Card 005");
  EXPECT_EQ(choose(2), "Card 003");
  Stop();
}

// Find selects a text in the card; the focus taken to the look-up box looks the selection up, and
// when no card's name holds it, says so once and gives the focus back to the card. When the
// focus comes to the box again with that selection unchanged (as the desktop hands it back after
// the message), the box takes it without asking again, so that typed letters go into the box
// and never over the selected text in the card.
TEST_F(CardBookWindowsTest, TheLookUpBoxAsksOnceAboutASelectionItCannotFind)
{
  cardtest::Fixture f;
  f.fieldNames = "Name\r\nCity\r\n";
  for (const char* card : {"Adams\r\nOslo\r\n", "Baker\r\nZ\xC3\xBCrich\r\n", "Clark\r\nBern\r\n"})
    f.cards.push_back({card, "", {}, 0, 1600000000, std::string(card).substr(0, 5)});
  path_ = FreshCardfilePath("find.hcf");
  cardtest::WriteBytes(path_, cardtest::BuildCardFile(f));
  ASSERT_EQ(Start(path_.c_str()), frame::StartResult::Running);
  Command(302);
  HWND body = card::CardBookBodyEdit(), lookup = card::CardBookLookupEdit();
  SetFocus(body);
  WithNextDialog(
      [](HWND box) {
        SetDlgItemTextA(box, card::kFindTextEdit, "Z\xC3\xBCrich");
        CheckRadioButton(box, card::kFindNamesButton, card::kFindMarkedButton, card::kFindTextsButton);
        SendMessageA(box, WM_COMMAND, IDOK, 0);
      },
      [] { Command(501); });
  ASSERT_EQ(card::OpenCardfile().currentCard, 1);
  DWORD a = 0, b = 0;
  SendMessageA(body, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  ASSERT_EQ(b - a, 7u) << "the found text is selected";
  hv::test::ClearMessageBoxes();
  hv::test::Mouse(lookup, QEvent::MouseButtonPress, QPoint(4, 4));
  hv::test::Mouse(lookup, QEvent::MouseButtonRelease, QPoint(4, 4));
  hv::test::PumpUntilIdle();
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, "\"Z\xC3\xBCrich\" was not found.");
  EXPECT_EQ(GetFocus(), body);
  SetFocus(lookup);  // the window's focus given back to the box
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u) << "asked again";
  EXPECT_EQ(GetFocus(), lookup);
  hv::test::TypeText(GetFocus(), "Cl");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(card::OpenCardfile().currentCard, 2) << "the letters looked Clark up";
  ASSERT_TRUE(card::GoToCard(1));
  char text[64] = {};
  GetWindowTextA(body, text, sizeof text);
  EXPECT_STREQ(text, "Baker\r\nZ\xC3\xBCrich\r\n");
  Stop();
}

// A card dragged from the index onto the frame's drop icon lights the icon while over it and is
// deleted after its question; the look-up list no longer names it, so that each entry left shows
// the card it names.
TEST_F(CardBookWindowsTest, ACardDroppedOnTheDropIconLeavesTheLookUpList)
{
  StartWithCards(6);
  HWND edit = card::CardBookLookupEdit(), combo = card::CardBookLookupCombo();
  SetFocus(edit);
  SetWindowTextA(edit, "Card 00");
  hv::test::Key(edit, Qt::Key_Return);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 6);
  auto choose = [&](int entry) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageA(card::CardBookWindow(), WM_COMMAND, MAKEWPARAM(card::kLookupComboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    hv::test::PumpUntilIdle();
    return std::string(card::OpenCardfile().index[static_cast<std::size_t>(card::OpenCardfile().currentCard)].line);
  };
  ASSERT_EQ(choose(2), "Card 002");
  HWND view = frame::CurrentViewWindow(), list = card::CardBookIndexList();
  RECT client{};
  GetClientRect(view, &client);
  const POINT icon{frame::FrameButtonRects()[0].left + 12, client.bottom - 30};
  ASSERT_TRUE(frame::PointOnDropTarget(icon.x, icon.y));
  const auto iconColour = [&] { return hv::test::GrabClient(view).pixelColor(icon.x, icon.y); };
  const QColor plain = iconColour();
  POINT over = icon;
  MapWindowPoints(view, list, &over, 1);
  const int h = card::IndexRowHeight();
  const int row = card::OpenCardfile().currentCard - std::max(0, static_cast<int>(card::OpenCardfile().firstVisibleRow));
  hv::test::ScriptMessageBox(IDYES);
  hv::test::Mouse(list, QEvent::MouseButtonPress, QPoint(40, row * h + h / 2));
  hv::test::Mouse(list, QEvent::MouseMove, QPoint(over.x, over.y));
  hv::test::PumpUntilIdle();
  EXPECT_NE(iconColour(), plain) << "lit while the card is over it";
  hv::test::Mouse(list, QEvent::MouseButtonRelease, QPoint(over.x, over.y));
  hv::test::PumpUntilIdle();
  ASSERT_EQ(card::OpenCardfile().CardCount(), 5);
  EXPECT_EQ(iconColour(), plain) << "plain again after the drop";
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(choose(2), "Card 003");
  EXPECT_EQ(choose(4), "Card 005");
  Stop();
}

// Names with accented first letters file with their letter, and the slider's letter finds them;
// the card file keeps its bytes.
TEST_F(CardBookWindowsTest, AccentedNamesFileWithTheirLetter)
{
  cardtest::Fixture f;
  for (const char* name : {"Adams", "Carter", "Lund", "Zed", "\xC3\x85" "berg", "\xC3\x87" "elik", "\xC5\x81" "ukasz"})
    f.cards.push_back({std::string(name) + "\r\n555\r\n", "", {}, 0, 1600000000, name});
  path_ = FreshCardfilePath("names.hcf");
  const std::string bytes = cardtest::BuildCardFile(f);
  cardtest::WriteBytes(path_, bytes);
  ASSERT_EQ(Start(path_.c_str()), frame::StartResult::Running);
  Command(302);
  std::vector<std::string> lines;
  for (const auto& e : card::OpenCardfile().index) lines.emplace_back(e.line);
  const std::vector<std::string> filed = {"\xC3\x85" "berg", "Adams", "Carter", "\xC3\x87" "elik", "\xC5\x81" "ukasz", "Lund", "Zed"};
  EXPECT_EQ(lines, filed);
  EXPECT_EQ(cardtest::ReadBytes(path_), bytes) << "opening rewrites nothing";
  // Ctrl+Shift and a letter: the next card under it.
  HWND body = card::CardBookBodyEdit();
  SetFocus(body);
  for (const auto& [key, card] : {std::pair{Qt::Key_L, 4}, std::pair{Qt::Key_C, 2}, std::pair{Qt::Key_C, 3}, std::pair{Qt::Key_A, 0}}) {
    // The desktop gives the letter's control character as the key's text.
    hv::test::Key(body, key, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(key - Qt::Key_A + 1)));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(card::OpenCardfile().currentCard, card) << key;
  }
  Stop();
}

// A card edit reaches the working file after a pause in typing: what a kill then leaves on disk
// brings it back at the next start.
TEST_F(CardBookWindowsTest, ACardEditSurvivesAKillAfterAPauseInTyping)
{
  StartWithCards(3);
  hv::test::UseManualClock();
  HWND body = card::CardBookBodyEdit();
  SetFocus(body);
  SendMessageA(body, EM_SETSEL, 10, 13);  // the phone line of "Card 000"
  hv::test::TypeText(body, "0171 2345");
  hv::test::PumpUntilIdle();
  hv::test::AdvanceClock(1400);
  hv::test::PumpUntilIdle();
  EXPECT_NE(SendMessageA(body, EM_GETMODIFY, 0, 0), 0) << "still typing: nothing stored yet";
  hv::test::AdvanceClock(200);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SendMessageA(body, EM_GETMODIFY, 0, 0), 0) << "stored after the pause";
  EXPECT_EQ(GetFocus(), body);
  DWORD a = 0, b = 0;
  SendMessageA(body, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 19u) << "the caret stays where the user typed";
  hv::test::UseRealClock();
  EXPECT_EQ(RestartAfterKill(), 1) << "the unsaved change was offered";
  EXPECT_EQ(FirstCardAfterRestart(), "Card 000\r\n0171 2345\r\n");
  Stop();
}

// A card edit counts as stored once it is on the disk: after a power cut right after the card
// was left, the working file as the disk held it at its last forcing there brings the edit back.
TEST_F(CardBookWindowsTest, AStoredCardEditSurvivesAPowerCut)
{
  StartWithCards(3);
  const std::string working = sys::ResolvePath(card::OpenCardfile().workingPath);
  std::string durable;  // what a power cut leaves of the working file
  sys::SetSyncWatcherForTest([&](const std::string& path, std::int64_t) {
    if (sys::ResolvePath(path) == working) sys::ReadWholeFile(path, durable);
  });
  HWND body = card::CardBookBodyEdit();
  SetFocus(body);
  SendMessageA(body, EM_SETSEL, 10, 13);  // the phone line of "Card 000"
  hv::test::TypeText(body, "0171 2345");
  hv::test::Key(body, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);  // on to the next card
  hv::test::PumpUntilIdle();
  sys::SetSyncWatcherForTest(nullptr);
  ASSERT_EQ(card::OpenCardfile().currentCard, 1);
  namespace fs = std::filesystem;
  EXPECT_EQ(RestartAfterKill([&](const fs::path& keptData) {
              const fs::path lost = keptData / fs::relative(working, fs::path(TempRoot()) / "data");
              cardtest::WriteBytes(lost.string(), durable);
            }),
            1)
      << "the stored change was offered";
  EXPECT_EQ(FirstCardAfterRestart(), "Card 000\r\n0171 2345\r\n");
  Stop();
}

// The messaging program's command is offered only when one is set up.
TEST_F(CardBookWindowsTest, OpenInProgramIsGreyedWithoutAMessagingProgram)
{
  StartWithCards(1);
  HWND main = frame::Frame().mainWindow;
  const std::string key = notes::NotesString(notes::kStrMessengerKey);
  const std::string value = notes::NotesString(notes::kStrMessengerValue);
  for (const char* program : {"", "/opt/messenger/bin/messenger"}) {
    // The value is written by the program that installs the messenger.
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExA(k, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(program), static_cast<DWORD>(strlen(program) + 1));
    RegCloseKey(k);
    SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
    EXPECT_EQ((GetMenuState(GetMenu(main), 4186, MF_BYCOMMAND) & MF_GRAYED) != 0, program[0] == '\0') << program;
  }
  Stop();
}

}  // namespace
}  // namespace frametest
