/*
 * Drives the cardfile commands and their dialogs from end to end, with a real host window and card
 * book behind them. A typical test writes small text files, installs a hook that the dialog calls
 * once it is shown, and runs the command. The hook works the controls through window messages and
 * posts the command that closes the dialog, after which the test reads the open cardfile, the
 * cardfile set or the written file. Hooks, services and the cardfile set outlive a single test, so
 * the fixture resets the shared ones and the tests clear the hooks of their own dialogs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardMessageBoxes.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/CardQuery.h"
#include "cardfile/ui/CardBookCommands.h"
#include "cardfile/ui/CardAppendDialogs.h"
#include "cardfile/ui/CardDeleteDialog.h"
#include "cardfile/ui/CardEntryFormDialog.h"
#include "cardfile/ui/CardfileOrderDialogs.h"
#include "cardfile/ui/CardTemplateDialogs.h"
#include "cardfile/CardTemplates.h"
#include "cardfile/CardFieldPairs.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/ui/CardMatchFieldDialog.h"
#include "cardfile/ui/CardExtractDialogs.h"
#include "cardfile/ui/CardFindDialog.h"
#include "cardfile/ui/CardMoveDelete.h"
#include "cardfile/ui/CardReorderFieldsDialog.h"
#include "cardfile/ui/CardFormatDialog.h"
#include "cardfile/ui/CardQueryDialog.h"
#include "cardfile/ui/CardSortDialog.h"
#include "cardfile/ui/CardUndoCommand.h"
#include "cardfile/ui/CardTextSheets.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "frame/shared/TextEdition.h"
#include "cardfile/CardSortChoice.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

using namespace card;

namespace {

// Leaves every message to the default handling; the host is there as parent of the card book and
// as the window handed to the commands.
LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Binary mode keeps the CRLF line ends, which the export test compares byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a temporary home, fresh services, one untitled cardfile with the fields Name and
// Phone, and a shown host window holding the card book.
class CardTextSheetsTest : public ::testing::Test {
 protected:
  // A failed assertion in here ends SetUp early; gtest then skips the test body but still runs
  // TearDown, which must cope with windows that were not made.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // Settings and data land inside the temporary folder instead of the user's own, and go away
    // with it.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      std::string dir = home_.path().toStdString() + "/" + var;
      QDir().mkpath(QString::fromStdString(dir));
      // The XDG rules want the runtime folder open to its owner alone; the other folders get the
      // same mode.
      QFile::setPermissions(QString::fromStdString(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      setenv(var, dir.c_str(), 1);
    }
    dir_ = home_.path().toStdString();
    SetCardDataFolder(dir_ + "/data/");
    QDir().mkpath(home_.path() + "/data");
    hv::test::Init();
    hv::test::ClearMessageBoxes();
    ResetServices();
    // The clock is fixed so that anything stamped with the time is the same in each run. It is set
    // after ResetServices so that the reset cannot replace it.
    Services().now = [] { return 1700000000; };
    // A window class stays registered for the whole process, while gtest makes a new fixture
    // object for each test. The static flag keeps a later test from registering the name again,
    // which would return 0 and fail the assertion.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "HvCardSheetsTestHost";
      ASSERT_NE(RegisterClassA(&wc), 0);
      registered = true;
    }
    TheCardfileSet() = CardfileSet{};  // every test starts with a set of its own
    ASSERT_EQ(NewCardBook(OpenCardfile(), "Name\r\nPhone\r\n"), 1);
    host_ = CreateWindowExA(0, "HvCardSheetsTestHost", "Cards", WS_OVERLAPPEDWINDOW, 0, 0, 800, 500, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    book_ = CreateCardBook(host_, nullptr);
    ASSERT_NE(book_, nullptr);
    MoveWindow(book_, 0, 0, 800, 500, TRUE);
    ShowWindow(host_, SW_SHOW);
    hv::test::PumpUntilIdle();
  }
  void TearDown() override {
    // The sheet hooks often refer to locals of the test that has just ended, so they must not stay
    // installed. Hooks of the other dialogs are cleared by the tests that set them.
    SetCardSheetFileBoxForTest(nullptr);
    SetCardSheetShownForTest(nullptr);
    // host_ is still null when SetUp stopped before creating the window. Destroying the host also
    // destroys book_, its child.
    if (IsWindow(host_)) DestroyWindow(host_);
    hv::test::PumpUntilIdle();
    ResetServices();
  }
  QTemporaryDir home_;
  std::string dir_;
  HWND host_ = nullptr;
  HWND book_ = nullptr;
};

}  // namespace

// The text file has three columns and the preview counts two fields: Note is not counted as one.
// Its text is kept all the same, since the export writes a Note column with the original value.
TEST_F(CardTextSheetsTest, ImportOpensTheNewCardfileAndExportWritesItsCardsBack) {
  const std::string csv = "Name;City;Note\r\nYoung;\"Oslo; Norway\";met twice\r\nAdams;Rome;\r\n";
  std::ofstream(dir_ + "/people.csv", std::ios::binary) << csv;
  std::string openAnswer = dir_ + "/people.csv", saveAnswer = dir_ + "/people.hcf";
  // One hook answers both file boxes, told apart by save. The answers are captured by reference,
  // so assigning a new path later changes the reply.
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? saveAnswer : openAnswer; });
  std::string preview;
  SetCardSheetShownForTest([&](HWND sheet) {
    hv::test::PumpUntilIdle();
    char text[256] = {};
    GetDlgItemTextA(sheet, 104, text, sizeof text);
    preview = text;
    hv::test::SavePng(hv::test::GrabWindow(sheet), "import_sheet.png");
    // OK is posted, not sent: the hook returns first, and the sheet handles the command afterwards
    // in its own message loop.
    PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  EXPECT_EQ(preview, "2 cards with 2 fields will be read.");
  OpenCardfileState& st = OpenCardfile();
  EXPECT_EQ(st.path, saveAnswer);
  ASSERT_EQ(st.CardCount(), 2);
  // The file lists Young first, but the new cardfile is in index order, so Adams is card 0.
  EXPECT_STREQ(st.index[0].line, "Adams, Rome");
  EXPECT_GE(FindCardfileInSet(TheCardfileSet(), saveAnswer), 0);

  // Importing over a cardfile of the set is refused; the next name is taken.
  std::string second = dir_ + "/again.hcf";
  // Only save requests are counted. The first gets people.hcf, which is already in the set, so a
  // message box refuses it and takes the scripted OK; the second gets again.hcf.
  int asked = 0;
  SetCardSheetFileBoxForTest([&](bool save, const char*) {
    if (!save) return openAnswer;
    return ++asked == 1 ? saveAnswer : second;
  });
  hv::test::ScriptMessageBox(IDOK);
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(OpenCardfile().path, second);

  saveAnswer = dir_ + "/out.csv";
  // The export asks for a single name, so the hook can ignore which kind of box is calling.
  SetCardSheetFileBoxForTest([&](bool, const char*) { return saveAnswer; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardExportSheet(host_), 1);
  // The export separates with commas, so the value with the semicolon no longer needs its quotes.
  // Adams has neither a note nor further lines, which leaves two empty columns at the end of that
  // row.
  EXPECT_EQ(ReadAll(saveAnswer),
            "Name,City,Note,More lines\r\nAdams,Rome,,\r\nYoung,Oslo; Norway,met twice,\r\n");
}

// The condition is that City contains "rome", typed in lower case. It matches Rome in the cards of
// Adams and Davis and leaves Baker out, so case does not count.
TEST_F(CardTextSheetsTest, TheQueryDialogStoresItsRowsAndTheMatchesOpenAsANewTab) {
  std::ofstream(dir_ + "/q.csv", std::ios::binary) << "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\nDavis,Rome\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? dir_ + "/q.hcf" : dir_ + "/q.csv"; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  // The untitled cardfile of the start is saved away first: only one untitled cardfile may exist.
  CardfileSet& set = TheCardfileSet();
  // Erasing a record moves the later ones down by one. With the untitled record at 0 and the
  // imported one current at 1, current has to become 0 to stay on the same cardfile. At most one
  // untitled record exists, so the loop stops after the first.
  for (std::size_t i = 0; i < set.records.size(); ++i)
    if (set.records[i].path.empty()) {
      set.records.erase(set.records.begin() + static_cast<long>(i));
      if (set.current > static_cast<int>(i)) --set.current;
      break;
    }
  SetQueryDialogShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    // An entry precedes the field names in this list, so Name is entry 1 and City entry 2.
    SendDlgItemMessageA(dlg, 100, CB_SETCURSEL, 2, 0);  // City
    // Setting a selection by message raises no CBN_SELCHANGE. The notice that a user's choice
    // would cause is therefore sent by hand, or the dialog would not learn of the new field.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(100, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 100)));
    SendDlgItemMessageA(dlg, 101, CB_SETCURSEL, 0, 0);  // contains
    SetDlgItemTextA(dlg, 102, "rome");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 102)));
    hv::test::PumpUntilIdle();
    // Field and value are both filled in by now, and each was announced with its notice, so OK has
    // to be available.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    EXPECT_EQ(SendDlgItemMessageA(dlg, 101, CB_GETCOUNT, 0, 0), 8);
    hv::test::SavePng(hv::test::GrabWindow(dlg), "query_dialog.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(QueryIntoNewCardfile(host_), 1);
  SetQueryDialogShownForTest(nullptr);
  EXPECT_STREQ(TheCardQuery().conditions[0].value, "rome") << "kept as typed";
  const OpenCardfileState& st = OpenCardfile();
  // The result is open but has no path yet: it counts as the one untitled cardfile until it is
  // saved, which is what the refusal below depends on.
  EXPECT_TRUE(st.path.empty());
  ASSERT_EQ(st.CardCount(), 2);
  EXPECT_STREQ(st.index[0].line, "Adams, Rome");
  EXPECT_STREQ(st.index[1].line, "Davis, Rome");
  // A second query while that one is untitled is refused.
  hv::test::ScriptMessageBox(IDOK);
  EXPECT_EQ(QueryIntoNewCardfile(host_), 0);
}

// The range runs from "b" to "c" without regard to case. The upper end takes in names that begin
// with it: Clark sorts after a bare "c" and is still deleted, while Davis stays.
TEST_F(CardTextSheetsTest, TheDeleteDialogDeletesARangeAndUndoBringsItBack) {
  std::ofstream(dir_ + "/d.csv", std::ios::binary) << "Name\r\nAdams\r\nBaker\r\nClark\r\nDavis\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? dir_ + "/d.hcf" : dir_ + "/d.csv"; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  ASSERT_EQ(OpenCardfile().CardCount(), 4);
  SetDeleteDialogShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 451)));  // no card is marked
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 319)));
    // Button 454 chooses the deletion by name range. The box for the start of the range is closed
    // until then, which the checks before and after this line show.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(454, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 454)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 319)));
    SetDlgItemTextA(dlg, 319, "b");
    SetDlgItemTextA(dlg, 320, "c");
    // With 457 unchecked the cards go without a question for each; otherwise message boxes would
    // have to be scripted for Baker and Clark.
    CheckDlgButton(dlg, 457, BST_UNCHECKED);
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "delete_cards.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(DeleteCardsCommand(host_), 1);
  SetDeleteDialogShownForTest(nullptr);
  std::vector<std::string> lines;
  for (const auto& e : OpenCardfile().index) lines.emplace_back(e.line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Adams", "Davis"}));
  // A single undo brings back both cards of the range, each at its old place in the index.
  ASSERT_EQ(UndoCardCommand(), 1);
  lines.clear();
  for (const auto& e : OpenCardfile().index) lines.emplace_back(e.line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Adams", "Baker", "Clark", "Davis"}));
}

// Confirming each card asks Yes or No with the question icon: Yes deletes the current card, No keeps it.
TEST_F(CardTextSheetsTest, ConfirmingTheCurrentCardAsksYesOrNo) {
  InstallCardMessageBoxes(host_);
  std::ofstream(dir_ + "/q.csv", std::ios::binary) << "Name\r\nAdams\r\nBaker\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? dir_ + "/q.hcf" : dir_ + "/q.csv"; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  // No other choice is touched, so the dialog deletes what it offers on opening, the current card.
  // The hook stays installed for both rounds below.
  SetDeleteDialogShownForTest([](HWND dlg) {
    CheckDlgButton(dlg, 457, BST_CHECKED);
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  // No has to come first: it leaves both cards, so the second round asks about Adams again and Yes
  // leaves one. The command returns 1 in both rounds, so its result does not tell whether a card
  // was deleted.
  for (const auto& [answer, left] : {std::pair{IDNO, 2}, std::pair{IDYES, 1}}) {
    hv::test::ClearMessageBoxes();
    hv::test::ScriptMessageBox(answer);
    ASSERT_EQ(DeleteCardsCommand(host_), 1);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    // The type packs the button set, the icon and other flags into one number; the two masks pick
    // out the parts to compare.
    const UINT type = hv::test::MessageBoxCalls()[0].type;
    EXPECT_EQ(type & MB_TYPEMASK, UINT{MB_YESNO});
    EXPECT_EQ(type & MB_ICONMASK, UINT{MB_ICONQUESTION});
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("Adams"), std::string::npos);
    EXPECT_EQ(OpenCardfile().CardCount(), left) << answer;
  }
  SetDeleteDialogShownForTest(nullptr);
}

// Sorting by City alone also makes City the index line, which is why the lines read Rome, Oslo,
// Lyon and hold no names.
TEST_F(CardTextSheetsTest, TheSortDialogTakesTheIndexFieldsAndTheDirection) {
  std::ofstream(dir_ + "/s.csv", std::ios::binary) << "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\nClark,Lyon\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? dir_ + "/s.hcf" : dir_ + "/s.csv"; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  SetSortDialogShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));  // nothing would change yet
    // City alone, descending.
    SendDlgItemMessageA(dlg, 312, LB_SETCURSEL, 0, 0);
    // Button 310 takes the selected entry out of the chosen list 312. The list starts with Name
    // and City, so removing entry 0 leaves City.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(310, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 310)));
    // CheckRadioButton only moves the mark. The click notice sent after it is what tells the
    // dialog that the direction has changed.
    CheckRadioButton(dlg, 157, 158, 158);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(158, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 158)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "sort_dialog.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(RunSortDialog(host_), 1);
  SetSortDialogShownForTest(nullptr);
  const OpenCardfileState& st = OpenCardfile();
  EXPECT_EQ(st.IndexDefinition(), "City");
  EXPECT_EQ(st.sortDirection, kSortDescending);
  std::vector<std::string> lines;
  for (const auto& e : st.index) lines.emplace_back(e.line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Rome", "Oslo", "Lyon"}));
}

// In the Japanese edition a name chosen in the sort dialog sorts by its reading field when the
// cardfile has one: the index definition takes the reading's name.
TEST_F(CardTextSheetsTest, TheJapaneseSortDialogSortsANameByItsReadingField) {
  // The readings run against the names: Adams has "b" and Baker has "a", so the two fields give
  // opposite orders.
  std::ofstream(dir_ + "/j.csv", std::ios::binary) << "Name,Name Yomi,City\r\nAdams,b,Rome\r\nBaker,a,Oslo\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? dir_ + "/j.hcf" : dir_ + "/j.csv"; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  // Both rounds do the same in the dialog; only the edition differs. It is a process-wide switch,
  // so it goes back to FALSE right after the dialog and before the result is checked.
  for (const BOOL japanese : {FALSE, TRUE}) {
    SetJapaneseEdition(japanese);
    SetSortDialogShownForTest([](HWND dlg) {
      hv::test::PumpUntilIdle();
      // Name alone: the chosen list emptied, then Name added from the unused ones.
      while (SendDlgItemMessageA(dlg, 312, LB_GETCOUNT, 0, 0) > 0) {
        SendDlgItemMessageA(dlg, 312, LB_SETCURSEL, 0, 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(310, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 310)));
      }
      // The match has to be exact, as a search by prefix could also stop at Name Yomi. Starting at
      // -1 searches the list from its top.
      const LRESULT name = SendDlgItemMessageA(dlg, 12, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Name"));
      SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, static_cast<WPARAM>(name), 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(308, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 308)));
      CheckRadioButton(dlg, 157, 158, 158);  // descending, so that OK always has something to do
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(158, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 158)));
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    RunSortDialog(host_);
    SetSortDialogShownForTest(nullptr);
    SetJapaneseEdition(FALSE);
    EXPECT_EQ(OpenCardfile().IndexDefinition(), japanese ? "Name Yomi" : "Name") << japanese;
    // Back to ascending for the next round.
    ApplySortChoice(OpenCardfile(), OpenCardfile().IndexDefinition(), kSortAscending);
  }
}

// A new field goes in after the selected one, and every stored card gets a line at the same
// position. Cards keep one line per field, so a card without that line would show its city as the
// phone.
TEST_F(CardTextSheetsTest, TheCardFormatDialogAddsAFieldToEveryCard) {
  std::ofstream(dir_ + "/f.csv", std::ios::binary) << "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? dir_ + "/f.hcf" : dir_ + "/f.csv"; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  SetCardFormatShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 38)));  // OK right after opening is disabled
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 0, 0);  // after Name
    // The text after the colon is the field's default value. It is stored with the name, but cards
    // that already exist do not receive it: Baker's new phone line stays empty.
    SetDlgItemTextA(dlg, 11, "Phone:+47");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(11, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 11)));
    // In this dialog control 1 adds the typed field and control 38 is OK. IDOK has the value 1, so
    // posting it here would add a field instead of closing the dialog.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 1)));
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1)));
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 3);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 38)));
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "field_definitions.png");
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(38, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 38)));
  });
  ASSERT_EQ(RunCardFormatDialog(host_), 1);
  SetCardFormatShownForTest(nullptr);
  OpenCardfileState& st = OpenCardfile();
  EXPECT_EQ(st.fieldCount, 3);
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "Name\r\nPhone:+47\r\nCity\r\n");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[1], body), 1);
  EXPECT_EQ(body.text, "Baker\r\n\r\nOslo\r\n");
}

// A field with a long name added to a cardfile with a long card: the Card Format command refuses
// the change naming the card, and the names and the card stay as they were.
TEST_F(CardTextSheetsTest, TheCardFormatDialogRefusesAFieldALongCardCannotTakeNamingIt) {
  // The card's 4775 bytes are 6 for Long with its line end, 4767 for the value and 2 for the last
  // line end. The new field name has 23 characters, so the sum comes to 4803.
  const std::string value(4767, 'x');  // a card of 4775 bytes: 23 + 4775 + 5 passes 4799
  std::ofstream(dir_ + "/l.csv", std::ios::binary) << "Name,More\r\nLong," + value + "\r\nShort,s\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? dir_ + "/l.hcf" : dir_ + "/l.csv"; });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  std::vector<std::pair<unsigned, std::string>> shown;
  // The hook records each message and answers OK itself, so no box opens and the test can check
  // which text was shown with which insert.
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return IDOK;
  };
  SetCardFormatShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 0, 0);  // after Name
    SetDlgItemTextA(dlg, 11, "Second telephone number");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(11, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 11)));
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 1)));
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(38, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 38)));
  });
  // A refused change returns 0, where the accepted one in the previous test returned 1.
  EXPECT_EQ(RunCardFormatDialog(host_), 0);
  SetCardFormatShownForTest(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, RID_STRING(24131));
  // rfind with start 0 tests for a prefix: it gives 0 only if the insert begins with the card's
  // name, whatever follows.
  EXPECT_EQ(shown[0].second.rfind("Long", 0), 0u);
  const OpenCardfileState& st = OpenCardfile();
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "Name\r\nMore\r\n");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  // EXPECT_TRUE keeps a text of nearly 4800 characters out of the failure report, which EXPECT_EQ
  // would print twice.
  EXPECT_TRUE(body.text == "Long\r\n" + value + "\r\n");
}

// A card without its last field line would grow past a card's length in the new order: the
// Reorder command refuses naming the card, and no value is cut.
TEST_F(CardTextSheetsTest, TheReorderDialogRefusesAnOrderACardCannotTakeNamingIt) {
  std::ofstream(dir_ + "/o.csv", std::ios::binary) << "Name,City,Phone\r\nAdams,Rome,1\r\nBaker,Oslo,2\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return dir_ + (save ? "/o.hcf" : "/o.csv"); });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  OpenCardfileState& st = OpenCardfile();
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  // As stored the card has 4797 bytes, 7 for Adams with its line end and 4790 for the city. In the
  // order Phone, City, Name it would need 2 for the empty phone line, 4792 for the city and 7 for
  // the name. That is 4801, past the 4799 of the previous test.
  const std::string text = "Adams\r\n" + std::string(4790, 'r');  // no Phone line
  body.text = text;
  // The long card is written directly to the record, as the import gives each card all of its
  // field lines and the case needs one without the last.
  ASSERT_EQ(WriteCardRecord(st, st.index[0], body), 1);
  std::vector<std::pair<unsigned, std::string>> shown;
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return IDOK;
  };
  const auto click = [](HWND dlg, int id) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  };
  SetReorderDialogShownForTest([&](HWND dlg) {
    hv::test::PumpUntilIdle();
    // Taking the fields from the last to the first keeps the remaining numbers valid, whether or
    // not a taken field leaves the list.
    for (int field : {2, 1, 0}) {  // Phone, City, Name
      SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, field, 0);
      click(dlg, 308);
    }
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  // Command 408 returns 1 here although the order is refused, and also when its dialog is
  // cancelled. The 1 does not mean that anything changed, so the message and the unchanged names
  // and card are checked instead.
  ASSERT_EQ(CardFeatureCommand(host_, 408, 0), 1);
  SetReorderDialogShownForTest(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, RID_STRING(24132));
  EXPECT_EQ(shown[0].second.rfind("Adams", 0), 0u);
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "Name\r\nCity\r\nPhone\r\n");
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_TRUE(body.text == text) << body.text.size();
}

// A card dropped on another cardfile's tab: the fields that share a name pair by themselves,
// the user pairs the rest in the field-matching dialog, and the target becomes the open one.
TEST_F(CardTextSheetsTest, ACardDroppedOnATabMovesThereWithItsFieldsPaired) {
  // The choice between moving and copying outlives a test, and the Move dialog test sets it to
  // copying, so this test cannot count on the start value.
  SetCardDropCopies(false);  // as at start-up: drops move
  std::ofstream(dir_ + "/s.csv", std::ios::binary) << "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\n";
  std::ofstream(dir_ + "/t.csv", std::ios::binary) << "Phone,Name,Town\r\n555,Young,Lyon\r\n";
  // The file hook reads from by reference: changing it from "s" to "t" makes the second import
  // read t.csv and save t.hcf.
  std::string from = "s";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return dir_ + "/" + from + (save ? ".hcf" : ".csv"); });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  from = "t";
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  CardfileSet& set = TheCardfileSet();
  const int source = FindCardfileInSet(set, dir_ + "/s.hcf"), target = FindCardfileInSet(set, dir_ + "/t.hcf");
  ASSERT_GE(source, 0);
  ASSERT_GE(target, 0);
  ASSERT_EQ(SwitchCardfileTab(source), 1);
  SelectCard(0);  // Adams
  bool shown = false;
  SetMatchFieldDialogShownForTest([&](HWND dlg) {
    // Name exists in both cardfiles and is already paired, so it is missing from the two lists of
    // open fields. That leaves City on the source's side and Phone and Town on the target's.
    shown = true;
    hv::test::PumpUntilIdle();
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 1);   // City
    EXPECT_EQ(SendDlgItemMessageA(dlg, 312, LB_GETCOUNT, 0, 0), 2);  // Phone, Town
    EXPECT_EQ(SendDlgItemMessageA(dlg, 461, LB_GETCOUNT, 0, 0), 1);  // Name = Name
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 460)));
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(dlg, 312, LB_SETCURSEL, 1, 0);  // Town
    // Selecting by message raises no LBN_SELCHANGE. One notice, sent when both lists have a
    // selection, is enough for the dialog to open button 460.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(12, LBN_SELCHANGE), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 460)));
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(460, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 460)));
    EXPECT_EQ(SendDlgItemMessageA(dlg, 461, LB_GETCOUNT, 0, 0), 2);
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "field_matching.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(MoveCardsToCardfileTab(target, false), 1);
  SetMatchFieldDialogShownForTest(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(set.current, target);
  const OpenCardfileState& st = OpenCardfile();
  ASSERT_EQ(st.CardCount(), 2);
  EXPECT_STREQ(st.index[1].line, "Adams, Rome");  // no phone: after "555, Young, Lyon"
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[1], body), 1);
  // The values follow the target's order of Phone, Name, Town. Nothing was paired with Phone, so
  // its line is empty, and Rome arrives in Town through the pair made by hand.
  EXPECT_EQ(body.text, "\r\nAdams\r\nRome\r\n");
  // The source gave the card up.
  OpenCardfileState left;
  // The target is the open cardfile now, so the source is restored from its record into a separate
  // state, which leaves the open one untouched.
  RestoreCardfileState(left, set.records[source]);
  ASSERT_EQ(left.CardCount(), 1);
  EXPECT_STREQ(left.index[0].line, "Baker, Oslo");
  // Cancelling the dialog moves nothing.
  ASSERT_EQ(SwitchCardfileTab(source), 1);
  SetMatchFieldDialogShownForTest([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(MoveCardsToCardfileTab(target, false), 0);
  SetMatchFieldDialogShownForTest(nullptr);
  EXPECT_EQ(OpenCardfile().CardCount(), 1);
}

// Command 408: the fields taken into a new order (those left over follow), every card with them.
TEST_F(CardTextSheetsTest, TheReorderDialogPutsEveryCardsFieldsInTheChosenOrder) {
  std::ofstream(dir_ + "/r.csv", std::ios::binary) << "Name,City,Phone\r\nAdams,Rome,1\r\nBaker,Oslo,2\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return dir_ + (save ? "/r.hcf" : "/r.csv"); });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  // The notice goes straight to the dialog and reaches its handler even if the button is disabled.
  // The enabled state is therefore checked on its own with IsWindowEnabled.
  const auto click = [](HWND dlg, int id) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  };
  SetReorderDialogShownForTest([&](HWND dlg) {
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    // Phone and then City make the chosen list Phone, City. Button 463 moves the entry taken last,
    // City, up to give City, Phone. Name was not taken and follows at the end, so the order
    // becomes City, Phone, Name.
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 2, 0);  // Phone
    click(dlg, 308);
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 1, 0);  // City
    click(dlg, 308);
    click(dlg, 463);  // City above Phone
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    int helped = 0;
    // The click is sent, so the help call has already stored its context when the next line reads
    // it. The context is the same number as the command, 408.
    Services().showHelp = [&](unsigned context) { helped = static_cast<int>(context); };
    click(dlg, kHelpButton);
    EXPECT_EQ(helped, 408);
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "reorder_fields.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(CardFeatureCommand(host_, 408, 0), 1);
  SetReorderDialogShownForTest(nullptr);
  const OpenCardfileState& st = OpenCardfile();
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "City\r\nPhone\r\nName\r\n");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "Rome\r\n1\r\nAdams\r\n");
  // Cancel changes nothing.
  SetReorderDialogShownForTest([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
  ASSERT_EQ(CardFeatureCommand(host_, 408, 0), 1);
  SetReorderDialogShownForTest(nullptr);
  ASSERT_EQ(ReadFieldNames(OpenCardfile(), names), 1);
  EXPECT_EQ(names, "City\r\nPhone\r\nName\r\n");
}

// Command 415: all cards copied into a cardfile with the same fields; the source keeps them and
// a later drop copies too.
TEST_F(CardTextSheetsTest, TheMoveDialogCopiesAllCardsAndTheChoiceStaysForDrops) {
  std::ofstream(dir_ + "/a.csv", std::ios::binary) << "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\n";
  std::ofstream(dir_ + "/b.csv", std::ios::binary) << "Name,City\r\nYoung,Lyon\r\n";
  std::string from = "b";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return dir_ + "/" + from + (save ? ".hcf" : ".csv"); });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  from = "a";
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  CardfileSet& set = TheCardfileSet();
  // The cardfile imported last is the open one. b is imported before a so that a, with its two
  // cards, becomes the source.
  const int source = set.current, target = FindCardfileInSet(set, dir_ + "/b.hcf");
  ASSERT_GE(target, 0);
  bool matched = false;
  // This dialog is not expected, since both cardfiles have the same fields. The hook records an
  // unexpected call and cancels, so that the test would fail rather than wait for input.
  SetMatchFieldDialogShownForTest([&](HWND dlg) {
    matched = true;
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  SetMoveDialogShownForTest([&](HWND dlg) {
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kMoveMarked)));    // nothing marked
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kMoveSelected)));  // no rows chosen
    EXPECT_EQ(IsDlgButtonChecked(dlg, kMoveCurrent), BST_CHECKED);
    // This OK is sent, not posted: the dialog must have refused it before the next line looks
    // whether the window still exists.
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);  // no cardfile chosen: stays open
    EXPECT_TRUE(IsWindow(dlg));
    HWND list = GetDlgItem(dlg, 12);
    // The list offers the other cardfile, b, but not the open one, which cannot be its own target.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
    // stateMask names the state bits to change and state gives their new values, so both need
    // LVIS_SELECTED for the row to be selected.
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    CheckRadioButton(dlg, kMoveCurrent, kMoveAll, kMoveAll);
    // Box 310 turns the move into a copy. No click notice is sent for it or for the choice of all
    // cards; the dialog takes both up with OK.
    CheckDlgButton(dlg, 310, BST_CHECKED);
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "move_cards.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(CardFeatureCommand(host_, 415, 0), 1);
  SetMoveDialogShownForTest(nullptr);
  SetMatchFieldDialogShownForTest(nullptr);
  EXPECT_FALSE(matched);  // the same fields pair by themselves
  EXPECT_EQ(set.current, target);
  std::vector<std::string> lines;
  for (const auto& e : OpenCardfile().index) lines.emplace_back(e.line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Adams, Rome", "Baker, Oslo", "Young, Lyon"}));
  OpenCardfileState kept;
  // The source is read from its record, because the command has made the target the open cardfile.
  // Two cards there show that it copied.
  RestoreCardfileState(kept, set.records[source]);
  EXPECT_EQ(kept.CardCount(), 2);
  // A drop now copies the current card back.
  ASSERT_EQ(MoveCardsToCardfileTab(source, false), 1);
  // The drop opens the other cardfile again. It grows from 2 cards to 3, and since no dialog is
  // involved, the copying comes from the choice made earlier.
  EXPECT_EQ(set.current, source);
  EXPECT_EQ(OpenCardfile().CardCount(), 3);
}

// Commands 505 and 508: cards whose text holds a word, and a range of names, into new cardfiles.
TEST_F(CardTextSheetsTest, TextAndNameRangeSearchesMakeNewCardfiles) {
  std::ofstream(dir_ + "/e.csv", std::ios::binary) << "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\nClark,Rome\r\nDavis,Lyon\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return dir_ + (save ? "/e.hcf" : "/e.csv"); });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  CardfileSet& set = TheCardfileSet();
  const int source = set.current;
  // OpenCardfile is asked at each call, as both searches replace the open cardfile with their
  // result.
  const auto lines = [] {
    std::vector<std::string> out;
    for (const auto& e : OpenCardfile().index) out.emplace_back(e.line);
    return out;
  };
  SetExtractDialogShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));  // no text yet
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 451)));   // nothing marked
    SetDlgItemTextA(dlg, 11, "rome");
    // The notice makes the dialog look at the text again; OK stays disabled while there is nothing
    // to search for.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(11, EN_CHANGE), 0);
    CheckRadioButton(dlg, 440, 452, 441);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "text_search.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(CardFeatureCommand(host_, 505, 0), 1);
  EXPECT_NE(set.current, source);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Adams, Rome", "Clark, Rome"}));
  // While the untitled cardfile exists neither runs.
  EXPECT_EQ(ExtractIntoNewCardfile(host_), 0);
  EXPECT_EQ(LastMessage(), RID_STRING(2703));
  // The result was added as the last record. After dropping it, current and the open state have to
  // be set back together: the set keeps its records apart from the open cardfile, and changing
  // only one would leave them naming different cardfiles.
  set.records.pop_back();
  set.current = source;
  RestoreCardfileState(OpenCardfile(), set.records[source]);
  SetExtractDialogShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    // The ends are put in order, giving B to Clark. Baker sorts after B and Clark is the upper end
    // itself, so both are taken, while Adams lies before the range and Davis after it.
    SetDlgItemTextA(dlg, 111, "Clark");  // given the wrong way round
    SetDlgItemTextA(dlg, 112, "B");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(CardFeatureCommand(host_, 508, 0), 1);
  SetExtractDialogShownForTest(nullptr);
  EXPECT_NE(set.current, source);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Baker, Oslo", "Clark, Rome"}));
}

// Command 502: the query finds the next card that meets it; Find Previous goes on with it.
TEST_F(CardTextSheetsTest, TheQuerysFindMovesToMatchingCardsAndFindNextGoesOn) {
  std::ofstream(dir_ + "/q.csv", std::ios::binary) << "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\nClark,Rome\r\nDavis,Lyon\r\n";
  SetCardSheetFileBoxForTest([&](bool save, const char*) { return dir_ + (save ? "/q.hcf" : "/q.csv"); });
  SetCardSheetShownForTest([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDOK, 0); });
  ASSERT_EQ(RunCardImportSheet(host_), 1);
  SelectCard(1);  // Baker
  SetQueryDialogShownForTest([](HWND dlg) {
    hv::test::PumpUntilIdle();
    SendDlgItemMessageA(dlg, 100, CB_SETCURSEL, 2, 0);  // City
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(100, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 100)));
    SendDlgItemMessageA(dlg, 101, CB_SETCURSEL, 0, 0);  // contains
    SetDlgItemTextA(dlg, 102, "rome");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 102)));
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  // The search starts behind the current card. From Baker at 1 the next card with Rome is Clark at
  // 2, and Adams at 0 is not considered.
  ASSERT_EQ(CardFeatureCommand(host_, 502, 0), 1);
  SetQueryDialogShownForTest(nullptr);
  EXPECT_EQ(OpenCardfile().currentCard, 2);  // Clark
  EXPECT_EQ(OpenCardfile().findState, 2);
  // The argument false searches backwards. From Clark it passes Baker, whose city is Oslo, and
  // stops at Adams, so the query's condition is still in force without the dialog.
  EXPECT_EQ(FindNextCard(false), 1);
  EXPECT_EQ(OpenCardfile().currentCard, 0);  // Adams
}

namespace {

// Types into a row of the entry form as the user would: the text, then the row's change notice.
void TypeRow(HWND dlg, int row, const char* text) {
  // The form stores a row when the focus leaves it. Moving the focus first therefore settles the
  // row left behind and makes this one the row being edited.
  SetFocus(GetDlgItem(dlg, row));
  SetDlgItemTextA(dlg, row, text);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(row, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, row)));
}

// The text is cut at 299 characters. The zeroed buffer makes a control without text, or one that
// does not exist, give an empty string.
std::string DlgText(HWND dlg, int id) {
  char text[300] = {};
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

// A row is a drop-down combo; its edit part (child 1001) has the focus and takes the keys.
HWND RowEdit(HWND dlg, int row) { return GetDlgItem(GetDlgItem(dlg, row), 1001); }

// The key is sent, not posted, so the form has already scrolled or moved the focus when the caller
// checks it.
void Key(HWND dlg, int row, WPARAM key) { SendMessageA(RowEdit(dlg, row), WM_KEYDOWN, key, 0); }

}  // namespace

// Twelve fields: ten rows and a scroll bar; Down on the tenth row scrolls by one, Down on the
// row of field 12 wraps to field 1; each OK stores a card and shows the defaults again.
TEST_F(CardTextSheetsTest, TheEntryFormScrollsWrapsAndStoresOneCardPerOk) {
  // Norway is the default value of Country. The label shows the name without it, and the row
  // starts with Norway filled in.
  std::string names = "Name\r\nCountry:Norway\r\n";
  for (int i = 3; i <= 12; ++i) names += "F" + std::to_string(i) + "\r\n";
  ASSERT_EQ(NewCardBook(OpenCardfile(), names), 1);
  // The cardfile was replaced directly through its state, so the card book window has to be
  // brought up to date separately.
  RefreshCardBook();
  bool shown = false;
  SetEntryFormShownForTest([&](HWND dlg) {
    shown = true;
    hv::test::PumpUntilIdle();
    // The labels are controls 101 to 110, the value rows 111 to 120, and the scroll bar is 121. A
    // row's label has the row's number less ten.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 121)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 120)));
    EXPECT_EQ(DlgText(dlg, 101), "Name");
    EXPECT_EQ(DlgText(dlg, 102), "Country");
    EXPECT_EQ(DlgText(dlg, 112), "Norway");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK))) << "the default value is something to add";
    TypeRow(dlg, 111, "Zed Young");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    SetFocus(GetDlgItem(dlg, 120));
    // The first Down shows fields 2 to 11, with the scroll position at 10, the number of F11
    // counted from zero. The second shows 3 to 12. The third is pressed on field 12 and wraps to
    // fields 1 to 10, with the focus in the first row and the name typed there still kept.
    Key(dlg, 120, VK_DOWN);  // the tenth row: one further
    EXPECT_EQ(DlgText(dlg, 101), "Country");
    EXPECT_EQ(DlgText(dlg, 120), "");
    EXPECT_EQ(GetScrollPos(GetDlgItem(dlg, 121), SB_CTL), 10);
    EXPECT_EQ(DlgText(dlg, 110), "F11");
    Key(dlg, 120, VK_DOWN);
    EXPECT_EQ(DlgText(dlg, 110), "F12") << "the row of field 12";
    Key(dlg, 120, VK_DOWN);  // field 12: back to field 1
    EXPECT_EQ(DlgText(dlg, 101), "Name");
    EXPECT_EQ(DlgText(dlg, 111), "Zed Young");
    EXPECT_EQ(GetFocus(), RowEdit(dlg, 111));
    hv::test::SavePng(hv::test::GrabWindow(dlg), "entry_form.png");
    // The first OK is sent so that the emptied form can be checked right away. Name goes blank,
    // while Country shows its default again.
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(DlgText(dlg, 111), "") << "the form is empty for the next card";
    EXPECT_EQ(DlgText(dlg, 112), "Norway");
    TypeRow(dlg, 111, "Amy Adams");
    TypeRow(dlg, 112, "Iceland");
    // Posted messages are handled in order, so OK stores the second card before Cancel closes the
    // form.
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  // The result is 1 although the form ended with Cancel: the cards stored before it remain.
  ASSERT_EQ(AddCardsWithForm(host_), 1);
  SetEntryFormShownForTest(nullptr);
  EXPECT_TRUE(shown);
  const OpenCardfileState& st = OpenCardfile();
  // A new book starts with one blank card, and the first stored card takes its place. Two OKs
  // therefore give 2 cards, not 3.
  ASSERT_EQ(st.CardCount(), 2);
  EXPECT_STREQ(st.index[0].line, "Amy Adams, Iceland");
  EXPECT_STREQ(st.index[1].line, "Zed Young, Norway");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[1], body), 1);
  // Only the beginning is compared, because the record goes on with the lines of the ten empty
  // fields.
  EXPECT_EQ(body.text.rfind("Zed Young\r\nNorway\r\n", 0), 0u) << body.text;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text.rfind("Amy Adams\r\nIceland\r\n", 0), 0u) << body.text;
}

// Cards the entry form adds renumber the others: the look-up box's list still names the cards it
// shows when an entry is chosen.
TEST_F(CardTextSheetsTest, TheLookUpListFollowsCardsAddedByTheEntryForm) {
  ASSERT_EQ(NewCardBook(OpenCardfile(), "Name\r\nCity\r\n"), 1);
  RefreshCardBook();
  // Runs the form once, stores a card per name and closes it with Cancel. A failed ASSERT in here
  // leaves only the lambda, so the card counts are checked again by the test itself.
  auto addCards = [&](std::vector<const char*> names) {
    SetEntryFormShownForTest([&](HWND dlg) {
      hv::test::PumpUntilIdle();
      for (const char* name : names) {
        TypeRow(dlg, 111, name);
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
      }
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_EQ(AddCardsWithForm(host_), 1);
    SetEntryFormShownForTest(nullptr);
  };
  addCards({"Brown", "Clark"});
  HWND lookup = CardBookLookupEdit(), combo = CardBookLookupCombo();
  SetFocus(lookup);
  // Both names contain an "r", so Return in the look-up box lists Brown as entry 0 and Clark as
  // entry 1, the same numbers the cards have at this point.
  SetWindowTextA(lookup, "r");
  hv::test::Key(lookup, Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);  // Brown, Clark
  addCards({"Aaron", "Abel"});
  ASSERT_EQ(OpenCardfile().CardCount(), 4);
  // Aaron and Abel sort in front, so Clark moves from card 1 to card 3 while staying entry 1 of
  // the list. Taking the entry's number as a card number would now open Abel.
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  // The notice goes to book_, the window that handles the combo's changes, because setting the
  // selection by message does not raise it.
  SendMessageA(book_, WM_COMMAND, MAKEWPARAM(kLookupComboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  hv::test::PumpUntilIdle();
  const OpenCardfileState& st = OpenCardfile();
  EXPECT_STREQ(st.index[static_cast<std::size_t>(st.currentCard)].line, "Clark") << "the entry names Clark";
}

// Four fields hide the other rows and the scroll bar; Up on the first row goes to the fourth; a
// value of blanks is nothing to add (OK beeps); the 100th card closes the form.
TEST_F(CardTextSheetsTest, TheEntryFormOfFourFieldsWrapsUpAndClosesAtTheHundredthCard) {
  ASSERT_EQ(NewCardBook(OpenCardfile(), "Name\r\nPhone\r\nCity\r\nMail\r\n"), 1);
  RefreshCardBook();
  bool closedByItself = false;
  SetEntryFormShownForTest([&](HWND dlg) {
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 121)));
    // Row 114 belongs to the fourth and last field, so 115 is the first row without one. With
    // every field in view the scroll bar has no use and is hidden too.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 114)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 115)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 120)));
    SetFocus(GetDlgItem(dlg, 111));
    Key(dlg, 111, VK_UP);
    EXPECT_EQ(GetFocus(), RowEdit(dlg, 114));
    // Blanks do not count as a value. When the focus leaves, the row is stored as empty, so the OK
    // that follows finds nothing to add and the count stays at the one blank card of the new book.
    TypeRow(dlg, 111, "   ");
    SetFocus(GetDlgItem(dlg, 112));  // the row is stored: empty, nothing pending
    EXPECT_EQ(DlgText(dlg, 111), "");
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(OpenCardfile().CardCount(), 1) << "nothing was added";
    // The first card fills the blank one, so the hundredth round brings the count to 100. IsWindow
    // ends the loop if the form closes sooner, and starting at 1000 keeps the names equally long,
    // so they sort in the order typed.
    for (int i = 0; i < 100 && IsWindow(dlg); ++i) {
      TypeRow(dlg, 111, ("Card " + std::to_string(1000 + i)).c_str());
      SendMessageA(dlg, WM_COMMAND, IDOK, 0);
      // The form has to finish closing before the loop asks whether its window still exists.
      hv::test::PumpUntilIdle();
    }
    // No Cancel is posted in this test, so AddCardsWithForm can return only because the form
    // closes itself. The last message shows that the card limit was the reason.
    closedByItself = LastMessage() == RID_STRING(24151);
  });
  ASSERT_EQ(AddCardsWithForm(host_), 1);
  SetEntryFormShownForTest(nullptr);
  EXPECT_TRUE(closedByItself);
  EXPECT_EQ(OpenCardfile().CardCount(), 100);
}

// Append: a saved cardfile whose fields are the open one's in another order shows the field
// matching; the duplicates question keeps the existing card; the cards land sorted.
TEST_F(CardTextSheetsTest, AppendPairsTheFieldsAsksAboutDuplicatesAndSortsTheCards) {
  // Both files hold a Brown, with phone 1 here and phone 9 in the other, so the phone tells
  // afterwards which of the two cards was kept.
  ASSERT_EQ(WriteImportedCardfile(PlanTextImport("Name,Phone\r\nBrown,1\r\nDavis,2\r\n", {}, false),
                                  dir_ + "/mine.hcf"), 1);
  ASSERT_EQ(WriteImportedCardfile(PlanTextImport("Phone,Name\r\n3,Adams\r\n9,Brown\r\n", {}, false),
                                  dir_ + "/theirs.hcf"), 1);
  ASSERT_EQ(OpenCardfileInSet(TheCardfileSet(), OpenCardfile(), dir_ + "/mine.hcf", true), 1);
  // Cards named by their name alone, so that the two Browns are duplicates.
  OpenCardfile().SetIndexDefinition("Name");
  // A new index definition does not change the lines already built. Each card is read and its line
  // rebuilt from the text, or the two Browns would still differ by their phones.
  for (auto& e : OpenCardfile().index) {
    CardBody body;
    ASSERT_EQ(ReadCardRecord(OpenCardfile(), e, body), 1);
    RebuildCardIndexLine(OpenCardfile(), e, body.text);
  }
  RefreshCardBook();
  SetAppendFileBoxForTest([&] { return dir_ + "/theirs.hcf"; });
  bool asked = false, matched = false;
  SetAppendDialogShownForTest([&](HWND dlg) {
    asked = true;
    // The dialog opens with 473 chosen. The test takes 474, which keeps the existing card when
    // both have the same index line.
    EXPECT_EQ(IsDlgButtonChecked(dlg, 473), BST_CHECKED);
    CheckRadioButton(dlg, 473, 475, 474);
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "append_duplicates.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  SetMatchFieldDialogShownForTest([&](HWND dlg) {
    matched = true;
    EXPECT_EQ(SendDlgItemMessageA(dlg, 461, LB_GETCOUNT, 0, 0), 2) << "both fields pair by name";
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(CardFeatureCommand(host_, 100, 0), 1);
  SetAppendDialogShownForTest(nullptr);
  SetMatchFieldDialogShownForTest(nullptr);
  SetAppendFileBoxForTest(nullptr);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(matched);
  const OpenCardfileState& st = OpenCardfile();
  // Two cards were there, Adams is added and the second Brown is dropped, which makes three. The
  // appended values are also put in the open cardfile's order: 3,Adams in the file becomes Adams
  // followed by 3.
  ASSERT_EQ(st.CardCount(), 3);
  EXPECT_STREQ(st.index[0].line, "Adams");
  EXPECT_STREQ(st.index[1].line, "Brown");
  EXPECT_STREQ(st.index[2].line, "Davis");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[1], body), 1);
  EXPECT_EQ(body.text.rfind("Brown\r\n1\r\n", 0), 0u) << "the existing Brown stays: " << body.text;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text.rfind("Adams\r\n3\r\n", 0), 0u) << body.text;
  EXPECT_EQ(st.fieldCount, 2);
}

// Command 414 lists the remembered pairs; Delete takes the selected one out and OK stores the rest.
TEST_F(CardTextSheetsTest, TheRememberedPairsDialogDeletesTheSelectedPair) {
  ASSERT_TRUE(SaveFieldPairs({{"Tel", "Phone"}, {"Town", "City"}, {"Mail", "Email"}}));
  SetAppendDialogShownForTest([&](HWND dlg) {
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 3);
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 1, 0);
    // The pair for Town leaves the list, so the pair for Mail moves up to row 1 and is now the
    // selected one.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(310, BN_CLICKED), 0);
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCURSEL, 0, 0), 1) << "the selection stays at the row";
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDeleteMatchFieldDialog(host_), 1);
  SetAppendDialogShownForTest(nullptr);
  std::vector<FieldPair> pairs;
  // The pairs are loaded again from storage, which shows that OK wrote the shortened list and kept
  // the order of the rest.
  ASSERT_TRUE(LoadFieldPairs(pairs));
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, "Tel");
  EXPECT_EQ(pairs[1].first, "Mail");
}

// Save As to a text type writes the export; the cardfile keeps its own name and stays unsaved.
TEST_F(CardTextSheetsTest, SaveAsATextTypeWritesTheCardsAsTextAndKeepsTheCardfilesName) {
  // The name Davis, Ann contains the comma that separates CSV values. The export has to quote it
  // there but not in the tab-separated file.
  ASSERT_EQ(WriteImportedCardfile(PlanTextImport("Name,Phone\r\nBrown,1\r\n\"Davis, Ann\",2\r\n", {}, false),
                                  dir_ + "/mine.hcf"), 1);
  ASSERT_EQ(OpenCardfileInSet(TheCardfileSet(), OpenCardfile(), dir_ + "/mine.hcf", true), 1);
  // The flag is set by hand, because a newly opened cardfile has no changes; only then can the
  // test show that the export does not clear it.
  OpenCardfile().modified = true;
  CardfileUi& ui = TheCardfileUi();
  const auto saved = ui.askSaveName;
  for (const char* name : {"/out.csv", "/out.txt"}) {
    // The extension picks the format: .csv separates with commas, .txt with tabs. The function
    // refers to the loop variable, so the original is put back after the loop.
    ui.askSaveName = [&](const OpenCardfileState&) { return dir_ + name; };
    EXPECT_EQ(CardBookCommand(host_, 105, 0), 1);
    EXPECT_EQ(OpenCardfile().path, dir_ + "/mine.hcf");
    EXPECT_TRUE(OpenCardfile().modified);
  }
  ui.askSaveName = saved;
  const std::string csv = ReadAll(dir_ + "/out.csv"), tsv = ReadAll(dir_ + "/out.txt");
  EXPECT_EQ(csv.rfind("Name,Phone", 0), 0u) << csv;
  EXPECT_NE(csv.find("\r\nBrown,1"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"Davis, Ann\",2"), std::string::npos) << csv;
  EXPECT_EQ(tsv.rfind("Name\tPhone", 0), 0u) << tsv;
  EXPECT_NE(tsv.find("Davis, Ann\t2"), std::string::npos) << tsv;
}

// Command 152: Up moves the open cardfile's tab to the front (a beep at the end); the open
// cardfile stays current at its new place and the others keep their order.
TEST_F(CardTextSheetsTest, ReorderingTheTabsKeepsTheOpenCardfileCurrent) {
  CardfileSet& set = TheCardfileSet();
  for (const char* name : {"/a.hcf", "/b.hcf", "/c.hcf"}) {
    ASSERT_EQ(WriteImportedCardfile(PlanTextImport("Name\r\nX\r\n", {}, false), dir_ + name), 1);
    ASSERT_EQ(OpenCardfileInSet(set, OpenCardfile(), dir_ + name, true), 1);
  }
  // Three records, not four: the untitled cardfile the fixture started with does not remain beside
  // the opened ones.
  ASSERT_EQ(set.records.size(), 3u);
  std::vector<std::string> before;
  for (const auto& r : set.records) before.push_back(r.path);
  ASSERT_EQ(set.records[set.current].path, dir_ + "/c.hcf");
  SetOrderDialogShownForTest([&](HWND dlg) {
    // The order a, b, c becomes a, c, b and then c, a, b. A third press finds the tab already in
    // front and changes nothing.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(463, BN_CLICKED), 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(463, BN_CLICKED), 0);
    hv::test::ClearMessageBoxes();
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(463, BN_CLICKED), 0);  // already first: a beep only
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dlg), "reorder_cardfiles.png");
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(CardFeatureCommand(host_, 152, 0), 1);
  SetOrderDialogShownForTest(nullptr);
  ASSERT_EQ(set.records.size(), 3u);
  EXPECT_EQ(set.records[0].path, dir_ + "/c.hcf");
  EXPECT_EQ(set.records[1].path, before[0]);
  EXPECT_EQ(set.records[2].path, before[1]);
  // The open cardfile was record 2 and is now record 0. current has to follow it, or it would name
  // b, which now stands at 2.
  EXPECT_EQ(set.current, 0);
  EXPECT_EQ(OpenCardfile().path, dir_ + "/c.hcf");
}

// The phone-field dialog lists the fields with the recorded phone field selected; OK records
// the chosen field in the header, Cancel changes nothing.
TEST_F(CardTextSheetsTest, ThePhoneFieldDialogRecordsTheChosenField) {
  ASSERT_EQ(NewCardBook(OpenCardfile(), "Name\r\nTel:+47\r\nCity\r\n"), 1);
  // The flag is cleared so that finding it set afterwards shows that the dialog recorded a change.
  OpenCardfile().modified = false;
  SetOrderDialogShownForTest([&](HWND dlg) {
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 3);
    // No phone field has been recorded yet, so the list opens on its first entry.
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCURSEL, 0, 0), 0);
    char text[64] = {};
    SendDlgItemMessageA(dlg, 12, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Tel");
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 1, 0);
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ChoosePhoneField(host_), 1);
  // The header keeps a flag beside the number, since the number 0 alone could mean either the
  // first field or no choice at all.
  EXPECT_NE(OpenCardfile().header.flags & kHeaderPhoneField, 0);
  EXPECT_EQ(OpenCardfile().header.phoneField, 1);
  EXPECT_TRUE(OpenCardfile().modified);
  SetOrderDialogShownForTest([&](HWND dlg) {
    EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCURSEL, 0, 0), 1) << "the recorded field is selected";
    SendDlgItemMessageA(dlg, 12, LB_SETCURSEL, 2, 0);
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  // Cancel returns -1. The selection had been moved to City before that, and the recorded field
  // still has to be Tel.
  EXPECT_EQ(ChoosePhoneField(host_), -1);
  SetOrderDialogShownForTest(nullptr);
  EXPECT_EQ(OpenCardfile().header.phoneField, 1);
}

// Command 413 sets up a template with its fields; a cardfile without fields then takes them from
// the template chosen in the format command's offer.
TEST_F(CardTextSheetsTest, ATemplateSetUpByCommand413GivesANewCardfileItsFields) {
  std::vector<int> shownIds;
  // One hook serves three dialogs, told apart by id: 1050 sets up templates, 1049 takes a
  // template's fields and 1046 offers the templates to a cardfile without fields.
  SetTemplateDialogShownForTest([&](HWND dlg, int id) {
    shownIds.push_back(id);
    hv::test::PumpUntilIdle();
    if (id == 1050) {
      SetDlgItemTextA(dlg, 11, "People");
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(11, EN_CHANGE), 0);
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 308)));
      // This message is sent, so dialog 1049 opens, calls this same hook again and closes before
      // the call returns. The list checked next therefore already holds People.
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(308, BN_CLICKED), 0);  // runs dialog 1049
      EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 2) << "the built-in Contacts and People";
      hv::test::SavePng(hv::test::GrabWindow(dlg), "template_setup.png");
      PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(38, BN_CLICKED), 0);
    } else if (id == 1049) {
      for (const char* field : {"Name", "Phone", "City"}) {
        SetDlgItemTextA(dlg, 11, field);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(11, CBN_EDITCHANGE), 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(308, BN_CLICKED), 0);
      }
      // The typed "phone" differs from the listed Phone only in case and still counts as the same
      // name.
      SetDlgItemTextA(dlg, 11, "phone");
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(11, CBN_EDITCHANGE), 0);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 308))) << "a listed name is not added twice";
      EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 3);
      PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(38, BN_CLICKED), 0);
    } else if (id == 1046) {
      EXPECT_EQ(SendDlgItemMessageA(dlg, 13, CB_GETCOUNT, 0, 0), 3);  // no template, Contacts, People
      SendDlgItemMessageA(dlg, 13, CB_SETCURSEL, 2, 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(13, CBN_SELCHANGE), 0);
      EXPECT_EQ(SendDlgItemMessageA(dlg, 12, LB_GETCOUNT, 0, 0), 3);
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }
  });
  EXPECT_EQ(CardFeatureCommand(host_, 413, 0), 1);
  EXPECT_EQ(TemplateFields(ReadTemplatesText(), "People"), (std::vector<std::string>{"Name", "Phone", "City"}));
  // An empty list of names makes a cardfile without fields, and that state is what makes the
  // format command offer the templates.
  ASSERT_EQ(NewCardBook(OpenCardfile(), ""), 1);
  ASSERT_EQ(OpenCardfile().fieldCount, 0);
  EXPECT_EQ(RunCardFormatDialog(host_), 1);
  SetTemplateDialogShownForTest(nullptr);
  // The order shows the nesting: 1049 ran while 1050 was open, and 1046 came later from the format
  // command.
  EXPECT_EQ(shownIds, (std::vector<int>{1050, 1049, 1046}));
  std::string names;
  ASSERT_EQ(ReadFieldNames(OpenCardfile(), names), 1);
  EXPECT_EQ(names, "Name\r\nPhone\r\nCity\r\n");
  EXPECT_EQ(OpenCardfile().fieldCount, 3);
  EXPECT_EQ(OpenCardfile().IndexDefinition().rfind("Name", 0), 0u);
}
