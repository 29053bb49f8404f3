/*
 * Moves the calendar's options, pane layout, schedule values and the texts it keeps for other
 * panes between memory and a planner settings file. Loading goes key by key with a default for
 * each number; layout values are also range-checked, while schedule numbers are taken as stored.
 * Saving sends its writes through one batch that is either committed whole or abandoned. One table
 * pairs each option bit with its load and save keys, so both directions follow the same rows. Kept
 * texts are not interpreted here, only carried from load to save.
 */
#include "calendar/rules/CalendarSettings.h"

#include <cmath>
#include <cstdio>

#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Settings.h"

namespace cal {
namespace {

// One option bit: where it is read (with its default) and where it is written (0: not written).
struct OptionKey {
  WORD bit;
  UINT loadSection, loadKey;
  int loadDefault;  // -1: not read
  UINT saveSection, saveKey;
};

// In the order the save writes them; the bits that are only read follow.
constexpr OptionKey kOptionKeys[] = {
    {kOptDoneFont, RID_STRING(13853), RID_STRING(13959), 1, RID_STRING(13853), RID_STRING(13959)},
    {kOptSaveSettings, RID_STRING(13853), RID_STRING(13960), 1, RID_STRING(13853), RID_STRING(13960)},
    {kOptDropGuard, 0, 0, -1, RID_STRING(13853), RID_STRING(13964)},
    {kOptCarryCalls, RID_STRING(13855), RID_STRING(13963), 1, RID_STRING(13855), RID_STRING(13963)},
    {kOptCarryItems, RID_STRING(13856), RID_STRING(13963), 1, RID_STRING(13856), RID_STRING(13963)},
    {kOptMoveDueToDos, RID_STRING(13857), RID_STRING(13884), 1, RID_STRING(13857), RID_STRING(13884)},
    {kOptSortByColumn, RID_STRING(13853), RID_STRING(14075), 1, RID_STRING(13853), RID_STRING(14075)},
    {kOptCommitSorts, RID_STRING(13853), RID_STRING(14080), 1, RID_STRING(13853), RID_STRING(14080)},
    {kOptDoneLast, RID_STRING(13853), RID_STRING(14076), 1, RID_STRING(13853), RID_STRING(14076)},
    {kOptSingleClick, RID_STRING(13853), RID_STRING(13962), 0, 0, 0},
    {kOptDragRows, RID_STRING(13853), RID_STRING(13961), 1, 0, 0},
};

// Schedule settings (section 13854), in the order they are written.
constexpr UINT kScheduleFlagKeys[3] = {RID_STRING(13885), RID_STRING(14069), RID_STRING(14077)};
constexpr UINT kKeyStartHour = RID_STRING(13887);
constexpr UINT kKeyEndHour = RID_STRING(13888);
constexpr UINT kKeyStartMinute = RID_STRING(14072);
constexpr UINT kKeyEndMinute = RID_STRING(14073);
constexpr UINT kKeyInterval = RID_STRING(13889);

// The pane settings kept for their owners: the companion kinds and their numbers, the list
// colours, and the day-list and to-do numbers and flags.
std::vector<std::pair<UINT, UINT>> KeptKeys() {
  // The loops step by one, so they rely on these section and key ids being consecutive. The order
  // built here is also the order in which the kept texts are later written, apart from the
  // companion ones going out first.
  std::vector<std::pair<UINT, UINT>> keys;
  for (UINT k = RID_STRING(14063); k <= RID_STRING(14068); ++k) keys.emplace_back(kSecCompanion, k);
  for (UINT s = kSecSchedule; s <= kSecToDo; ++s) keys.emplace_back(s, RID_STRING(13952));
  for (UINT s : {kSecDayList, kSecToDo})
    for (UINT k = RID_STRING(13953); k <= RID_STRING(13958); ++k) keys.emplace_back(s, k);
  return keys;
}

// A stored 16-bit number.
int ReadWord(const std::string& path, UINT key, int fallback) {
  // The mask turns a stored -1 into 65535, which then fails the upper bounds in
  // LoadCalendarLayout. Numbers past 65535 wrap, so 65541 reads as 5.
  return IniReadIntById(path, kSecPlanner, key, fallback) & 0xFFFF;
}

}  // namespace

int LoadCalendarOptions(const std::string& iniPath, CalendarSettings& settings, TimeValue now) {
  settings.leftGap = 3;
  settings.rightGap = 3;
  settings.todayAtLoad = now;
  settings.lastShownDate = now;
  // Only these three state bits survive a load; the others are rebuilt from the file. The bits
  // must be gathered in a local word, because starting from the old options would leave a bit set
  // that the file turns off.
  WORD options = settings.options & (kOptChanged | kOptUntitled | kOptPrinting);
  for (const OptionKey& o : kOptionKeys) {
    if (o.loadDefault < 0) continue;
    // Nonzero numbers of either sign turn the bit on. With no key stored, kOptSingleClick stays
    // off and the other bits that are read come on.
    if (IniReadIntById(iniPath, o.loadSection, o.loadKey, o.loadDefault) != 0) options |= o.bit;
  }
  settings.options = options;
  return 1;
}

int PaneKindByTitle(const std::string& title) {
  // Titles are compared with the resource texts now loaded, so a stored title is recognised only
  // while it matches those texts apart from case.
  const std::string folded = sys::FoldCaseUtf8(title);
  for (int kind = kSchedulePane; kind <= kToDoPane; ++kind)
    if (sys::FoldCaseUtf8(CalendarText(PaneTitleId(kind))) == folded) return kind;
  // The container's kind doubles as "no match". A caller that must tell the two apart has to
  // compare the title itself, as LoadCalendarLayout does.
  return kContainerPane;
}

int LoadCalendarLayout(const std::string& iniPath, CalendarLayout& layout) {
  const CalendarLayout defaults;
  bool valid = true;
  for (int i = 0; i < 4; ++i) {
    const std::string title = IniReadTextById(iniPath, kSecPlanner, kKeyPosition1 + static_cast<UINT>(i), "");
    const int kind = PaneKindByTitle(title);
    const bool known = kind != kContainerPane ||
                       sys::FoldCaseUtf8(title) == sys::FoldCaseUtf8(CalendarText(kTitleContainer));
    // An empty title quietly takes the position's default, while nonempty text that names no pane
    // also makes the answer 0.
    if (!title.empty() && !known) valid = false;
    layout.panes[static_cast<std::size_t>(i)] = known ? kind : defaults.panes[static_cast<std::size_t>(i)];
  }
  // Ratios are stored in ten-thousandths, so 4500 becomes a left split of 0.45.
  const int left = ReadWord(iniPath, kKeyLeftSplit, 4500);
  const int column = ReadWord(iniPath, kKeyColumnRatio, 5000);
  const int carry = ReadWord(iniPath, kKeyCarryDays, 30);
  const int snooze = ReadWord(iniPath, kKeySnooze, 5);
  // The bounds are strict because 0 or 10000 would give one side of the split nothing.
  const bool leftOk = left > 0 && left < 10000;
  const bool columnOk = column > 0 && column < 10000;
  const bool carryOk = carry >= 1 && carry <= 30;
  const bool snoozeOk = snooze >= 5 && snooze <= 60;
  // Each bad value is replaced on its own, so one wrong number does not discard the others.
  layout.leftSplit = leftOk ? left / 10000.0 : defaults.leftSplit;
  layout.rightSplit = 0.9999;
  layout.columnRatio = columnOk ? column / 10000.0 : defaults.columnRatio;
  layout.carryDays = carryOk ? carry : defaults.carryDays;
  layout.snoozeMinutes = snoozeOk ? snooze : defaults.snoozeMinutes;
  layout.toolbarShown = ReadWord(iniPath, kKeyToolbar, 1) != 0;
  return valid && leftOk && columnOk && carryOk && snoozeOk ? 1 : 0;
}

void LoadPaneSettings(const std::string& iniPath, CalendarSettingsFile& file) {
  ScheduleSettings& s = file.schedule;
  const ScheduleSettings d;
  // Schedule numbers get no range check here; a missing key falls back to the defaults of
  // ScheduleSettings, such as 7 to 21 o'clock in steps of 30.
  for (int i = 0; i < 3; ++i) s.flags[i] = IniReadIntById(iniPath, kSecSchedule, kScheduleFlagKeys[i], d.flags[i]);
  s.startHour = IniReadIntById(iniPath, kSecSchedule, kKeyStartHour, d.startHour);
  s.endHour = IniReadIntById(iniPath, kSecSchedule, kKeyEndHour, d.endHour);
  s.startMinute = IniReadIntById(iniPath, kSecSchedule, kKeyStartMinute, d.startMinute);
  s.endMinute = IniReadIntById(iniPath, kSecSchedule, kKeyEndMinute, d.endMinute);
  s.interval = IniReadIntById(iniPath, kSecSchedule, kKeyInterval, d.interval);
  // Emptied first, so that loading a second file into the same record does not keep texts from the
  // first.
  file.kept.clear();
  // A control character as the default tells an absent key from one stored as empty text. An
  // absent key is not kept, so a later save does not create it, while an empty one is written back
  // empty.
  static const std::string kMissing = "\x01";
  for (auto [section, key] : KeptKeys()) {
    std::string text = IniReadTextById(iniPath, section, key, kMissing);
    if (text != kMissing) file.kept.push_back(KeptSetting{section, key, std::move(text)});
  }
}

int LoadCalendarSettingsFile(const std::string& iniPath, CalendarSettingsFile& file, TimeValue now) {
  sys::SettingsBatch batch;  // the file is parsed once for every key below
  LoadCalendarOptions(iniPath, file.settings, now);
  // The two other loads report no failure, so the layout's answer is the whole result. Even with 0
  // the record is completely filled, with defaults in place of the bad values.
  const int layout = LoadCalendarLayout(iniPath, file.layout);
  LoadPaneSettings(iniPath, file);
  return layout;
}

bool SaveCalendarSettings(const std::string& iniPath, const CalendarSettingsFile& file) {
  if (iniPath.empty()) return false;
  const CalendarSettings& settings = file.settings;
  const CalendarLayout& layout = file.layout;
  // The batch has to exist before the first write, so that all the writes below belong to it and
  // can be dropped together.
  sys::SettingsBatch batch;
  // The results are joined with &=, which does not short-circuit: after one failure the remaining
  // writes are still attempted, and the failure is remembered until the end.
  bool ok = IniWriteStringById(iniPath, kSecPlanner, kKeyPath, settings.calendarPath);
  for (int i = 0; i < 3; ++i)
    ok &= IniWriteStringById(iniPath, kSecPlanner, kKeyPosition1 + static_cast<UINT>(i),
                             CalendarText(PaneTitleId(layout.panes[static_cast<std::size_t>(i)])));
  // The fourth position is written as the container whatever panes[3] holds; the loop above covers
  // only the first three.
  ok &= IniWriteStringById(iniPath, kSecPlanner, kKeyPosition1 + 3, CalendarText(kTitleContainer));
  // Rounded, not cut: a ratio read back from its own text is written as the same text again.
  ok &= IniWriteIntById(iniPath, kSecPlanner, kKeyLeftSplit, std::lround(layout.leftSplit * 10000.0));
  ok &= IniWriteIntById(iniPath, kSecPlanner, kKeyColumnRatio, std::lround(layout.columnRatio * 10000.0));
  ok &= IniWriteIntById(iniPath, kSecPlanner, kKeyCarryDays, layout.carryDays);
  ok &= IniWriteIntById(iniPath, kSecPlanner, kKeySnooze, layout.snoozeMinutes);
  ok &= IniWriteIntById(iniPath, kSecPlanner, kKeyToolbar, layout.toolbarShown ? 1 : 0);
  // Kept texts go out in two passes, the companion section here and the rest after the schedule,
  // which fixes the order of the writes.
  for (const KeptSetting& k : file.kept)
    if (k.section == kSecCompanion) ok &= IniWriteStringById(iniPath, k.section, k.key, k.text);
  // A cleared bit is written as an explicit 0, because a missing key would load as its default,
  // mostly 1. Rows without a save key are skipped, leaving those keys in the file as they are.
  for (const OptionKey& o : kOptionKeys)
    if (o.saveKey) ok &= IniWriteIntById(iniPath, o.saveSection, o.saveKey, (settings.options & o.bit) ? 1 : 0);
  const ScheduleSettings& s = file.schedule;
  for (int i = 0; i < 3; ++i) ok &= IniWriteIntById(iniPath, kSecSchedule, kScheduleFlagKeys[i], s.flags[i]);
  ok &= IniWriteIntById(iniPath, kSecSchedule, kKeyStartHour, s.startHour);
  ok &= IniWriteIntById(iniPath, kSecSchedule, kKeyEndHour, s.endHour);
  ok &= IniWriteIntById(iniPath, kSecSchedule, kKeyStartMinute, s.startMinute);
  ok &= IniWriteIntById(iniPath, kSecSchedule, kKeyEndMinute, s.endMinute);
  ok &= IniWriteIntById(iniPath, kSecSchedule, kKeyInterval, s.interval);
  for (const KeptSetting& k : file.kept)
    if (k.section != kSecCompanion) ok &= IniWriteStringById(iniPath, k.section, k.key, k.text);
  // Commit is reached only if every write succeeded; a failed write and a failed commit both end
  // in the abandon below.
  if (ok && batch.Commit()) return true;
  batch.AbandonProfileChanges();  // a failed save leaves the file as it was
  return false;
}

}  // namespace cal
