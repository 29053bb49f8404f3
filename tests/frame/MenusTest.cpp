// Menu item greying by the state of the card file, the notes, the world clock and the focus; the
// context menu bar's pop-ups; the pop-ups' menu help; captions.
#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "cardfile/CardfileSet.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/Menus.h"
#include "frame/NeighbourServices.h"
#include "frame/PendingCommands.h"
#include "frame/StatusBar.h"
#include "frame/Views.h"
#include "notes/ui/NoteRuler.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesToolbar.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/RichEdit.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {


// Fetched anew at each call, because the views have different bars: view 302 has six top items and
// view 303 has seven.
HMENU Bar() { return GetMenu(frame::Frame().mainWindow); }

void InitMenu()
{
    // The main window sets greying, ticks and item texts in answer to WM_INITMENU. A test
    // therefore changes the state first, calls this, and only then reads the menu; without the
    // call it would read what the previous update left.
    SendMessageA(frame::Frame().mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(Bar()), 0);
}

bool GreyedIn(HMENU menu, UINT item, UINT by = MF_BYCOMMAND)
{
    const UINT state = GetMenuState(menu, item, by);
    // GetMenuState answers -1 for an item that is not there. All bits are set in that value, so a
    // missing item would pass for a greyed one without this check.
    EXPECT_NE(state, static_cast<UINT>(-1)) << "item " << item << " is not in the menu";
    return (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

bool Greyed(UINT item) { return GreyedIn(Bar(), item); }
// Reaches entries by their place, which a pop-up needs because it has no command id of its own.
// Both places count from 0, so moving an item in the menu also means changing the numbers here.
bool GreyedAt(int popup, UINT position) { return GreyedIn(GetSubMenu(Bar(), popup), position, MF_BYPOSITION); }

std::string ItemText(UINT item)
{
    char text[128] = {};
    GetMenuStringA(Bar(), item, text, sizeof text, MF_BYCOMMAND);
    return text;
}

bool ValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length of the character: 0xC3, the first byte of "é",
        // shifted right by 5 is 6, so two bytes. A continuation byte such as 0xA9 matches none of
        // the patterns and gives 0, which is how a string that starts in the middle of a character
        // is caught.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked before the following bytes are read, so a character cut off at the
        // end of the string fails here and the loop below stays inside the string.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void SetCardfiles(int count)
{
    card::CardfileSet& set = card::TheCardfileSet();
    set.records.clear();
    // The 0 in the first field makes these titled card files, unlike the kSetRecordUntitled record
    // that CardFileSetAndReadOnlyRules sets up.
    for (int i = 0; i < count; ++i) set.records.push_back({0, "/cards/set" + std::to_string(i) + ".crd", {}});
    set.current = 0;
}

// These tests stand in for the card book, the notepad and the world clock, so they see the menus
// as those subsystems will have them: the table of pending commands is lifted.
class MenusTest : public FrameTest {
 protected:
  void SetUp() override
  {
      // The base fixture is set up first and the pending commands are lifted after it; TearDown
      // undoes the two in the opposite order.
      FrameTest::SetUp();
      frame::LiftPendingCommands(true);
  }
  void TearDown() override
  {
      frame::LiftPendingCommands(false);
      // The call is a toggle, so it is made only when help mode is on; otherwise it would switch
      // the mode on for the next test. It matters when a test stops at a failed assertion before
      // leaving help mode itself.
      if (frame::IsHelpMode()) frame::ToggleHelpMode();
      card::TheCardfileSet() = {};
      // The card file set and the clipboard are shared by the whole test process, so both are
      // emptied before the next test.
      QGuiApplication::clipboard()->clear();
      FrameTest::TearDown();
  }
  // The card file's state for the card menu: a named, writable card file with field names.
  void UseCard(bool cards, bool fieldNames = true, int count = 5)
  {
      // A later call replaces the printer flag and the three services set here and leaves the
      // others alone, so a test can call it again to change one condition. The services capture
      // their values by copy because they are called after this method has returned.
      frame::Frame().printer = true;
      frame::Neighbours().cardfilePath = [] { return std::string("/cards/friends.crd"); };
      frame::Neighbours().getCardCommandState = [cards, fieldNames] {
          frame::CardCommandState s;
          s.named = true;
          s.holdsCards = cards;
          s.fieldNames = fieldNames;
          s.printer = true;
          return s;
      };
      frame::Neighbours().cardCount = [count] { return count; };
  }
};

TEST_F(MenusTest, ACardFileWithoutCardsGreysDeleteDuplicateFindAndPrint)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    UseCard(false);
    InitMenu();
    for (UINT item : {404u, 405u, 501u, 406u, 505u, 502u, 408u}) EXPECT_TRUE(Greyed(item)) << item;
    // UseCard sets the printer flag, so the missing cards are the only reason left for greying
    // this item.
    EXPECT_TRUE(GreyedAt(0, 14));  // Print, although a printer exists
    EXPECT_TRUE(GreyedAt(1, 8));
    EXPECT_FALSE(Greyed(403));     // adding a card needs field names only
    EXPECT_FALSE(Greyed(111));

    UseCard(true);
    InitMenu();
    for (UINT item : {404u, 405u, 501u, 406u, 505u, 502u, 408u}) EXPECT_FALSE(Greyed(item)) << item;
    EXPECT_FALSE(GreyedAt(0, 14));
    EXPECT_FALSE(GreyedAt(1, 8));
    EXPECT_TRUE(Greyed(504));      // no search active
    EXPECT_TRUE(Greyed(407));      // no card marked
    // Only these two answers change before the next update, so the items that become available
    // below depend on an active search or a marked card and not on the number of cards.
    frame::Neighbours().searchActive = [] { return true; };
    frame::Neighbours().anyCardMarked = [] { return true; };
    InitMenu();
    EXPECT_FALSE(Greyed(504));
    EXPECT_FALSE(Greyed(509));
    EXPECT_FALSE(Greyed(407));

    // A card file at its limit takes no further card.
    UseCard(true, true, 30000);
    InitMenu();
    EXPECT_TRUE(Greyed(403));
    EXPECT_TRUE(Greyed(405));
    // The limit of 30000 only stops cards from being added: 404 works on a card that is already
    // there and stays available.
    EXPECT_FALSE(Greyed(404));
    // Without field names: nothing to add, sort, filter or reorder.
    UseCard(true, false);
    InitMenu();
    for (UINT item : {403u, 412u, 502u, 408u}) EXPECT_TRUE(Greyed(item)) << item;
    // 404 needs cards but no field names, so it stays available while the four items above are
    // greyed.
    EXPECT_FALSE(Greyed(404));
}

TEST_F(MenusTest, CardFileSetAndReadOnlyRules)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    struct Case {
      int files;
      bool readOnly;
      // Gives the expected greying by command id; an item left out of the map is not checked in
      // that case.
      std::map<UINT, bool> greyed;
    };
    // The first two cases differ only in the number of files: 210, 152 and 415 need a second one.
    // The third keeps two files and turns on read-only, which greys 104 and 100 although the first
    // case has them available.
    const Case cases[] = {
        {1, false, {{210, true}, {152, true}, {415, true}, {103, false}, {120, false}, {104, false}, {100, false}}},
        {2, false, {{210, false}, {152, false}, {415, false}, {103, false}, {120, false}}},
        {2, true, {{104, true}, {105, false}, {100, true}, {419, true}, {402, true}, {404, true}, {406, true},
                   {412, true}, {403, true}, {501, false}, {112, false}, {113, false}}},
    };
    for (const Case& c : cases) {
        UseCard(true);
        SetCardfiles(c.files);
        frame::Neighbours().cardfileReadOnly = [ro = c.readOnly] { return ro; };
        InitMenu();
        for (const auto& [item, grey] : c.greyed) EXPECT_EQ(Greyed(item), grey) << c.files << "/" << c.readOnly << " item " << item;
    }
    // One untitled, unchanged card file: nothing to close.
    frame::ResetNeighbourServices();
    // The services were reset just before, because UseCard reports a named card file, which would
    // contradict the untitled record set here.
    card::TheCardfileSet().records = {{card::kSetRecordUntitled, "", {}}};
    InitMenu();
    EXPECT_TRUE(Greyed(120));
    EXPECT_TRUE(Greyed(103));
    EXPECT_TRUE(Greyed(200));  // nothing to undo
}

TEST_F(MenusTest, MarkItemsFollowTheCurrentCardAndNote)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    UseCard(true);
    bool marked = false;
    // Captured by reference, so the assignment to marked further down changes the answer without a
    // new service being set.
    frame::Neighbours().isCurrentCardMarked = [&marked] { return marked; };
    InitMenu();
    EXPECT_EQ(ItemText(406), frame::LoadText(RID_STRING(1429)));
    marked = true;
    InitMenu();
    EXPECT_EQ(ItemText(406), frame::LoadText(RID_STRING(1430)));
    // If both texts were the same, the two comparisons above would hold even for an item that
    // never changed.
    EXPECT_NE(frame::LoadText(RID_STRING(1429)), frame::LoadText(RID_STRING(1430)));

    Command(303);
    frame::Neighbours().isCurrentNoteMarked = [&marked] { return marked; };
    InitMenu();  // no note list shown: greyed, and it offers marking
    EXPECT_TRUE(Greyed(4110));
    // marked is still true here, yet the text is the one for marking: while no notes are shown,
    // the mark of the current note does not count.
    EXPECT_EQ(ItemText(4110), frame::LoadText(RID_STRING(2311)));
    frame::Neighbours().shownNoteCount = [] { return 3; };
    InitMenu();
    EXPECT_FALSE(Greyed(4110));
    // With three notes shown the same mark now counts, and the item changes from text 2311 to
    // 2310.
    EXPECT_EQ(ItemText(4110), frame::LoadText(RID_STRING(2310)));
}

TEST_F(MenusTest, NotepadMenuFollowsNotesPrinterAndReadOnly)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    frame::Neighbours().noteCount = [] { return 4; };
    frame::Neighbours().shownNoteCount = [] { return 4; };
    frame::Neighbours().noteFolderCount = [] { return 2; };
    // One note carries flag 0 and none carries another flag, so 4112 can be greyed while the other
    // items for notes are available.
    frame::Neighbours().countFlaggedNotes = [](int flag, int) { return flag == 0 ? 1 : 0; };
    // Four notes exist, so the missing printer is what greys 4005 and 4006; the second update
    // below changes the printer alone and they come back.
    frame::Frame().printer = false;
    InitMenu();
    EXPECT_TRUE(Greyed(4005));
    EXPECT_TRUE(Greyed(4006));
    EXPECT_TRUE(Greyed(4007));
    for (UINT item : {4004u, 4003u, 4104u, 4124u, 4126u, 4129u, 4117u, 4051u, 4113u, 4109u, 4111u, 4174u})
        EXPECT_FALSE(Greyed(item)) << item;
    EXPECT_TRUE(Greyed(4112));  // no note flagged that way
    EXPECT_TRUE(Greyed(4105));  // the note counter is 0
    // Place 7 of the fourth pop-up is the nested Notes Files pop-up, which can only be reached by
    // position.
    EXPECT_FALSE(GreyedAt(3, 7));
    frame::Frame().printer = true;
    InitMenu();
    EXPECT_FALSE(Greyed(4005));
    EXPECT_FALSE(Greyed(4006));

    frame::Neighbours().notesReadOnly = [] { return true; };
    InitMenu();
    for (UINT item : {4004u, 4124u, 4129u, 4051u, 4113u, 4109u, 4110u, 4111u, 4002u, 4127u, 4103u})
        EXPECT_TRUE(Greyed(item)) << item;
    EXPECT_TRUE(GreyedAt(3, 7));
    EXPECT_FALSE(Greyed(4003));  // Save As stays

    // No notes at all, an empty blank page: nothing to save, print or find.
    frame::ResetNeighbourServices();
    InitMenu();
    for (UINT item : {4004u, 4003u, 4005u, 4007u, 4104u, 4174u, 4126u, 4108u}) EXPECT_TRUE(Greyed(item)) << item;
    // The printer flag is still set from above, and 4006 needs only that: it stays available
    // without a single note, while 4005 does not.
    EXPECT_FALSE(Greyed(4006));
}

TEST_F(MenusTest, NotePageFocusDecidesTheEditItems)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    HWND main = frame::Frame().mainWindow;
    HWND body = CreateWindowExA(0, "EDIT", "bulleted text", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 100, 40,
                                main, nullptr, frame::Frame().instance, nullptr);
    ASSERT_NE(body, nullptr);
    // Makes the plain edit control count as the body of the note page, so that giving it the focus
    // is what changes the items below.
    frame::Neighbours().getPageBodyEdit = [body] { return body; };
    frame::Neighbours().isBodyParagraphBulleted = [] { return true; };
    // Outside the page edit Paste needs text on the clipboard; an earlier test may have left some.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard stays empty for the rest of the test. Paste (4103) is therefore greyed with
    // the focus on the main window and available with it in the page edit, which shows that the
    // focus makes the difference.
    EmptyClipboard();
    CloseClipboard();
    SetFocus(main);
    InitMenu();
    for (UINT item : {4140u, 4141u, 4143u, 4101u, 4103u}) EXPECT_TRUE(Greyed(item)) << item;
    SetFocus(body);
    // Selects the first four characters, as cutting and copying need a selection besides the
    // focus.
    SendMessageA(body, EM_SETSEL, 0, 4);
    InitMenu();  // the page edit takes any clipboard content
    for (UINT item : {4140u, 4141u, 4143u, 4101u, 4102u, 4103u}) EXPECT_FALSE(Greyed(item)) << item;
    // The tick comes from the isBodyParagraphBulleted service, which answers true throughout this
    // test.
    EXPECT_TRUE(GetMenuState(Bar(), 4140, MF_BYCOMMAND) & MF_CHECKED);
    DestroyWindow(body);
}

TEST_F(MenusTest, WorldClockStateGreysItsItems)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(301);
    // The clock view reports its state to the host: wParam greys 6054, lParam 6053 and 6056.
    struct Case {
      WPARAM wParam;
      LPARAM lParam;
      bool g6053, g6054, g6056;
    };
    // All four combinations are tried to show that the two values work independently: {0, 1} greys
    // 6053 and 6056 but not 6054, and {1, 0} does the reverse. 6055 follows neither of them.
    for (const Case& c : {Case{0, 0, false, false, false}, Case{0, 1, true, false, true}, Case{1, 0, false, true, false},
                          Case{1, 1, true, true, true}}) {
        EXPECT_EQ(SendMessageA(frame::Frame().worldClockHost, 2357, c.wParam, c.lParam), 1);
        InitMenu();
        EXPECT_EQ(Greyed(6053), c.g6053) << c.wParam << "/" << c.lParam;
        EXPECT_EQ(Greyed(6054), c.g6054) << c.wParam << "/" << c.lParam;
        EXPECT_EQ(Greyed(6056), c.g6056) << c.wParam << "/" << c.lParam;
        EXPECT_FALSE(Greyed(6055));
    }
}

TEST_F(MenusTest, HelpModeLeavesTheMenuAsItIs)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    UseCard(false);
    InitMenu();
    // The item has to be greyed before help mode starts, or the check inside help mode would prove
    // nothing.
    ASSERT_TRUE(Greyed(404));
    frame::ToggleHelpMode();
    ASSERT_TRUE(frame::IsHelpMode());
    UseCard(true);
    InitMenu();
    // Cards exist by now, so a normal update would have made 404 available. That it is still
    // greyed shows the update was skipped; the first update after help mode catches up.
    EXPECT_TRUE(Greyed(404));
    frame::ToggleHelpMode();
    InitMenu();
    EXPECT_FALSE(Greyed(404));
}

TEST_F(MenusTest, ContextPopupsFollowFocusSelectionClipboardAndReadOnly)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    HWND main = frame::Frame().mainWindow;
    HMENU bar = frame::Frame().contextMenuBar;
    ASSERT_NE(bar, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "card text", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, main, nullptr,
                                frame::Frame().instance, nullptr);
    ASSERT_NE(edit, nullptr);
    // Sends what Windows sends before it opens a pop-up: the pop-up's handle in wParam and its
    // place in lParam. The place picks the rules that apply, so it must match the handle.
    auto init = [main, bar](int position) {
        SendMessageA(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, position)), position);
        return GetSubMenu(bar, position);
    };
    QGuiApplication::clipboard()->clear();
    SetFocus(main);  // no edit focus: nothing to cut, copy or paste anywhere
    for (int position = 0; position < 4; ++position) {
        HMENU popup = init(position);
        // The pop-ups at 0 and 3 use the card file's edit commands, 201 to 204, and those at 1 and
        // 2 the notepad's, from 4101 on. Asking for an id of the other group would fail in
        // GreyedIn as a missing item.
        for (UINT item : position == 0 || position == 3 ? std::vector<UINT>{201, 202, 204} : std::vector<UINT>{4101, 4102, 4103, 4118})
            EXPECT_TRUE(GreyedIn(popup, item)) << position << "/" << item;
    }
    SetFocus(edit);
    // Cutting and copying need this selection and pasting needs the clipboard text set next, so
    // both are in place before the pop-ups are updated.
    SendMessageA(edit, EM_SETSEL, 0, 4);
    QGuiApplication::clipboard()->setText("pasted");
    HMENU card = init(0);
    for (UINT item : {201u, 202u, 204u}) EXPECT_FALSE(GreyedIn(card, item)) << item;
    HMENU page = init(2);
    for (UINT item : {4101u, 4102u, 4103u, 4118u, 4119u}) EXPECT_FALSE(GreyedIn(page, item)) << item;
    EXPECT_TRUE(GreyedIn(page, 4100));  // nothing to undo

    // Read-only card file: no cutting or pasting into it, copying stays.
    frame::Neighbours().cardfileReadOnly = [] { return true; };
    frame::Neighbours().notesReadOnly = [] { return true; };
    // Both pop-ups with the card file's commands must obey its read-only flag; the selection and
    // the clipboard text are still there, so the flag alone greys 201 and 204.
    for (int position : {0, 3}) {
        HMENU popup = init(position);
        EXPECT_TRUE(GreyedIn(popup, 201)) << position;
        EXPECT_TRUE(GreyedIn(popup, 204)) << position;
        EXPECT_FALSE(GreyedIn(popup, 202)) << position;
    }
    HMENU note = init(1);
    for (UINT item : {4101u, 4103u, 4118u, 4119u, 4114u}) EXPECT_TRUE(GreyedIn(note, item)) << item;
    EXPECT_FALSE(GreyedIn(note, 4102));
    // The pop-up at 2 has the same command ids as the one at 1, but the read-only flag of the
    // notes does not apply to it. The rule therefore has to go by the pop-up's place and not by
    // the id.
    EXPECT_FALSE(GreyedIn(init(2), 4118));  // the further page edit is not the notes

    // Without a selection nothing is copied; an empty clipboard pastes nothing.
    SendMessageA(edit, EM_SETSEL, 2, 2);
    QGuiApplication::clipboard()->clear();
    // Drops both read-only answers, so the greying checked next can only come from the empty
    // selection and the empty clipboard.
    frame::ResetNeighbourServices();
    card = init(0);
    for (UINT item : {201u, 202u, 204u}) EXPECT_TRUE(GreyedIn(card, item)) << item;
    DestroyWindow(edit);
}

// The notes page's editors are the window layer's rich edits: with the focus in one, the page's
// pop-up offers cutting, copying, pasting and the date and time.
TEST_F(MenusTest, NotePagePopupCountsTheLayersRichEditAsAnEdit)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    HWND main = frame::Frame().mainWindow;
    HMENU bar = frame::Frame().contextMenuBar;
    ASSERT_NE(bar, nullptr);
    // The window class is the rich edit's and not "EDIT", so a focus check that knows only the
    // plain class would leave all these items greyed.
    HWND body = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 60, main,
                                nullptr, frame::Frame().instance, nullptr);
    ASSERT_NE(body, nullptr);
    SetWindowTextA(body, "a note body");
    SetFocus(body);
    ASSERT_EQ(GetFocus(), body);
    // Characters 0 to 6 are "a note"; cutting and copying are offered only with a selection.
    CHARRANGE all{0, 6};
    SendMessageA(body, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    QGuiApplication::clipboard()->setText("pasted");
    for (int position : {1, 2}) {
        HMENU popup = GetSubMenu(bar, position);
        SendMessageA(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), position);
        for (UINT item : {4101u, 4102u, 4103u, 4118u, 4119u}) EXPECT_FALSE(GreyedIn(popup, item)) << position << "/" << item;
    }
    DestroyWindow(body);
}

// Every notes command that has no toolbar button or dialog of its own is reached from the
// notepad's menu bar.
TEST_F(MenusTest, NotepadMenuReachesTheNotesTools)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    // Checks only that each item exists somewhere in the bar; whether it is greyed does not matter
    // here.
    for (UINT item : {4172u, 4173u, 4144u, 4147u, 336u, 337u, 4050u, 4052u, 4121u, 4175u, 917u, 4163u, 4164u, 4185u, 4007u})
        EXPECT_NE(GetMenuState(Bar(), item, MF_BYCOMMAND), static_cast<UINT>(-1)) << "item " << item;
    // The read-only rule still finds the Notes Files pop-up at its place.
    HMENU note = GetSubMenu(Bar(), 3);
    ASSERT_NE(note, nullptr);
    HMENU files = GetSubMenu(note, 7);
    ASSERT_NE(files, nullptr);
    // Finding 4127 inside shows that place 7 holds the right pop-up. An item inserted above it
    // would move it, and the greying by position would then hit another entry.
    EXPECT_NE(GetMenuState(files, 4127, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// The View menu's ticks follow the notes page: ruler, line numbers and the full-page pair.
TEST_F(MenusTest, NotepadViewMenuTicksFollowThePage)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    ASSERT_NE(notes::NoteBookWindow(), nullptr);
    auto ticked = [](UINT item) { return (GetMenuState(Bar(), item, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    InitMenu();
    // The ruler and the line numbers may start either way, so their first state is kept and the
    // test later expects the opposite.
    const bool ruler = ticked(4144), numbers = ticked(4173);
    EXPECT_EQ(ruler, notes::IsNoteRulerShown());
    EXPECT_EQ(ticked(4147), notes::IsNotesToolbarShown());
    EXPECT_TRUE(ticked(336));
    EXPECT_FALSE(ticked(337));
    SetFocus(notes::TheNotes().page.body);  // the page's format commands act from its editors
    Command(4144);
    Command(4173);
    Command(337);
    InitMenu();
    EXPECT_NE(ticked(4144), ruler);
    EXPECT_NE(ticked(4173), numbers);
    // 336 and 337 exclude each other: choosing 337 has to move the tick and not just add a second
    // one.
    EXPECT_TRUE(ticked(337));
    EXPECT_FALSE(ticked(336));
    Command(336);
}

TEST_F(MenusTest, ShowContextMenuTracksThePopupAtItsPlaceForTheMainWindow)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    HWND main = frame::Frame().mainWindow;
    HWND edit = CreateWindowExA(0, "EDIT", "note text", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, main, nullptr,
                                frame::Frame().instance, nullptr);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 4);
    // Empties the message queue first, so that a WM_COMMAND found later can only come from
    // ShowContextMenu.
    hv::test::PumpUntilIdle();
    struct Case {
      int position;
      UINT choice;
      UINT posted;  // 0: the item is greyed or not in that pop-up
    };
    const Case cases[] = {
        {1, 4118, 4118}, {2, 4102, 4102}, {0, 4118, 0}, {3, 4114, 0},
        {1, 4100, 0},  // nothing to undo: greyed
    };
    for (const Case& c : cases) {
        // Sets in advance the item that the next tracked pop-up reports as chosen, because
        // tracking would otherwise wait for a user.
        hv::test::ScriptPopupMenu(c.choice);
        EXPECT_EQ(frame::ShowContextMenu(MAKELPARAM(5, 6), edit, c.position), 1);
        MSG msg{};
        // The choice is posted to the main window and not sent, so it waits in the queue.
        // PM_REMOVE takes it out again; left there, it would count as the result of the next case.
        const bool posted = PeekMessageA(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE) != 0;
        EXPECT_EQ(posted ? LOWORD(msg.wParam) : 0u, c.posted) << c.position << "/" << c.choice;
    }
    DestroyWindow(edit);
}

// The pop-ups' help by view: top-level pop-ups by place, nested ones by their place inside them.
TEST_F(MenusTest, PopupHelpComesFromTheViewsTableAtEveryLevel)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    HWND status = frame::Frame().statusBar;
    struct View {
      UINT view;
      // An entry's index in top is its place in the menu bar. A nested entry such as {1, 5, 26017}
      // means the sixth item inside the second pop-up, with help id 26017.
      std::vector<UINT> top;
      std::vector<std::vector<UINT>> nested;  // {top, inner, id}
    };
    const View views[] = {
        {302, {26000, 26001, 26002, 26003, 26005, 26015}, {{0, 13, 26016}, {1, 5, 26017}, {4, 3, 26028}, {4, 5, 26045}, {4, 7, 26046}}},
        {307, {26006, 26007, 26002, 26008, 26005, 26015}, {{0, 7, 9994}, {0, 10, 26024}, {1, 5, 26070}, {3, 0, 26020}, {4, 2, 26051}, {4, 4, 26053}}},
        {300, {26006, 26007, 26002, 26008, 26005, 26015}, {{0, 10, 26024}, {4, 4, 26053}}},
        {303, {26012, 26013, 26002, 26014, 26040, 26005, 26015}, {{3, 0, 26054}, {3, 1, 26026}, {3, 2, 26055}, {3, 3, 26056}, {5, 4, 26051}, {5, 6, 26068}}},
        {301, {26042, 26074, 26002, 26043, 26075, 26015}, {{4, 2, 26076}, {4, 6, 26077}, {4, 7, 26078}}},
    };
    for (const View& v : views) {
        Command(v.view);
        HMENU bar = Bar();
        // Stops at a bar of another length, since the places in the table would then belong to
        // other pop-ups.
        ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(v.top.size())) << v.view;
        for (size_t i = 0; i < v.top.size(); ++i) {
            // With MF_POPUP the low word holds the item's place in the menu given by lParam and
            // not a command id. The nested loop below therefore passes the parent pop-up in place
            // of the bar.
            SendMessageA(main, WM_MENUSELECT, MAKEWPARAM(i, MF_POPUP), reinterpret_cast<LPARAM>(bar));
            EXPECT_EQ(frame::HighlightedPopupHelpId(), v.top[i]) << v.view << " top " << i;
            EXPECT_EQ(frame::StatusBarText(status), frame::LoadText(v.top[i], 128)) << v.view;
            // A missing text would load as empty and could equal an empty status bar, so the text
            // itself must not be empty.
            EXPECT_FALSE(frame::LoadText(v.top[i], 128).empty()) << v.top[i];
        }
        for (const auto& n : v.nested) {
            HMENU parent = GetSubMenu(bar, static_cast<int>(n[0]));
            ASSERT_NE(GetSubMenu(parent, static_cast<int>(n[1])), nullptr) << v.view << " " << n[0] << "/" << n[1];
            SendMessageA(main, WM_MENUSELECT, MAKEWPARAM(n[1], MF_POPUP), reinterpret_cast<LPARAM>(parent));
            EXPECT_EQ(frame::HighlightedPopupHelpId(), n[2]) << v.view << " " << n[0] << "/" << n[1];
            EXPECT_EQ(frame::StatusBarText(status), frame::LoadText(n[2], 128));
            EXPECT_FALSE(frame::LoadText(n[2], 128).empty()) << n[2];
        }
    }
    // A pop-up the table does not name shows a blank.
    Command(303);
    // Place 7 in the fourth pop-up is Notes Files, a real pop-up for which the table has no entry:
    // the help id is 0 and the status bar gets a single space.
    SendMessageA(main, WM_MENUSELECT, MAKEWPARAM(7, MF_POPUP), reinterpret_cast<LPARAM>(GetSubMenu(Bar(), 3)));
    EXPECT_EQ(frame::HighlightedPopupHelpId(), 0u);
    EXPECT_EQ(frame::StatusBarText(status), " ");
}

TEST_F(MenusTest, PrintItemsSitWhereTheViewsPrintCommandsAre)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    for (UINT view : {300u, 307u, 308u, 309u}) {
        Command(view);
        HMENU print = GetSubMenu(GetSubMenu(Bar(), 0), 10);
        ASSERT_NE(print, nullptr) << view;
        // The view's Print command (Ctrl+P): the year view's is Print Year.
        EXPECT_NE(GetMenuState(print, view == 309u ? 2024u : 2027u, MF_BYCOMMAND), static_cast<UINT>(-1)) << view;
        // In these four views the switch has to act on place 10 of the first pop-up, where the
        // print pop-up sits. Turning it on and then off shows that it really changes that entry.
        frame::EnableFilePrintItems(true);
        EXPECT_FALSE(GreyedAt(0, 10)) << view;
        frame::EnableFilePrintItems(false);
        EXPECT_TRUE(GreyedAt(0, 10)) << view;
    }
    Command(302);
    // In the card view the print entry is at place 14 and is a plain command. GetMenuItemID gives
    // -1 for a pop-up, so the 110 confirms that as well.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(Bar(), 0), 14), 110u);
}

TEST_F(MenusTest, CaptionsNameTheViewsDocument)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const std::string app = frame::LoadText(RID_STRING(45)) + " - ";
    Command(308);
    frame::Neighbours().calendarDocName = [] { return std::string("/home/me/Été plans.cal"); };
    // Only the last part of the calendar's path appears, with its accents and capitals kept; the
    // notes further down show their full path.
    EXPECT_EQ(frame::BuildMainCaption(), app + "Été plans.cal") << "the calendar's name as it is written";
    frame::Neighbours().calendarDocName = [] { return std::string(); };
    // An empty document name falls back to text 17, the same one an unnamed notes file gets below.
    EXPECT_EQ(frame::BuildMainCaption(), app + frame::LoadText(RID_STRING(17)));

    Command(303);
    EXPECT_EQ(frame::BuildMainCaption(), app + frame::LoadText(RID_STRING(17)));
    frame::Neighbours().notesFilePath = [] { return std::string("/home/me/Notes.not"); };
    frame::Neighbours().notesReadOnly = [] { return true; };
    // The read-only mark, text 1636, directly follows the path without a separator added here.
    EXPECT_EQ(frame::BuildMainCaption(), app + "/home/me/Notes.not" + frame::LoadText(RID_STRING(1636)));
    // The card file's read-only flag is not the notes'.
    frame::Neighbours().notesReadOnly = [] { return false; };
    frame::Neighbours().cardfileReadOnly = [] { return true; };
    EXPECT_EQ(frame::BuildMainCaption(), app + "/home/me/Notes.not");
}

TEST(CaptionPath, ShortenedPathsNeverSplitACharacter)
{
    frame::ResetFrameState();
    // This test does not use the fixture, so no program start has loaded the texts; LoadText needs
    // the library before the mark can be read below.
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    std::string name;
    for (int i = 0; i < 40; ++i) name += "é";  // two bytes each
    const std::string mark = frame::LoadText(RID_STRING(1636));
    // The extra "a" shifts each two-byte character by one byte. A cut at a fixed byte count that
    // falls between two characters in one path falls inside a character in the other. The third
    // path adds a long folder name.
    for (const std::string& path : {"/x/" + name + ".crd", "/x/a" + name + ".crd", "/" + std::string(60, 'f') + "/a" + name}) {
        for (bool readOnly : {false, true}) {
            // 64 and 63 differ by one byte for the same reason: one of them would split an "é" if
            // the cut only counted bytes.
            for (size_t maximum : {64u, 63u, 40u, 25u}) {
                const std::string s = frame::ShortenPathForCaption(path, maximum, 1, readOnly);
                EXPECT_TRUE(ValidUtf8(s)) << s;
                // The maximum itself is not reached: with 64 the result has at most 63 bytes,
                // counted in bytes and not in characters.
                EXPECT_LT(s.size(), maximum) << s;
                // The mark is expected whole at the end, so the path gives way to it; a maximum
                // too small for the mark is left out of the check.
                if (readOnly && mark.size() < maximum) {
                    EXPECT_EQ(s.substr(s.size() - mark.size()), mark) << s;
                }
            }
        }
    }
    // The library is freed before the reset, because its handle is kept in the frame state that
    // the reset clears.
    FreeLibrary(frame::Frame().resources);
    frame::ResetFrameState();
}

}  // namespace
}  // namespace frametest
