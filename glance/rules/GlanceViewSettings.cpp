/*
 * Keeps the option bits and pattern of the week and month views in one section of the planner
 * settings file, under separate keys for each view. Options are stored as hexadecimal text through
 * the print styles' helpers, patterns as plain numbers. SaveAllGlanceSettings joins these writes
 * with those of the print styles in one batch.
 */
#include "glance/rules/GlanceViewSettings.h"

#include "calendar/rules/PlannerIni.h"
#include "glance/rules/GlanceIds.h"
#include "platform/sys/Settings.h"

namespace glance {

void SetLayoutFlag(GlanceViewSettings& settings, std::uint16_t mask, bool on) {
  settings.options = static_cast<std::uint16_t>(on ? settings.options | mask : settings.options & ~mask);
}

// The bits hold the weekday plus one, so that 0 can mean "not set", which reads as Sunday. 0x300
// gives 3 - 1 = 2, Tuesday.
int GetMonthFirstWeekday(const GlanceViewSettings& settings) {
  const int v = (settings.options & kFirstWeekdayMask) >> 8;
  return v == 0 ? 0 : v - 1;
}

void SetMonthFirstWeekday(int index, GlanceViewSettings& settings) {
  if (index < 0 || index > 6) return;
  settings.options = static_cast<std::uint16_t>(settings.options | ((index + 1) << 8));
}

// The caller must set kind first, since it picks the keys; any kind but the week's reads the month
// keys.
void LoadGlanceViewSettings(const std::string& iniPath, GlanceViewSettings& settings) {
  const bool week = settings.kind == kWeekViewKind;
  char buffer[128];
  cal::IniReadStringById(iniPath, kSectionGlanceViews, week ? kKeyWeekOptions : kKeyMonthOptions, buffer, 120,
                         kStrViewOptionsDefault);
  settings.options = static_cast<std::uint16_t>(ParseOptionText(buffer) & 0xFFFF);
  settings.pattern = static_cast<std::uint8_t>(
      cal::IniReadIntById(iniPath, kSectionGlanceViews, week ? kKeyWeekPattern : kKeyMonthPattern, 0) & 0xFF);
}

// Keys follow the order of the arguments, not each record's kind, so swapped records would be
// stored under each other's keys.
bool SaveGlanceViewSettings(const std::string& iniPath, const GlanceViewSettings& week,
                            const GlanceViewSettings& month) {
  bool ok = cal::IniWriteStringById(iniPath, kSectionGlanceViews, kKeyWeekOptions, FormatOptionText(week.options));
  ok = cal::IniWriteIntById(iniPath, kSectionGlanceViews, kKeyWeekPattern, week.pattern) && ok;
  ok = cal::IniWriteStringById(iniPath, kSectionGlanceViews, kKeyMonthOptions, FormatOptionText(month.options)) && ok;
  ok = cal::IniWriteIntById(iniPath, kSectionGlanceViews, kKeyMonthPattern, month.pattern) && ok;
  return ok;
}

bool SaveAllGlanceSettings(const std::string& iniPath, const GlcPrintStyleBlock& styles,
                           const GlanceViewSettings& week, const GlanceViewSettings& month) {
  bool ok = true;
  {
    sys::SettingsBatch batch;
    for (int i = 0; i < kStyleCount; ++i) ok = SavePrintStyle(iniPath, static_cast<StyleIndex>(i), styles[i]) && ok;
    ok = SaveGlanceViewSettings(iniPath, week, month) && ok;
    // Commit is called even when a write failed, so the settings that were accepted are still
    // committed while the result stays false.
    ok = batch.Commit() && ok;
  }
  return ok;
}

void LoadAllPrintStyles(const std::string& iniPath, GlcPrintStyleBlock& styles, bool japanese) {
  for (int i = 0; i < kStyleCount; ++i) LoadPrintStyle(iniPath, static_cast<StyleIndex>(i), styles[i], japanese);
}

}  // namespace glance
