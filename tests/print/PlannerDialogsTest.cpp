// The planner and ring-binder print dialogs offscreen: what they propose, what they store, what
// they refuse, and pictures of each.
#include <QDir>

#include "PlannerTestFixture.h"
#include "cardfile/WorkingFile.h"
#include "frame/DialogExpand.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/binder/BinderDialog.h"
#include "print/planner/MarginSetDialog.h"
#include "print/planner/MarginSets.h"
#include "print/planner/PlannerDialogFields.h"
#include "print/planner/PlannerPrintSettings.h"

namespace {

using namespace print::planner;

// Runs `script` on the first visible window that holds control `id`.
std::function<void(HWND)> g_script;
// The id Poll is waiting for. It is a single slot, like g_script, so one dialog can be awaited at
// a time.
int g_control = 0;
// Stops at the first match by returning FALSE, so the handle written through `out` is the topmost
// visible window holding the control.
BOOL CALLBACK FindWithControl(HWND window, LPARAM out) {
  if (IsWindowVisible(window) && GetDlgItem(window, g_control)) {
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
  }
  return TRUE;
}
// Runs from the message loop of the modal dialog under test, which is the only code running while
// DialogBoxParamA blocks. Until the window shows up it returns and the timer tries again.
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
  HWND found = nullptr;
  EnumWindows(FindWithControl, reinterpret_cast<LPARAM>(&found));
  if (!found) return;
  // The timer goes first: a script may pump messages or open a nested dialog, and a further tick
  // would then start Poll again in the middle of it.
  KillTimer(nullptr, id);
  // Moved to a local and cleared before the call, so that the running script can itself call
  // OnDialogWith without overwriting the function being executed.
  auto script = std::move(g_script);
  g_script = nullptr;
  if (script) script(found);
}
void OnDialogWith(int control, std::function<void(HWND)> script) {
  g_control = control;
  g_script = std::move(script);
  // With no window the system ignores the 0 and makes up a timer id, which Poll receives and uses
  // to kill the timer.
  SetTimer(nullptr, 0, 10, Poll);
}

// SendMessage returns only after the dialog has handled the click, so a click that opens another
// modal dialog does not return until that one is closed.
void Click(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))); }
std::string Text(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}
std::string ResourceString(UINT id) {
  char text[256] = {};
  LoadStringA(print::PrintResources(), id, text, sizeof text);
  return text;
}

// Each test registers a script with OnDialogWith, then calls Run, which blocks until the script
// closes the dialog. Values to be checked after that are carried out through captured locals.
class PlannerDialogs : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    LoadLibraryA("pickfloa");
    const std::string folder = home_.path().toStdString() + "/data/";
    QDir().mkpath(QString::fromStdString(folder));
    card::SetCardDataFolder(folder);
    // The margin sets are shared state that outlives a test, so they start empty here and one
    // test's entries cannot show up in the next.
    SharedMarginSets() = MarginSets{};
  }
  void TearDown() override {
    card::SetCardDataFolder("");
    PlannerTest::TearDown();
  }
  // Hands the record to the dialog as its init parameter and returns the dialog's own result,
  // which the tests expect to be 1 after OK and 0 after Cancel.
  INT_PTR Run(UINT id, DLGPROC proc, void* record) {
    return DialogBoxParamA(print::PrintResources(), MAKEINTRESOURCEA(id), main_, proc, reinterpret_cast<LPARAM>(record));
  }
};

TEST_F(PlannerDialogs, TheThreeLayoutFamilyListsThreeLayoutsAndAnUnknownSavedLayoutOpensOnTheFirst) {
  // The saved layout is 7, beyond a list of three, so the selection has to fall back to index 0.
  PlannerPageRecord r = Record(kThreeLayoutKind, 0, 0, 7);
  std::string title;
  LRESULT count = 0, selected = -1;
  OnDialogWith(1221, [&](HWND d) {
    title = Text(d);
    count = SendDlgItemMessageA(d, 1221, CB_GETCOUNT, 0, 0);
    selected = SendDlgItemMessageA(d, 1221, CB_GETCURSEL, 0, 0);
    hv::test::SavePng(hv::test::GrabWindow(d), "dlg_desk_planner.png");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Run(201, print::PrintDeskPlannerDlgProc, &r), 0);
  EXPECT_EQ(title, ResourceString(14128));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(selected, 0);
}

TEST_F(PlannerDialogs, AnOffsetOfThePrintableWidthIsTakenAndOneHundredthMoreIsRefused) {
  PlannerPageRecord r = Record(kSixLayoutKind, 0, 0, 2);
  double width = 0, height = 0;
  ASSERT_TRUE(PrintableInches(&width, &height));
  hv::test::ClearMessageBoxes();
  size_t refusals = 0;
  OnDialogWith(1221, [&](HWND d) {
    // The field itself is bounded; lift its bound so the dialog's own check is what refuses.
    const double wide = width + 1;
    SendDlgItemMessageA(d, 1213, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&wide));
    SetNumberField(d, 1213, width + 0.01);
    Click(d, IDOK);
    hv::test::PumpUntilIdle();
    refusals = hv::test::MessageBoxCalls().size();
    // The refusal left the dialog open, so the same run goes on with a value exactly at the limit.
    // The -0.5 shows that negative offsets are taken.
    SetNumberField(d, 1213, width);
    SetNumberField(d, 1217, -0.5);
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(201, print::PrintDeskPlannerDlgProc, &r), 1);
  // Offsets are stored in hundredths of an inch, rounded to the nearest: a width of 8.5 would be
  // kept as 850.
  EXPECT_EQ(HorizontalOffset(r), static_cast<int>(width * 100 + 0.5));
  EXPECT_EQ(VerticalOffset(r), -50);
  EXPECT_EQ(r.words[0], 2);
  // The record came in with day 0, so a day here shows that OK wrote the dialog's dates.
  EXPECT_NE(FirstDay(r), 0);
  EXPECT_EQ(refusals, 1u);
}

TEST_F(PlannerDialogs, TheFontButtonEditsTheFontOfTheLayoutChosenInTheListBeforeOk) {
  PlannerPageRecord r = Record(kSixLayoutKind, 0, 0, 0);
  OnDialogWith(1221, [&](HWND d) {
    SendDlgItemMessageA(d, 1221, CB_SETCURSEL, 2, 0);
    // Registered before the click on 1223, because that click blocks inside the font dialog and
    // nothing after it runs until the inner script has closed it.
    OnDialogWith(1138, [](HWND font) {
      // A face the machine has, then the size.
      char face[64] = {};
      SendDlgItemMessageA(font, 1136, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(face));
      SetDlgItemTextA(font, 1136, face);
      SetDlgItemTextA(font, 1138, "14");
      SendMessageA(font, WM_COMMAND, IDOK, 0);
    });
    Click(d, 1223);
    Click(d, IDCANCEL);
  });
  // The outer dialog is cancelled, yet the new size stays: font edits go into the record at once,
  // and only into the layout selected in the list, not the one saved in the record.
  EXPECT_EQ(Run(201, print::PrintDeskPlannerDlgProc, &r), 0);
  EXPECT_EQ(r.fonts[2].lfHeight, 14);
  EXPECT_EQ(r.fonts[0].lfHeight, 8);
  EXPECT_EQ(r.fonts[2].lfWeight, 0);
}

TEST_F(PlannerDialogs, ThePocketDialogShowsTheFixedFormatsListsSetAndDisabledInBothSizes) {
  // The record starts out with the three-panel option, so the lists read below get their values
  // from the click on 1131 and not from the saved bits.
  PlannerPageRecord r = Record(kPocketKind, 0, 0, 0x80 | 0x1);
  LRESULT lists[3] = {};
  bool enabled[3] = {true, true, true};
  int heightShort = 0, heightLong = 0;
  OnDialogWith(1131, [&](HWND d) {
    RECT a{};
    // Measured before and after the click on 1578, since the dialog grows in place.
    GetWindowRect(d, &a);
    heightShort = a.bottom - a.top;
    hv::test::SavePng(hv::test::GrabWindow(d), "dlg_pocket_planner.png");
    Click(d, 1131);
    for (int i = 0; i < 3; ++i) {
      lists[i] = SendDlgItemMessageA(d, 1123 + i, CB_GETCURSEL, 0, 0);
      enabled[i] = IsWindowEnabled(GetDlgItem(d, 1123 + i));
    }
    Click(d, 1578);
    GetWindowRect(d, &a);
    heightLong = a.bottom - a.top;
    hv::test::SavePng(hv::test::GrabWindow(d), "dlg_pocket_planner_expanded.png");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Run(200, print::PrintPocketPlannerDlgProc, &r), 0);
  EXPECT_EQ(lists[0], kDayListPanel);
  EXPECT_EQ(lists[1], kCallsPanel);
  EXPECT_EQ(lists[2], kSchedulePanel);
  for (bool e : enabled) EXPECT_FALSE(e);
  EXPECT_GT(heightLong, heightShort);
  // Cancel stores nothing in the record.
  EXPECT_EQ(Options(r), 0x81u);
}

TEST_F(PlannerDialogs, OkTakesTheChosenSetsMarginsAndCancelKeepsTheSetsEdited) {
  SharedMarginSets().entries = {{"Half", 0.5, 0.5, 0.25, 1.0}, {"None", 0, 0, 0, 0}};
  SharedMarginSets().selected = 0;
  ASSERT_EQ(SaveMarginSets(), 1);
  PlannerPageRecord r = Record(kPocketKind, 0, 0, 0x40);
  OnDialogWith(1131, [&](HWND d) {
    EXPECT_EQ(SendDlgItemMessageA(d, 1107, CB_GETCOUNT, 0, 0), 2);
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(200, print::PrintPocketPlannerDlgProc, &r), 1);
  // Inches become hundredths: the selected set is "Half", so 0.5 gives 50, 0.25 gives 25 and 1.0
  // gives 100.
  EXPECT_EQ(Margin(r, 0), 50);
  EXPECT_EQ(Margin(r, 2), 25);
  EXPECT_EQ(Margin(r, 3), 100);
  // The sets listed but none chosen: the record keeps its margins.
  r.words[1] = 77;
  OnDialogWith(1131, [&](HWND d) {
    SendDlgItemMessageA(d, 1107, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(200, print::PrintPocketPlannerDlgProc, &r), 1);
  EXPECT_EQ(Margin(r, 0), 77);
  // Edits made while the dialog is open survive its Cancel.
  OnDialogWith(1131, [&](HWND d) {
    SharedMarginSets().entries.push_back({"Added", 1, 1, 1, 1});
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Run(200, print::PrintPocketPlannerDlgProc, &r), 0);
  // Memory is emptied so that the three entries can only come from the file: the two saved at the
  // start and the one added before Cancel.
  SharedMarginSets() = MarginSets{};
  EXPECT_EQ(LoadMarginSets(), 1);
  EXPECT_EQ(SharedMarginSets().entries.size(), 3u);
}

// The margin sets cannot be written at OK: the user is told, the next dialog of the run still
// offers the set they added (the older file is not read over it), and its OK writes it.
TEST_F(PlannerDialogs, MarginSetsThatCouldNotBeSavedAreToldAndKeptForTheNextSave) {
  SharedMarginSets().entries = {{"Half", 0.5, 0.5, 0.25, 1.0}, {"None", 0, 0, 0, 0}};
  SharedMarginSets().selected = 0;
  ASSERT_EQ(SaveMarginSets(), 1);
  PlannerPageRecord r = Record(kPocketKind, 0, 0, 0x40);
  hv::test::ClearMessageBoxes();
  OnDialogWith(1131, [&](HWND d) {
    SharedMarginSets().entries.push_back({"Added", 1, 1, 1, 1});
    // Injected once the dialog is up and lifted after it closes, so that the save made by OK is
    // the one that fails.
    sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename);
    Click(d, IDOK);
  });
  // A failed save of the sets does not turn OK into a refusal: the dialog still closes with 1.
  EXPECT_EQ(Run(200, print::PrintPocketPlannerDlgProc, &r), 1);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(MarginSetFilePath()), std::string::npos);
  LRESULT listed = 0;
  OnDialogWith(1131, [&](HWND d) {
    listed = SendDlgItemMessageA(d, 1107, CB_GETCOUNT, 0, 0);
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(200, print::PrintPocketPlannerDlgProc, &r), 1);
  EXPECT_EQ(listed, 3);
  SharedMarginSets() = MarginSets{};
  EXPECT_EQ(LoadMarginSets(), 1);
  EXPECT_EQ(SharedMarginSets().entries.size(), 3u);
}

TEST_F(PlannerDialogs, AddingANameThatDiffersOnlyInCaseOnlyBeeps) {
  SharedMarginSets().entries = {{"Planner", 0.5, 0.5, 0.5, 0.5}};
  SharedMarginSets().selected = 0;
  int beeps = 0;
  size_t afterDuplicate = 0, afterNew = 0;
  OnDialogWith(2222, [&](HWND d) {
    hv::test::SavePng(hv::test::GrabWindow(d), "dlg_margin_sets.png");
    // The counter is a running total, so the beeps of the duplicate are the difference between
    // this reading and the one after the click.
    beeps = hv::test::BeepCount();
    SetDlgItemTextA(d, 2222, "PLANNER");
    Click(d, 2223);
    afterDuplicate = SharedMarginSets().entries.size();
    beeps = hv::test::BeepCount() - beeps;
    SetDlgItemTextA(d, 2222, "Desk");
    SetNumberField(d, 1115, 0.75);
    Click(d, 2223);
    afterNew = SharedMarginSets().entries.size();
    // Id 2 is IDCANCEL, but the expected result is 1 and "Desk" stays in the list: closing this
    // way does not undo an addition.
    Click(d, 2);
  });
  EXPECT_EQ(RunMarginSetDialog(main_), 1);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(afterDuplicate, 1u);
  ASSERT_EQ(afterNew, 2u);
  EXPECT_EQ(SharedMarginSets().entries[1].name, "Desk");
  EXPECT_EQ(SharedMarginSets().entries[1].left, 0.75);
  // The set just added becomes the selected one.
  EXPECT_EQ(SharedMarginSets().selected, 1);
}

TEST_F(PlannerDialogs, TheBinderDialogStoresOffsetsInHundredthsAndRefusesAReversedRange) {
  print::binder::BinderPrintSettings s;
  hv::test::ClearMessageBoxes();
  OnDialogWith(105, [&](HWND d) {
    hv::test::SavePng(hv::test::GrabWindow(d), "dlg_binder_print.png");
    SetNumberField(d, 105, -0.5);
    SetNumberField(d, 108, 0.25);
    const TimeValue first = DateField(d, 101);
    // Times are in seconds, so this puts the end of the range three days before its start. The
    // later date three days after it must pass, which is why one message box is expected in all.
    SetDateField(d, 102, first - 86400 * 3);
    Click(d, IDOK);
    hv::test::PumpUntilIdle();
    SetDateField(d, 102, first + 86400 * 3);
    Click(d, IDOK);
  });
  EXPECT_EQ(DialogBoxParamA(print::PrintResources(), MAKEINTRESOURCEA(211), main_, print::binder::PrintBinderDlgProc,
                            reinterpret_cast<LPARAM>(&s)),
            1);
  EXPECT_EQ(s.leftX, -50);
  EXPECT_EQ(s.rightY, 25);
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
}

}  // namespace
