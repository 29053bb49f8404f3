// Which file an alarm plays: the entry's own sound from the sound folder, else the configured
// alarm sound, else the chime beside the program; and the schedule's delete command and edit
// question when the engine knows no event.
#include "tests/panes/ui/DialogTestSupport.h"

#include "calendar/CalendarState.h"
#include "panes/ui/AlarmSounds.h"
#include "panes/ui/RepeatScope.h"
#include "platform/sound/Sound.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "store/StoreFile.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"
#include "store/StoreKinds.h"
#include "store/ui/RecordFieldsUi.h"

namespace {

class PanesUiAlarmSounds : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    ASSERT_TRUE(MakeCalendar());
    sound::SetSoundRecorder([this](const std::string& path, DWORD) { played_.push_back(path); });
  }
  void TearDown() override {
    sound::SetSoundRecorder({});
    RegDeleteTreeA(HKEY_CURRENT_USER, panes_ui::kAlarmSoundSchemeKey);
    CalendarTest::TearDown();
  }
  std::vector<std::string> played_;
};

TEST_F(PanesUiAlarmSounds, AnAlarmPlaysItsOwnSoundElseTheConfiguredOneElseTheChime) {
  const std::string folder = store::GetSoundFolder(CalendarPath().c_str());
  // The empty default folder is seeded with the chime: index 0 names it.
  EXPECT_EQ(panes_ui::AlarmSoundPath(0, CalendarPath()), sys::JoinPath(folder, "chime.wav"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(sys::JoinPath(folder, "bell.wav"), "RIFF"));
  EXPECT_EQ(panes_ui::AlarmSoundPath(0, CalendarPath()), sys::JoinPath(folder, "bell.wav")) << "sorted by name";
  EXPECT_EQ(panes_ui::AlarmSoundPath(1, CalendarPath()), sys::JoinPath(folder, "chime.wav"));
  // An index the folder no longer has: the configured sound, then the installed chime.
  EXPECT_EQ(panes_ui::AlarmSoundPath(7, CalendarPath()), panes_ui::ChimePath());
  const std::string configured = folder_ + "/gong.wav";
  ASSERT_TRUE(sys::ReplaceFileAtomically(configured, "RIFF"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, panes_ui::kAlarmSoundSchemeKey, &key), ERROR_SUCCESS);
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(configured.c_str()),
                 static_cast<DWORD>(configured.size() + 1));
  RegCloseKey(key);
  EXPECT_EQ(panes_ui::AlarmSoundPath(7, CalendarPath()), configured);
  panes_ui::PlayAlarmSoundFor(1, CalendarPath());
  EXPECT_EQ(played_, std::vector<std::string>{sys::JoinPath(folder, "chime.wav")});
  // The sound list file beside the calendar names both, in the same order.
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, main_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)), nullptr, nullptr);
  ASSERT_EQ(panes_ui::WriteAlarmSoundList(main_, CalendarPath(), 77), 1);
  EXPECT_EQ(dialogtest::Lines(main_, 77, false), (std::vector<std::string>{"bell.wav", "chime.wav"}));
  DestroyWindow(combo);
  std::string name;
  store::StoreFileNames(&name, nullptr, CalendarPath(), store::kAlarmSoundsKind);
  EXPECT_TRUE(sys::FileExists(name));
}

TEST_F(PanesUiAlarmSounds, AnEntryTheEngineDoesNotKnowIsNotDeletedButTheDayIsReloaded) {
  int deleted = 0;
  panes_ui::SetScheduleDeleteAccess({[] { return true; },
                                     [](int* slot, int* index) {
                                       *slot = 40;
                                       *index = 0;
                                       return true;
                                     },
                                     [&](bool) { ++deleted; }});
  caltest::Calls().clear();
  EXPECT_EQ(panes_ui::DeleteScheduleCommand(), 0) << "the identifier lookup's answer";
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(caltest::CallNames({CalMsgSaveReload}, {kCmdSavePaneDay}),
            (std::vector<std::string>{"13001 cmd:13054", "13001 1426"}));
  EXPECT_EQ(panes_ui::AskEditRepeatingEntry(40, 0), 0);
  panes_ui::SetScheduleDeleteAccess({});
}

}  // namespace
