// Card fields merged into notes in the notes view: the merge choices, the timed run over the
// cards, the Fill Field box with Fill all, the run over no marked card and the merge without
// placeholders.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/NotesToolStrings.h"
#include "notes/ui/NoteCardMerge.h"
#include "notes/ui/NotesTools.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"

#include <map>

namespace {

using namespace notes;

struct Card {
  std::map<QString, QString> fields;
  std::string line;
  bool marked = false;
};

class NotesCardMerge : public NotesViewTest {
 protected:
  void SetUp() override {
    NotesViewTest::SetUp();
    TheNotesToolHooks() = NotesToolHooks{};
    cards_ = {{{{"Name", "Ann"}, {"Company", ""}, {"City", "Oslo"}, {"State", ""}}, "Ann Berg"},
              {{{"Name", "Bob"}, {"Company", "Acme"}, {"City", "Rome"}, {"State", "RM"}}, "Bob Cole"}};
    TheNotesToolHooks().cards = [this]() -> std::optional<MergeCardAccess> {
      MergeCardAccess a;
      a.source.cardCount = static_cast<int>(cards_.size());
      a.source.currentCard = 1;
      a.source.isMarked = [this](int c) { return cards_[static_cast<std::size_t>(c)].marked; };
      a.fieldNames = {"Name", "Company", "City", "State"};
      a.values = [this](int c) {
        MergeValues v;
        const auto fields = cards_[static_cast<std::size_t>(c)].fields;
        v.field = [fields](const QString& n) -> std::optional<QString> {
          auto it = fields.find(n);
          if (it == fields.end()) return std::nullopt;
          return it->second;
        };
        return v;
      };
      a.indexLine = [this](int c) { return cards_[static_cast<std::size_t>(c)].line; };
      a.text = [](int) { return std::string("Bob Cole\r\nAcme\r\nRome\r\nRM\r\nextra line\r\n"); };
      a.logInNote = [this](int c, const std::string& entry) {
        logged_.emplace_back(c, entry);
        return true;
      };
      return a;
    };
  }
  void TearDown() override {
    CloseMergeTools();
    TheNotesToolHooks() = NotesToolHooks{};
    NotesViewTest::TearDown();
  }
  // The merge choices the person makes: options and the folder row.
  void Choose(int options) {
    TheNotesToolHooks().dialog = [options](int id, LPARAM) -> INT_PTR {
      if (id == 4525) {
        while (RunMergeTick()) {
        }
        return 1;
      }
      return options;
    };
  }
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
  ASSERT_EQ(B().set.entries.size(), 3u);
  const std::vector<std::string> subjects = Subjects();
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Ann Berg"), subjects.end()) << "an empty subject takes the index line";
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Bob Cole"), subjects.end());
  const std::vector<std::string> bodies = Bodies();
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "Dear Ann\r\nOslo \r\nBye"), bodies.end());
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "Dear Bob\r\nAcme\r\nRome RM\r\nBye"), bodies.end());
  ASSERT_EQ(logged_.size(), 2u);
  EXPECT_NE(logged_[0].second.find("[Merged]: "), std::string::npos);
}

TEST_F(NotesCardMerge, FillAllAnswersEveryLaterCardWithoutStopping) {
  AddNote("For {Name}", "Hi {Nick}, {Nick}!");
  Choose(2 | 4);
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
  EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "Hi pal, pal!"), 2);
  const std::vector<std::string> subjects = Subjects();
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "For Bob"), subjects.end());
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
  static HINSTANCE texts = LoadLibraryA("uitext.dll");
  HWND box = CreateDialogParamA(texts, MAKEINTRESOURCEA(RID_DIALOG(4514)), main_, CardMergeNoteDlgProc, 0x30001);
  ASSERT_NE(box, nullptr);
  ShowWindow(box, SW_SHOW);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(IsDlgButtonChecked(box, 401), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(box, 452), BST_CHECKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(box, 451)));
  SendMessageA(box, WM_COMMAND, 400, 0);
  SendMessageA(box, WM_COMMAND, 401, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, IDOK))) << "neither keep nor print";
  SendMessageA(box, WM_COMMAND, 400, 0);
  hv::test::SavePng(hv::test::GrabWindow(box), "card_merge.png");
  DestroyWindow(box);
}

}  // namespace
