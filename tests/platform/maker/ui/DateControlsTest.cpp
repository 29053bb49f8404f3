// The date, time and number fields answering the messages the dialogs send.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/Modules.h"
#include "platform/win/ControlImpl.h"
#include "platform/win/TestSupport.h"

namespace {

// The wParam of each WM_COMMAND the parent received: control id in the low word, notification code
// in the high word. It is global because a window procedure is a plain function without access to
// the fixture.
std::vector<WPARAM> g_commands;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) g_commands.push_back(wp);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Gives each test its own temporary home, a parent window that records notifications, and helpers
// to make controls, press keys and count changes. Controls are children of parent_, so they go
// when TearDown destroys it.
class DateControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // The variables are set before the platform is started below, so that what it looks up through
    // them lies in the temporary directory.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      QString dir = home_.path() + "/" + var;
      QDir().mkpath(dir);
      setenv(var, dir.toUtf8().constData(), 1);
    }
    hv::test::Init();
    ASSERT_NE(LoadLibraryA("pickfloa"), nullptr);
    // A window class stays registered for the whole process while SetUp runs for each test, and
    // registering the same name twice fails. The flag is set only after success.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = "DateTestParent";
      ASSERT_NE(RegisterClassA(&wc), 0);
      registered = true;
    }
    parent_ = CreateWindowExA(0, "DateTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    // The list outlives a test, so it is emptied here for the counts to start from zero.
    g_commands.clear();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    hv::test::PumpUntilIdle();
  }

  // For a child window the menu argument carries the control id, which later comes back in
  // WM_COMMAND. The check is an EXPECT because an ASSERT can't be used in a function that returns
  // a value.
  HWND Make(LPCSTR cls, int id) {
    HWND h = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 120, 24, parent_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }

  // Pumps the queue after the key, so the new value and its notification are there when the test
  // reads them.
  void Press(HWND h, int key) {
    hv::test::Key(h, key);
    hv::test::PumpUntilIdle();
  }

  // Takes the year and month as people write them and turns them to the tm convention: 2024 and 2
  // become 124 and 1. The -1 leaves it to the conversion whether summer time holds.
  static TimeValue Local(int y, int mon, int d, int h, int m) {
    TimeFields f{};
    f.tm_year = y - 1900;
    f.tm_mon = mon - 1;
    f.tm_mday = d;
    f.tm_hour = h;
    f.tm_min = m;
    f.tm_isdst = -1;
    return ZnMakeTime(&f);
  }

  int Changes(int id) const {
    int n = 0;
    // Each match adds 1. Other codes from the same control, such as DCN_PICKERSTEPPED, don't
    // count.
    for (WPARAM w : g_commands) n += LOWORD(w) == id && HIWORD(w) == DCN_CHANGED;
    return n;
  }

  QTemporaryDir home_;
  HWND parent_ = nullptr;
};

}  // namespace

TEST_F(DateControlTest, DateFieldStepsDaysAndMonthsWithinItsLimits) {
  HWND date = Make(WC_DATEFIELD, 7);
  // The day before a leap day: two steps up must pass through 29 February to 1 March, with the
  // time of day kept at 10:30.
  TimeValue start = Local(2024, 2, 28, 10, 30);
  SendMessageA(date, DCM_SETVALUE, DCP_DATE, start);
  EXPECT_EQ(SendMessageA(date, DCM_GETVALUE, DCP_DATE, 0), start);
  EXPECT_EQ(Changes(7), 0);  // the program's own value is not reported
  SetFocus(date);
  Press(date, Qt::Key_Up);
  EXPECT_EQ(SendMessageA(date, DCM_GETVALUE, 0, 0), Local(2024, 2, 29, 10, 30));
  Press(date, Qt::Key_Up);
  EXPECT_EQ(SendMessageA(date, DCM_GETVALUE, 0, 0), Local(2024, 3, 1, 10, 30));
  Press(date, Qt::Key_Down);
  EXPECT_EQ(SendMessageA(date, DCM_GETVALUE, 0, 0), Local(2024, 2, 29, 10, 30));
  // One notification for each of the three keys pressed so far.
  EXPECT_EQ(Changes(7), 3);
  Press(date, Qt::Key_PageUp);
  EXPECT_EQ(SendMessageA(date, DCM_GETVALUE, 0, 0), Local(2024, 3, 29, 10, 30));
  // The highest value holds the field.
  SendMessageA(date, DCM_SETMAX, 0, Local(2024, 3, 30, 0, 0));
  // A day after 29 March 10:30 would be 30 March 10:30, past the limit, so the value becomes the
  // limit itself, midnight included. The second key can't move it further.
  Press(date, Qt::Key_Up);
  Press(date, Qt::Key_Up);
  EXPECT_EQ(SendMessageA(date, DCM_GETVALUE, 0, 0), Local(2024, 3, 30, 0, 0));
}

TEST_F(DateControlTest, PanePickerReportsSteps) {
  HWND picker = Make(WC_DATEPICKER, 13029);
  SendMessageA(picker, DCM_SETVALUE, 0, Local(2025, 12, 31, 12, 0));
  SetFocus(picker);
  Press(picker, Qt::Key_Up);
  EXPECT_EQ(SendMessageA(picker, DCM_GETVALUE, 0, 0), Local(2026, 1, 1, 12, 0));
  // Only the key is reported, not the value set before it. The picker sends a code of its own
  // instead of DCN_CHANGED.
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0], MAKEWPARAM(13029, DCN_PICKERSTEPPED));
}

// The arrow opens the floating month (made at its first opening); a day clicked there is the
// picker's new date, reported to its parent.
TEST_F(DateControlTest, PanePickerTakesTheDayClickedInItsFloatingMonth) {
  HWND picker = Make(WC_DATEPICKER, 13029);
  SendMessageA(picker, DCM_SETVALUE, 0, Local(2025, 12, 31, 12, 0));
  // The control is 120 wide, so x = 112 hits the arrow at its right end.
  hv::test::Click(picker, QPoint(112, 12));
  hv::test::PumpUntilIdle();
  QTableView* days = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // The floating month is a top-level window, not a child of the picker, so it is found as the
    // visible one holding a calendar; the days are the table inside that.
    if (auto* month = top->isVisible() ? top->findChild<QCalendarWidget*>() : nullptr) days = month->findChild<QTableView*>();
  }
  ASSERT_NE(days, nullptr) << "the arrow opened no floating month";
  // The 10th of the month shown: the row after the first holds only days of the month.
  QModelIndex tenth;
  for (int row = 1; row < days->model()->rowCount() && !tenth.isValid(); ++row) {
    for (int col = 0; col < days->model()->columnCount(); ++col) {
      QModelIndex i = days->model()->index(row, col);
      if (i.data().toString() == "10") tenth = i;
    }
  }
  ASSERT_TRUE(tenth.isValid());
  // visualRect answers in viewport coordinates, which is why the events go to the viewport and not
  // to the table.
  const QPoint at = days->visualRect(tenth).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Both events name the left button as their cause, but at the release it no longer counts
    // among the buttons held down.
    QMouseEvent e(type, at, days->viewport()->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(days->viewport(), &e);
  }
  hv::test::PumpUntilIdle();
  // Only the date changes; the 12:00 set before stays.
  EXPECT_EQ(SendMessageA(picker, DCM_GETVALUE, 0, 0), Local(2025, 12, 10, 12, 0));
  const bool reported = std::any_of(g_commands.begin(), g_commands.end(), [](WPARAM w) {
    return LOWORD(w) == 13029 && (HIWORD(w) == DCN_PICKERSTEPPED || HIWORD(w) == DCN_PICKERCHOSEN);
  });
  EXPECT_TRUE(reported);
}

TEST_F(DateControlTest, TimeFieldMovesInQuarterHours) {
  HWND time = Make(WC_TIMEFIELD, 1008);
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_HOUR, 0), -1);  // empty at first
  SendMessageA(time, DCM_SETSTEP, DCP_MINUTE, 15);
  SendMessageA(time, DCM_SETVALUE, DCP_HOUR, 9);
  SendMessageA(time, DCM_SETVALUE, DCP_MINUTE, 10);
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_HOUR, 0), 9);
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_MINUTE, 0), 10);
  // The messages have no part in choosing a section, so the test reaches the Qt widget behind the
  // window. The arrow keys act on its current section.
  auto* edit = qobject_cast<QTimeEdit*>(hv::FindControl(time)->widget());
  ASSERT_NE(edit, nullptr);
  SetFocus(time);
  hv::test::PumpUntilIdle();
  edit->setCurrentSection(QDateTimeEdit::MinuteSection);
  struct Step {
    int key;
    int hour, minute;
  };
  // From 9:10 the first step goes to the next quarter, 9:15, not to 9:25. Stepping down from 9:00
  // takes the hour along to 8:45.
  const Step steps[] = {{Qt::Key_Up, 9, 15}, {Qt::Key_Up, 9, 30}, {Qt::Key_Down, 9, 15}, {Qt::Key_Down, 9, 0},
                        {Qt::Key_Down, 8, 45}};
  for (const auto& s : steps) {
    Press(time, s.key);
    EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_HOUR, 0), s.hour);
    EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_MINUTE, 0), s.minute);
  }
  // The five keys are counted, not the values set by message.
  EXPECT_EQ(Changes(1008), 5);
  SendMessageA(time, DCM_SETVALUE, DCP_HOUR, 23);
  SendMessageA(time, DCM_SETVALUE, DCP_MINUTE, 45);
  edit->setCurrentSection(QDateTimeEdit::MinuteSection);
  // A quarter after 23:45 wraps round to 00:00 instead of stopping at the end of the day.
  Press(time, Qt::Key_Up);
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_HOUR, 0), 0);
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_MINUTE, 0), 0);
  // A TimeValue sets both parts from its local time; -1 empties the field.
  SendMessageA(time, DCM_SETVALUE, DCP_DATE, Local(2024, 5, 1, 14, 45));
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_HOUR, 0), 14);
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_MINUTE, 0), 45);
  // Emptying the hour empties the whole field, so the minute reads -1 as well.
  SendMessageA(time, DCM_SETVALUE, DCP_HOUR, -1);
  EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_MINUTE, 0), -1);
}

TEST_F(DateControlTest, NumberFieldKeepsDoublesWithinLimits) {
  HWND spin = Make(WC_SPINEDIT, 131);
  SendMessageA(spin, DCM_SETDECIMALS, 0, 2);
  // Doubles travel by address, since the integer message parameter can't carry a fraction. The -1
  // in out lies outside the limits, so a buffer left unwritten would show.
  double lo = 0.0, hi = 10.0, v = 2.5, out = -1;
  SendMessageA(spin, DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&lo));
  SendMessageA(spin, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&hi));
  SendMessageA(spin, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&v));
  SendMessageA(spin, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&out));
  EXPECT_DOUBLE_EQ(out, 2.5);
  SetFocus(spin);
  Press(spin, Qt::Key_Up);
  SendMessageA(spin, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&out));
  // With two decimals one step is 0.01.
  EXPECT_DOUBLE_EQ(out, 2.51);
  EXPECT_EQ(Changes(131), 1);
  // A value set by the program is held to the limits too: 25 becomes 10.
  v = 25.0;
  SendMessageA(spin, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&v));
  SendMessageA(spin, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&out));
  EXPECT_DOUBLE_EQ(out, 10.0);
  EXPECT_EQ(SendMessageA(spin, DCM_GETVALUE, 0, 0), FALSE);  // no buffer: nothing written
}

// A click into a time field while another control has the focus: the field takes the focus and
// the digits typed next replace the part clicked.
TEST_F(DateControlTest, DigitsTypedAfterAClickReplaceThePartClicked) {
  // The two clicks land left and right of the colon. Only the part clicked may change: "14" turns
  // 09:10 into 14:10, and "37" turns it into 09:37.
  const struct {
    int x;              // where the click lands in "09:10"
    const char* typed;
    int hour, minute;
  } cases[] = {{4, "14", 14, 10}, {36, "37", 9, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 50, 120, 24, parent_, nullptr,
                                nullptr, nullptr);
    HWND time = Make(WC_TIMEFIELD, 1008);
    SendMessageA(time, DCM_SETVALUE, DCP_HOUR, 9);
    SendMessageA(time, DCM_SETVALUE, DCP_MINUTE, 10);
    // The focus is put elsewhere first, so the field can have it afterwards only through the
    // click.
    SetFocus(edit);
    hv::test::PumpUntilIdle();
    hv::test::Click(time, QPoint(c.x, 12));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), time);
    for (const char* d = c.typed; *d; ++d) {
      // The Qt key codes of the digits equal their ASCII codes, so the character serves as the key
      // as well. Each digit is handled before the next is sent.
      hv::test::KeyAtFocus(*d, Qt::NoModifier, QString(QChar(*d)));
      hv::test::PumpUntilIdle();
    }
    EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_HOUR, 0), c.hour);
    EXPECT_EQ(SendMessageA(time, DCM_GETVALUE, DCP_MINUTE, 0), c.minute);
    // Both windows go at the end of each round, because the next round makes new ones at the same
    // place and with the same id.
    DestroyWindow(time);
    DestroyWindow(edit);
  }
}
