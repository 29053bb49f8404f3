// A date selected in a text goes with a switch to the calendar: again the day view opens at it,
// from the card view the day view opens there.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "frame/shared/DateHelpers.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

class SwitchDateTest : public FrameTest {
 protected:
    // Installed only after the start and any first view change, so calls_ holds just what the
    // tested switch causes. Other services are let through unrecorded, and each answer is handed
    // back unchanged.
    void Record()
    {
        frame::Neighbours().serviceCall = [this](const char* name, LPARAM arg, int answer) {
            const std::string n = name;
            if (n == "SendDateRefresh" || n == "ShowDayView") calls_.emplace_back(n, arg);
            return answer;
        };
    }
    // The edit becomes a child of the view on show and takes the focus, so the view has to be
    // switched to before this is called.
    HWND EditWithText(const char* text)
    {
        HWND page = frame::CurrentViewWindow();
        HWND edit = CreateWindowExA(0, "Edit", text, WS_CHILD | WS_VISIBLE, 10, 40, 200, 24, page, nullptr, nullptr,
                                    nullptr);
        SetFocus(edit);
        return edit;
    }
    std::vector<std::pair<std::string, LPARAM>> calls_;
};

TEST_F(SwitchDateTest, ASelectedDateInTheDayViewOpensThatDay)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_EQ(frame::CurrentViewId(), 300);
    char today[16] = {};
    ShortDateText(today);
    // The expected date goes through ParseDateText from the same text that is selected, so the
    // test holds on whatever day it runs.
    const TimeValue date = ParseDateText(today, 0);
    ASSERT_NE(date, 0);
    const std::string text = std::string("on ") + today + " at noon";
    HWND edit = EditWithText(text.c_str());
    // "on " is three characters long, so the selection covers the date alone: a date of 8
    // characters is selected from 3 to 11.
    SendMessageA(edit, EM_SETSEL, 3, 3 + static_cast<LPARAM>(std::strlen(today)));
    Record();
    Command(300);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0], std::make_pair(std::string("SendDateRefresh"), static_cast<LPARAM>(date)));
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 3u);  // collapsed to its start
    // Selected words that are no date: the day view goes to today instead.
    SendMessageA(edit, EM_SETSEL, 0, 2);
    // The selection is now the word "on". The earlier call is dropped so that an empty list proves
    // no date was sent.
    calls_.clear();
    std::vector<UINT> dayCommands;
    frame::Neighbours().viewCommand = [&](int view, UINT command, LPARAM) {
        if (view == 300) dayCommands.push_back(command);
        return 1;
    };
    Command(300);
    EXPECT_TRUE(calls_.empty());
    // Going to today shows as command 2106 sent once to view 300, and not as a service call.
    EXPECT_EQ(dayCommands, std::vector<UINT>{2106});
    DestroyWindow(edit);
}

TEST_F(SwitchDateTest, ADateSelectedInTheCardViewOpensTheCalendarThere)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    ASSERT_EQ(frame::CurrentViewId(), 302);
    char today[16] = {};
    ShortDateText(today);
    HWND edit = EditWithText(today);
    // 0 and -1 select the whole text, which here is only the date.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    Record();
    Command(300);
    ASSERT_EQ(frame::CurrentViewId(), 300);
    ASSERT_FALSE(calls_.empty());
    // Only the last call is compared, so the switch may make other recorded calls before it opens
    // the day.
    EXPECT_EQ(calls_.back(), std::make_pair(std::string("ShowDayView"), static_cast<LPARAM>(ParseDateText(today, 0))));
}

}  // namespace
}  // namespace frametest
