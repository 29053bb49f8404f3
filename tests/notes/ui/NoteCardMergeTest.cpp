// Card fields merged into notes in the notes view: the merge choices, the timed run over the
// cards, the Fill Field box with Fill all, the run over no marked card and the merge without
// placeholders.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "cardfile/CardCommit.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/BookListPane.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "cardfile/ui/CardListSelection.h"
#include "notes/NotesToolStrings.h"
#include "notes/ui/NoteCardMerge.h"
#include "notes/ui/NoteReplaceDialog.h"
#include "notes/ui/NotesTools.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/Dialogs.h"

#include <map>

namespace {

using namespace notes;

// Runs the card merge against two made-up cards instead of a real card file. The hooks in
// TheNotesToolHooks supply the cards and answer the dialogs, so command 4115 goes through its
// choices, its timed run and its logging without a person. The run advances by RunMergeTick, which
// the tests' dialog hook calls until it returns false, and a placeholder that no card knows stops
// it at the Fill Field box. Results are read from the set's entries, the editors and logged_. The
// last tests open the real dialog procedures and drop cards on the page, by hook and by mouse.
struct Card {
  std::map<QString, QString> fields;
  std::string line;
  bool marked = false;
};

class NotesCardMerge : public NotesViewTest {
 protected:
  void SetUp() override {
    NotesViewTest::SetUp();
    // The hooks are shared by the whole program, so leftovers from another test are wiped before
    // new ones go in.
    TheNotesToolHooks() = NotesToolHooks{};
    cards_ = {{{{"Name", "Ann"}, {"Company", ""}, {"City", "Oslo"}, {"State", ""}}, "Ann Berg"},
              {{{"Name", "Bob"}, {"Company", "Acme"}, {"City", "Rome"}, {"State", "RM"}}, "Bob Cole"}};
    // The callbacks hold this and look into cards_ when they are called, so a test may still mark
    // a card after SetUp. They must be gone before the fixture is, which TearDown sees to.
    TheNotesToolHooks().cards = [this]() -> std::optional<MergeCardAccess> {
      MergeCardAccess a;
      a.source.cardCount = static_cast<int>(cards_.size());
      // Counted from 0, so the current card is Bob Cole.
      a.source.currentCard = 1;
      a.source.isMarked = [this](int c) { return cards_[static_cast<std::size_t>(c)].marked; };
      a.fieldNames = {"Name", "Company", "City", "State"};
      a.values = [this](int c) {
        MergeValues v;
        // Copied, so the callback inside the returned values does not depend on cards_ staying as
        // it is.
        const auto fields = cards_[static_cast<std::size_t>(c)].fields;
        v.field = [fields](const QString& n) -> std::optional<QString> {
          auto it = fields.find(n);
          // A name the card lacks gives nullopt, while a field that is there but blank gives an
          // empty string. The merge treats them differently: the first asks the person, the second
          // fills in nothing.
          if (it == fields.end()) return std::nullopt;
          return it->second;
        };
        return v;
      };
      a.indexLine = [this](int c) { return cards_[static_cast<std::size_t>(c)].line; };
      // Every card gives the same text, with one line more than there are fields, so that a test
      // can see where the copy stops.
      a.text = [](int) { return std::string("Bob Cole\r\nAcme\r\nRome\r\nRM\r\nextra line\r\n"); };
      a.logInNote = [this](int c, const std::string& entry) {
        logged_.emplace_back(c, entry);
        return true;
      };
      return a;
    };
  }
  void TearDown() override {
    // The merge boxes are closed while the hooks still stand, and the hooks are cleared before the
    // base takes the view down.
    CloseMergeTools();
    TheNotesToolHooks() = NotesToolHooks{};
    NotesViewTest::TearDown();
  }
  // The merge choices the person makes: options and the folder row.
  void Choose(int options) {
    // Box 4525 stands for the timed run, and here it is run to its end inside the call. Any other
    // box gets the options as its answer.
    TheNotesToolHooks().dialog = [options](int id, LPARAM) -> INT_PTR {
      if (id == 4525) {
        while (RunMergeTick()) {
        }
        return 1;
      }
      return options;
    };
  }
  // Walks the set by making each note current and showing it, so afterwards the last note is on
  // the page, not the one that was there before.
  std::vector<std::string> Bodies() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < B().set.entries.size(); ++i) {
      B().currentNote = static_cast<int>(i);
      ShowCurrentNote();
      out.push_back(EditorPlainText(Body()));
    }
    return out;
  }
  std::vector<Card> cards_;
  std::vector<std::pair<int, std::string>> logged_;
};

TEST_F(NotesCardMerge, EveryCardBecomesANoteAndEmptyFieldsTakeTheirLine) {
  AddNote("", "Dear {Name}\n{Company}\n{City} {State}\nBye");
  Choose(2 | 4 | 64);  // keep the notes, all cards, log each
  ASSERT_EQ(NotepadCommand(4115, 0), 1);
  // The kept template and one note for each of the two cards.
  ASSERT_EQ(B().set.entries.size(), 3u);
  const std::vector<std::string> subjects = Subjects();
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Ann Berg"), subjects.end()) << "an empty subject takes the index line";
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Bob Cole"), subjects.end());
  const std::vector<std::string> bodies = Bodies();
  // Ann's company is blank and alone on its line, so the line goes. Her state is blank too, but
  // Oslo shares that line, so it stays, with the space that stood between them.
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "Dear Ann\r\nOslo \r\nBye"), bodies.end());
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "Dear Bob\r\nAcme\r\nRome RM\r\nBye"), bodies.end());
  ASSERT_EQ(logged_.size(), 2u);
  EXPECT_NE(logged_[0].second.find("[Merged]: "), std::string::npos);
}

TEST_F(NotesCardMerge, FillAllAnswersEveryLaterCardWithoutStopping) {
  AddNote("For {Name}", "Hi {Nick}, {Nick}!");
  Choose(2 | 4);
  // Neither card has a field called Nick, so the run halts at the first card and the command
  // returns with the Fill Field box open.
  ASSERT_EQ(NotepadCommand(4115, 0), 1);
  HWND fill = FillFieldDialog();
  ASSERT_NE(fill, nullptr);
  char shown[64] = {};
  GetDlgItemTextA(fill, 11, shown, sizeof shown);
  EXPECT_STREQ(shown, "{Nick}");
  SetDlgItemTextA(fill, 319, "pal");
  hv::test::SavePng(hv::test::GrabWindow(fill), "fill_field.png");
  SendMessageA(fill, WM_COMMAND, 322, 0);  // Fill all
  hv::test::PumpUntilIdle();
  EXPECT_EQ(FillFieldDialog(), nullptr) << "the run went through every card";
  const std::vector<std::string> bodies = Bodies();
  // One answer fills both places in a note and also serves the second card, giving two equal
  // bodies.
  EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "Hi pal, pal!"), 2);
  const std::vector<std::string> subjects = Subjects();
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "For Bob"), subjects.end());
}

TEST_F(NotesCardMerge, LeavingTheNotesViewClosesTheBoxesAndRestoresTheTemplate) {
  AddNote("For {Name}", "Hi {Nick}");
  Choose(4);  // every card, the template not kept
  ASSERT_EQ(NotepadCommand(4115, 0), 1);
  ASSERT_NE(FillFieldDialog(), nullptr);
  ASSERT_EQ(NotepadCommand(4114, 0), 1);
  CloseNoteTools();
  hv::test::PumpUntilIdle();
  EXPECT_EQ(FillFieldDialog(), nullptr);
  const std::vector<std::string> bodies = Bodies();
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "Hi {Nick}"), bodies.end()) << "the template came back";
}

TEST_F(NotesCardMerge, NoMarkedCardEndsAtOnceAndTheTemplateStays) {
  AddNote("T", "Dear {Name}");
  Choose(16);  // the marked cards, nothing kept
  ASSERT_EQ(NotepadCommand(4115, 0), 1);
  EXPECT_EQ(B().set.entries.size(), 1u);
  EXPECT_EQ(EditorPlainText(Body()), "Dear {Name}");
}

TEST_F(NotesCardMerge, ANoteWithoutPlaceholdersStartsAPageFromTheCurrentCardAndLogsIt) {
  AddNote("plain", "no fields here");
  int dialogs = 0;
  // The comma counts the call and then answers 0. The count must stay at 0, since no box may come
  // up on this path.
  TheNotesToolHooks().dialog = [&](int, LPARAM) -> INT_PTR { return ++dialogs, 0; };
  ASSERT_EQ(NotepadCommand(4115, 0), 1);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(EditorPlainText(Subject()), "Bob Cole");
  EXPECT_EQ(EditorPlainText(Body()), "Bob Cole\r\nAcme\r\nRome\r\nRM\r\n") << "up to the fourth line break: four fields";
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(logged_[0].first, 1);
}

TEST_F(NotesCardMerge, TheMergeBoxPreselectsFromItsInitValue) {
  cards_[0].marked = true;
  // Static, so the module is loaded once however often the test is repeated in one process.
  static HINSTANCE texts = LoadLibraryA("uitext.dll");
  HWND box = CreateDialogParamA(texts, MAKEINTRESOURCEA(RID_DIALOG(4514)), main_, CardMergeNoteDlgProc, 0x30001);
  ASSERT_NE(box, nullptr);
  ShowWindow(box, SW_SHOW);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(IsDlgButtonChecked(box, 401), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(box, 452), BST_CHECKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(box, 451)));
  SendMessageA(box, WM_COMMAND, 400, 0);
  // Each command flips its choice. Both are on at the start, so one command to each leaves
  // neither, and OK is greyed until 400 is sent again.
  SendMessageA(box, WM_COMMAND, 401, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, IDOK))) << "neither keep nor print";
  SendMessageA(box, WM_COMMAND, 400, 0);
  hv::test::SavePng(hv::test::GrabWindow(box), "card_merge.png");
  DestroyWindow(box);
}

TEST_F(NotesCardMerge, EachMergedNotePrintsAsItStandsAndCancellingThePrintBoxEndsARunThatKeepsNothing) {
  AddNote("For {Name}", "Hi {Name}");
  std::vector<std::string> printed;
  std::vector<NotePrintChoice> choices;
  TheNotesToolHooks().printNotes = [&](const NotePrintChoice& c) {
    // The body is read during the call, because these notes are not kept and the page is the only
    // place to see them.
    printed.push_back(EditorPlainText(Body()));
    choices.push_back(c);
  };
  // The hook holds this by reference, so clearing it later changes the answer of the print box
  // without a new hook.
  bool printBoxOk = true;
  TheNotesToolHooks().dialog = [&](int id, LPARAM param) -> INT_PTR {
    if (id == 4515) {
      if (!printBoxOk) return 0;
      // The box's parameter points at the caller's choice. It is filled in place, and 1 or 0 then
      // tells OK from Cancel.
      auto* c = reinterpret_cast<NotePrintChoice*>(param);
      c->header = true;
      c->margins = std::array<int, 4>{50, 60, 70, 80};
      return 1;
    }
    if (id == 4525) {
      while (RunMergeTick()) {
      }
      return 1;
    }
    return 1 | 4 | 64;  // print, all cards, log
  };
  ASSERT_EQ(NotepadCommand(4115, 0), 1);
  EXPECT_EQ(printed, (std::vector<std::string>{"Hi Ann", "Hi Bob"}));
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].scope, 0);
  EXPECT_TRUE(choices[0].header);
  EXPECT_EQ(choices[0].margins, (std::array<int, 4>{50, 60, 70, 80}));
  EXPECT_EQ(logged_.size(), 2u);

  printed.clear();
  logged_.clear();
  printBoxOk = false;
  // This second run also relies on the first having put the template back on the page.
  ASSERT_EQ(NotepadCommand(4115, 0), 1);
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(logged_.empty()) << "the run ended before its first card";
  EXPECT_EQ(EditorPlainText(Body()), "Hi {Name}");
}

TEST_F(NotesCardMerge, ThePrintBoxStartsWithTheHeaderAndStoredMarginsAndReadsThemBack) {
  static HINSTANCE texts = LoadLibraryA("uitext.dll");
  LoadLibraryA("pickfloa");
  NotePrintChoice choice;
  HWND box = CreateDialogParamA(texts, MAKEINTRESOURCEA(RID_DIALOG(4515)), main_, PrintNoteMergeDlgProc,
                                reinterpret_cast<LPARAM>(&choice));
  ASSERT_NE(box, nullptr);
  ShowWindow(box, SW_SHOW);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(IsDlgButtonChecked(box, 355), BST_CHECKED);
  // A value no stored margin should have, so a message that writes nothing is noticed.
  double left = -1;
  SendDlgItemMessageA(box, 356, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&left));
  EXPECT_DOUBLE_EQ(left, ReadNoteMargins()[0] / 100.0);
  double wide = 99;  // beyond any page: held at the page's width
  SendDlgItemMessageA(box, 357, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&wide));
  double half = 0.5;
  SendDlgItemMessageA(box, 358, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&half));
  CheckDlgButton(box, 355, BST_UNCHECKED);
  hv::test::SavePng(hv::test::GrabWindow(box), "merge_print.png");
  // OK writes into the choice whose address was given when the box was made, so that object has to
  // outlive the box. Margins are in hundredths there: the 0.5 set above arrives as 50.
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(choice.header);
  EXPECT_EQ(choice.scope, 0);
  EXPECT_TRUE(choice.newPagePerNote);
  EXPECT_EQ(choice.copies, 1);
  ASSERT_TRUE(choice.margins.has_value());
  EXPECT_EQ((*choice.margins)[2], 50);
  EXPECT_LE((*choice.margins)[1], 1100) << "no margin past the page";
}

TEST_F(NotesCardMerge, CardsDroppedOnThePageStartAMergeWithPrintingAndTheSelectionPreselected) {
  AddNote("For {Name}", "Hi {Name}");
  std::vector<LPARAM> inits;
  TheNotesToolHooks().dialog = [&](int id, LPARAM init) -> INT_PTR {
    if (id == 4514) inits.push_back(init);
    // The cancel also keeps the page as it was, which the last check relies on.
    return 0;  // cancelled: the drop only opens the merge box
  };
  hv::test::PumpUntilIdle();
  RECT page{};
  GetWindowRect(V().pageWindow, &page);
  const POINT inside{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
  const POINT outside{page.left - 5, page.top - 5};
  EXPECT_EQ(card::NotesHooks().dropCardsOnNotePage(inside, true), 1);
  EXPECT_EQ(card::NotesHooks().dropCardsOnNotePage(inside, false), 1);
  EXPECT_EQ(card::NotesHooks().dropCardsOnNotePage(outside, true), 0);
  // The two calls differ only in the flag, which adds 0x20000 to the init value. The drop outside
  // the page adds no entry.
  EXPECT_EQ(inits, (std::vector<LPARAM>{0x30001, 0x10001}));
  EXPECT_EQ(EditorPlainText(Body()), "Hi {Name}");
}

// A card dragged out of a card-name list and released on the note page starts the merge with
// printing preselected, the selection preselected when cards are chosen; released beside the
// page nothing opens.
TEST_F(NotesCardMerge, CardsDraggedFromTheCardNameListOntoThePageStartTheMerge) {
  AddNote("For {Name}", "Hi {Name}");
  card::SetCardDataFolder(dir_ + "/");
  card::OpenCardfileState& st = card::OpenCardfile();
  // The state is shared, so it is emptied here and again at the end.
  st = card::OpenCardfileState{};
  ASSERT_EQ(card::NewCardBook(st, "Name\r\nPhone\r\n"), 1);
  st.SetIndexDefinition("Name");
  st.currentCard = 0;
  st.currentEntry = st.index[0];
  st.currentEntry.flags |= card::kEntryChanged;
  ASSERT_EQ(card::CommitCurrentCard(st, card::CardEdits{"Adams\r\n555-0100\r\n", true, nullptr}), 1);
  ASSERT_TRUE(card::RegisterBookListClass(nullptr));
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "NotesDropTestContainer";
  RegisterClassA(&wc);
  HWND container = CreateWindowExA(0, "NotesDropTestContainer", "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 90, main_, nullptr,
                                   nullptr, nullptr);
  HWND pane = CreateWindowExA(0, card::CardString(RID_STRING(2104)).c_str(), "", WS_CHILD | WS_VISIBLE | card::kListCardNames,
                              0, 0, 150, 90, container, nullptr, nullptr, nullptr);
  ASSERT_NE(pane, nullptr);
  std::vector<LPARAM> inits;
  TheNotesToolHooks().dialog = [&](int id, LPARAM init) -> INT_PTR {
    if (id == 4514) inits.push_back(init);
    return 0;
  };
  hv::test::PumpUntilIdle();
  RECT page{};
  GetWindowRect(V().pageWindow, &page);
  // Mouse messages carry client coordinates, so the screen point is turned into the pane's own.
  // The card is toggled between press and release, so the selection is in place when the drop
  // reads it.
  auto dragTo = [&](POINT screen, bool chosen) {
    SendMessageA(pane, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 5));
    ASSERT_TRUE(card::CardListDrag().flags & card::kDragActive);
    if (chosen) card::CardSelection().Toggle(0);
    POINT p = screen;
    ScreenToClient(pane, &p);
    SendMessageA(pane, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    SendMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  };
  const POINT onPage{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
  dragTo(onPage, false);
  // The drag with a chosen card comes after the one without, because the selection is not cleared
  // between them.
  dragTo(onPage, true);
  dragTo(POINT{page.left - 3, page.bottom + 3}, false);  // beside the page
  EXPECT_EQ(inits, (std::vector<LPARAM>{0x10001, 0x30001}));
  card::ClearListSelection();
  // The pane is a child of the container and goes with it.
  DestroyWindow(container);
  st = card::OpenCardfileState{};
}

}  // namespace
