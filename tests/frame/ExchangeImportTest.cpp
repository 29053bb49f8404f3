// File > Import takes the files other programs exchange: in the card view a vCard file goes into
// the open card file and a calendar file, after a question, into the calendar; in the calendar
// views File > Import > Calendar File reads an iCalendar file. Each says what it brought.
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/ListPaneState.h"
#include "calendar/files/CalendarFilesSnapshot.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/InformationBox.h"
#include "calendar/rules/PlannerIni.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardMatchFieldDialog.h"
#include "cardfile/ui/CardTextSheets.h"
#include "engine/OneDayEventIO.h"
#include "engine/RepeatPatterns.h"
#include "engine/SlotEngine.h"
#include "frame/FrameState.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/TestSupport.h"
#include "store/CalItem.h"
#include "store/DayRecord.h"
#include "store/OpenStore.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"
#include "tests/cardfile/CardTestSupport.h"
#include "tests/store/PlannerTestSupport.h"

namespace frametest {
namespace {

class ExchangeImportTest : public FrameTest {
 protected:
  // The calendar of the data folder that the last run left open, with its windows.
  void SetUp() override {
    FrameTest::SetUp();
    CalendarWindowsWanted() = true;
    cal::SetInformationBoxRunner([](HWND) { return IDOK; });
    // A calendar of each test's own: the data folder lasts while the test program runs.
    static int calendars = 0;
    const std::string planner = DataFolder() + "Planner" + std::to_string(++calendars);
    ASSERT_TRUE(sys::ReplaceFileAtomically(cal::PlannerIniPath(planner), ""));
    WriteSetting(2925, 14005, planner);
    // The separated-text sheet is not what these files open: it is noted and cancelled.
    card::SetCardSheetShownForTest([this](HWND sheet) {
      textSheetShown_ = true;
      PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    });
  }
  void TearDown() override {
    boxes_.stop();
    card::SetCardSheetFileBoxForTest(nullptr);
    card::SetCardSheetShownForTest(nullptr);
    card::SetMatchFieldDialogShownForTest(nullptr);
    FrameTest::TearDown();
    DestroyCalendarWindows();
    cal::SetInformationBoxRunner(nullptr);
    CalendarWindowsWanted() = false;
  }
  static std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = TempRoot() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The subjects of the calendar's timed entries on a local day.
  static std::vector<std::string> Entries(int year, int month, int day) {
    const TimeValue noon = planner_test::Noon(year, month, day);
    std::vector<std::string> out;
    EXPECT_EQ(SlotEngineCreate(), 1);
    RepeatStore s;
    if (OpenRepeatStore(s, store::OpenCalendarBasePath(), store::kScheduleKind) != 1) return out;
    store::DayBlocks blocks;
    EngineReadDay(&s.dataFile, &s.journalFile, noon, blocks);
    SlotEngineObject()->LocalDay().ForEachEvent([&](SlotEvent* e, int, int) { out.push_back(e->Subject()); });
    CloseRepeatStore(s);
    return out;
  }
  // Each timed entry of the day: its subject and its note, as the schedule's files give them.
  static std::vector<std::pair<std::string, std::string>> EntryTexts(int year, int month, int day) {
    const TimeValue noon = planner_test::Noon(year, month, day);
    std::vector<std::pair<std::string, std::string>> out;
    EXPECT_EQ(SlotEngineCreate(), 1);
    RepeatStore s;
    if (OpenRepeatStore(s, store::OpenCalendarBasePath(), store::kScheduleKind) != 1) return out;
    store::DayBlocks blocks;
    EngineReadDay(&s.dataFile, &s.journalFile, noon, blocks);
    SlotEngineObject()->LocalDay().ForEachEvent(
        [&](SlotEvent* e, int, int) { out.emplace_back(e->Subject(), e->note); });
    CloseRepeatStore(s);
    return out;
  }
  // Closing asks whether to save the imported cards and entries: no.
  void StopWithoutSaving() {
    for (int i = 0; i < 4; ++i) hv::test::ScriptMessageBox(IDNO);
    Stop();
    hv::test::ClearMessageBoxes();
  }
  // Answers the file boxes that come up, one name each in turn, as a user types it and Enter.
  void AnswerFileBoxes(std::vector<std::string> names) {
    answers_ = std::move(names);
    answered_ = nullptr;
    QObject::connect(&boxes_, &QTimer::timeout, [this] {
      HWND box = GetActiveWindow();
      HWND edit = box ? GetDlgItem(box, edt1) : nullptr;
      if (!edit || box == answered_ || answers_.empty()) return;
      answered_ = box;
      SetDlgItemTextA(box, edt1, answers_.front().c_str());
      answers_.erase(answers_.begin());
      SetFocus(edit);
      PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    });
    boxes_.start(20);
  }
  static const hv::test::MessageBoxCall* LastBox() {
    return hv::test::MessageBoxCalls().empty() ? nullptr : &hv::test::MessageBoxCalls().back();
  }
  QTimer boxes_;
  std::vector<std::string> answers_;
  HWND answered_ = nullptr;
  bool textSheetShown_ = false;
};

const char kCalendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20260305T090000\r\nDURATION:PT1H\r\n"
    "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

TEST_F(ExchangeImportTest, TheCardViewsImportTakesAVCardFileIntoTheOpenCardfileAndSaysHowMany) {
  cardtest::Fixture f;
  f.fieldNames = "Last name\r\nFirst name\r\n";
  f.cards.push_back({"Adams\r\nAmy\r\n", "", {}, 0, 1600000000, "Adams"});
  const std::string cardfile = DataFolder() + "people.hcf";
  cardtest::WriteBytes(cardfile, cardtest::BuildCardFile(f));
  ASSERT_EQ(Start(cardfile.c_str()), frame::StartResult::Running);
  Command(302);
  const std::string path = WriteFile("contacts.vcf",
                                     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ferreira;Ana\r\nEND:VCARD\r\n"
                                     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Chidi\r\nEND:VCARD\r\n");
  card::SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? std::string() : path; });
  bool paired = false;
  card::SetMatchFieldDialogShownForTest([&](HWND dialog) {
    paired = true;
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);  // the pairs proposed by name
  });
  hv::test::ClearMessageBoxes();
  Command(112);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(textSheetShown_);
  EXPECT_TRUE(paired);
  // The fields named like the vCard's labels take its names, and the cards file by them.
  std::vector<std::string> lines;
  for (const card::CardIndexEntry& e : card::OpenCardfile().index) lines.emplace_back(card::IndexLineOf(e));
  EXPECT_EQ(lines, (std::vector<std::string>{"Adams", "Ferreira", "Okafor"}));
  ASSERT_NE(LastBox(), nullptr) << "the import says what it brought";
  EXPECT_EQ(LastBox()->text, "2 cards were imported.");
  EXPECT_EQ(LastBox()->type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  StopWithoutSaving();
}

// The program shows the calendar with the imported entry.
TEST_F(ExchangeImportTest, ACalendarFileChosenInTheCardViewGoesIntoTheCalendarOnlyWhenTheUserSaysSo) {
  ASSERT_EQ(Start(), frame::StartResult::Running);
  Command(302);
  const std::string path = WriteFile("dentist.ics", kCalendar);
  card::SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? std::string() : path; });
  hv::test::ClearMessageBoxes();
  hv::test::ScriptMessageBox(IDNO);
  Command(112);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(textSheetShown_);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, "dentist.ics holds calendar entries, not cards. Import them into the calendar?");
  EXPECT_EQ(frame::Frame().currentView, 302) << "nothing happened";
  hv::test::ScriptMessageBox(IDYES);
  Command(112);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(frame::Frame().currentView, 300);
  EXPECT_EQ(Entries(2026, 3, 5), std::vector<std::string>{"Dentist"});
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->text, "1 event was imported into the calendar.");
  EXPECT_EQ(LastBox()->type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  StopWithoutSaving();
}

TEST_F(ExchangeImportTest, TheCalendarsImportReadsAnICalendarFile) {
  ASSERT_EQ(Start(), frame::StartResult::Running);
  Command(300);
  HMENU bar = GetMenu(frame::Frame().mainWindow);
  SendMessageA(frame::Frame().mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  const UINT state = GetMenuState(bar, 2532, MF_BYCOMMAND);
  ASSERT_NE(state, static_cast<UINT>(-1)) << "File > Import offers calendar files";
  EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED), 0u);
  const std::string path = WriteFile("week.ics", kCalendar);
  hv::test::ClearMessageBoxes();
  AnswerFileBoxes({path});
  Command(2532);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Entries(2026, 3, 5), std::vector<std::string>{"Dentist"});
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->text, "1 event was imported into the calendar.");
  StopWithoutSaving();
}

// A file's content tells its kind when its name does not: a vCard saved as text, with or without a
// byte-order mark, is imported as cards.
TEST_F(ExchangeImportTest, AVCardUnderAnotherNameIsReadAsCardsWithOrWithoutAByteOrderMark) {
  cardtest::Fixture f;
  f.fieldNames = "Last name\r\nFirst name\r\n";
  f.cards.push_back({"Adams\r\nAmy\r\n", "", {}, 0, 1600000000, "Adams"});
  const std::string cardfile = DataFolder() + "people.hcf";
  for (const char* start : {"", "\xEF\xBB\xBF"}) {
    cardtest::WriteBytes(cardfile, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(cardfile.c_str()), frame::StartResult::Running);
    Command(302);
    const std::string path =
        WriteFile("contacts.txt", std::string(start) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ferreira;Ana\r\nEND:VCARD\r\n");
    card::SetCardSheetFileBoxForTest([&](bool save, const char*) { return save ? std::string() : path; });
    card::SetMatchFieldDialogShownForTest([&](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
    textSheetShown_ = false;
    hv::test::ClearMessageBoxes();
    Command(112);
    hv::test::PumpUntilIdle();
    EXPECT_FALSE(textSheetShown_) << "with a mark: " << (*start != 0);
    ASSERT_NE(LastBox(), nullptr) << "with a mark: " << (*start != 0);
    EXPECT_EQ(LastBox()->text, "1 card was imported.");
    StopWithoutSaving();
  }
}

// Every text an imported event brings comes back byte for byte from the schedule, whether the
// event stands alone or repeats, and the day keeps the entries it had before.
TEST_F(ExchangeImportTest, ImportedTextsComeBackByteForByteAndTheDayKeepsItsEntries) {
  ASSERT_EQ(Start(), frame::StartResult::Running);
  Command(300);
  using Texts = std::pair<std::string, std::string>;
  const auto import = [&](const std::string& name, const std::string& text) {
    AnswerFileBoxes({WriteFile(name, text)});
    hv::test::ClearMessageBoxes();
    Command(2532);
    hv::test::PumpUntilIdle();
    boxes_.stop();
  };
  import("lunch.ics", kCalendar);
  import("texts.ics",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
         "BEGIN:VEVENT\r\nDTSTART:20260305T080000\r\nDURATION:PT30M\r\nSUMMARY:Reading list\r\n"
         "DESCRIPTION:See https://example.edu/~smith/ for the ~ list\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nDTSTART:20260305T110000\r\nDURATION:PT30M\r\n"
         "SUMMARY:Tab\there~and \xE2\x82\xAC \xC2\xA0 \xF0\x9F\x98\x80\r\n"
         "DESCRIPTION:line one\\nline two\\, with a comma\\n~~~\tend\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nDTSTART:20260306T080000\r\nDURATION:PT30M\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
         "SUMMARY:Series ~ with\ta tab\r\nDESCRIPTION:first\\nsecond ~\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n");
  import("controls.vcs",
         "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20260305T140000\r\nDTEND:20260305T150000\r\n"
         "SUMMARY;ENCODING=QUOTED-PRINTABLE:del=7Fhere ~\r\n"
         "DESCRIPTION;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=A9=0D=0Anext=09tab=7F~\r\n"
         "END:VEVENT\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(EntryTexts(2026, 3, 5),
            (std::vector<Texts>{{"Reading list", "See https://example.edu/~smith/ for the ~ list"},
                                {"Dentist", ""},
                                {"Tab\there~and \xE2\x82\xAC \xC2\xA0 \xF0\x9F\x98\x80",
                                 "line one\r\nline two, with a comma\r\n~~~\tend"},
                                {"del\x7Fhere ~", "caf\xC3\xA9\r\nnext\ttab\x7F~"}}));
  for (int day : {6, 7})
    EXPECT_EQ(EntryTexts(2026, 3, day), (std::vector<Texts>{{"Series ~ with\ta tab", "first\r\nsecond ~"}})) << day;
  // The series text in the pattern file is whole UTF-8: no byte stands for a lost character.
  std::ifstream in(store::OpenCalendarBasePath() + "RPAT.HVW", std::ios::binary);
  const std::string patterns((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(patterns.find("Series \x10 with\x1BTa tab\x7F" "first\r\nsecond \x10\t"), std::string::npos);
  StopWithoutSaving();
}

// In the year view, Save As writes every file of the calendar and switches to it, or writes
// nothing and says why: a name whose schedule file cannot be written leaves no file under that
// name and keeps every row of the open calendar. File > Import into the untitled calendar asks
// to save it first; that Save As, with the name free again, writes the whole calendar, switches
// to it, and the import goes into it.
TEST_F(ExchangeImportTest, SaveAsFromTheYearViewWritesTheWholeCalendarOrNothing) {
  WriteSetting(2925, 14005, "");
  ASSERT_EQ(Start(), frame::StartResult::Running);
  Command(300);
  ASSERT_NE(TestPlannerOption(cal::kOptUntitled), 0u) << "a fresh start opens an untitled calendar";
  const std::string untitled = store::OpenCalendarBasePath();
  HWND list = CalendarPaneOf(store::kDayListKind);
  ASSERT_NE(list, nullptr);
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(list, kSelEditor));
  ASSERT_NE(editor, nullptr);
  SetFocus(editor);
  for (const char* text : {"Milk", "Bread", "Eggs"}) {
    hv::test::TypeText(editor, text);
    hv::test::Key(editor, Qt::Key_Down);
    hv::test::PumpUntilIdle();
  }
  const TimeValue day = Cal().loadedDate;
  const auto rowsOf = [day](const std::string& base, bool pending) {
    store::DayBlocks blocks;
    store::ReadDayRecord(base, static_cast<std::int32_t>(day), blocks, store::kDayListKind, true, pending);
    std::vector<std::string> texts;
    for (int slot = 0; slot < 3; ++slot) {
      store::CalItem item;
      store::GetCalItem(item, slot, blocks, store::kRecordWords | store::kRecordText1 | store::kRecordText2);
      texts.push_back(item.text1);
    }
    return texts;
  };
  const std::vector<std::string> typed{"Milk", "Bread", "Eggs"};
  Command(309);
  const std::string named = DataFolder() + "Kept";
  std::filesystem::create_directories(named + "SCHD.HVW");  // no schedule file can take this name
  hv::test::ClearMessageBoxes();
  for (int i = 0; i < 3; ++i) hv::test::ScriptMessageBox(IDYES);
  AnswerFileBoxes({named});
  Command(2005);
  hv::test::PumpUntilIdle();
  boxes_.stop();
  EXPECT_EQ(store::OpenCalendarBasePath(), untitled) << "the untitled calendar stays open";
  EXPECT_NE(TestPlannerOption(cal::kOptUntitled), 0u);
  ASSERT_NE(LastBox(), nullptr) << "the user is told";
  EXPECT_EQ(LastBox()->text, frame::LoadText(RID_STRING(13604)));
  for (const std::string& file : calfiles::CalendarFilePaths(named)) {
    if (file != named + "SCHD.HVW") {
      EXPECT_FALSE(sys::FileExists(file)) << file << " was written";
    }
  }
  EXPECT_EQ(rowsOf(untitled, true), typed) << "the rows stay in the open calendar";

  std::filesystem::remove(named + "SCHD.HVW");
  const std::string ics = WriteFile("dentist.ics", kCalendar);
  hv::test::ClearMessageBoxes();
  hv::test::ScriptMessageBox(IDYES);  // save the untitled calendar first
  AnswerFileBoxes({named, ics});
  Command(2532);
  hv::test::PumpUntilIdle();
  boxes_.stop();
  EXPECT_EQ(store::OpenCalendarBasePath(), named);
  EXPECT_EQ(TestPlannerOption(cal::kOptUntitled), 0u);
  char caption[512] = {};
  GetWindowTextA(frame::Frame().mainWindow, caption, sizeof caption);
  EXPECT_NE(std::string(caption).find("KEPT"), std::string::npos) << caption;
  for (const char* suffix : {"SCHD.HVW", "CALL.HVW", "DAYL.HVW", "TODO.HVW"})
    EXPECT_TRUE(sys::FileExists(named + suffix)) << suffix;
  EXPECT_EQ(rowsOf(named, false), typed) << "saved into the new calendar's file";
  EXPECT_EQ(Entries(2026, 3, 5), std::vector<std::string>{"Dentist"}) << "the import went into the saved calendar";
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->text, "1 event was imported into the calendar.");
  StopWithoutSaving();
}

// An import's report has the error icon only when entries were left out; entries that came in
// changed to fit are told with the information icon.
struct ReportCase {
  const char* file;
  const char* text;
  UINT icon;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.file; }
class ExchangeImportReportTest : public ExchangeImportTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(ExchangeImportReportTest, TheReportIsAnErrorOnlyWhenEntriesWereLeftOut) {
  ASSERT_EQ(Start(), frame::StartResult::Running);
  Command(300);
  const std::string path = WriteFile(GetParam().file, GetParam().text);
  hv::test::ClearMessageBoxes();
  AnswerFileBoxes({path});
  Command(2532);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Entries(2026, 3, 5).size(), 1u);
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->text.rfind("1 event was imported into the calendar.", 0), 0u) << LastBox()->text;
  EXPECT_EQ(LastBox()->type & MB_ICONMASK, GetParam().icon);
  StopWithoutSaving();
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ExchangeImportReportTest,
    testing::Values(ReportCase{"zone.ics",
                               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Review\r\n"
                               "DTSTART;TZID=Nowhere/Atlantis:20260305T090000\r\n"
                               "DTEND;TZID=Nowhere/Atlantis:20260305T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                               MB_ICONINFORMATION},
                    ReportCase{"left.ics",
                               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20260305T090000\r\n"
                               "DURATION:PT1H\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\n"
                               "DTSTART:20260306T090000\r\nDURATION:PT1H\r\nSUMMARY:Gone\r\nEXDATE:20260306T090000\r\n"
                               "END:VEVENT\r\nEND:VCALENDAR\r\n",
                               MB_ICONERROR}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.icon == MB_ICONERROR ? "LeftOut" : "Changed"; });

}  // namespace
}  // namespace frametest
