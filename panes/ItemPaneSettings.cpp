/*
 * Reads and writes the sort choice and new-item flags of one list pane in a section of the
 * settings file. Both lists use the same key ids; the section number selects the stored values
 * and, on loading, the defaults that differ between the lists.
 */
#include "panes/ItemPaneSettings.h"

#include "calendar/rules/PlannerIni.h"
#include "store/CalItem.h"

#include <cstdio>
#include <cstdlib>

namespace panes {

namespace {

constexpr unsigned kShownColumnKey = 13953, kFirstKeyKey = 13954, kSecondKeyKey = 13955, kAscendingKey = 13956,
                   kNoValueFirstKey = 13957, kDoneLastKey = 13958, kNewFlagsKey = 13952;

}  // namespace

// The ids 13056 to 13058 fall in the gap: the first two serve as sort keys but are not columns to
// show.
bool IsItemColumn(int column) {
  return (column >= store::kColumnCategory1 && column <= store::kColumnDuration) || column == store::kColumnText;
}

ItemPaneSettings LoadItemPaneSettings(const std::string& iniPath, unsigned section) {
  ItemPaneSettings s;
  const bool dayList = section == kDayListSettingsSection;
  const int shown = cal::IniReadIntById(iniPath, section, kShownColumnKey, store::kColumnFirstDate);
  s.sort.shownColumn = static_cast<std::int16_t>(IsItemColumn(shown) ? shown : store::kColumnFirstDate);
  // The sort keys are taken unchecked, as IsItemColumn would refuse the default 13056;
  // BuildSortRecords answers 0 for a key it cannot sort.
  s.sort.firstKey = static_cast<std::int16_t>(cal::IniReadIntById(iniPath, section, kFirstKeyKey, 13056));
  s.sort.secondKey =
      static_cast<std::int16_t>(cal::IniReadIntById(iniPath, section, kSecondKeyKey, store::kColumnFirstDate));
  s.sort.ascending = cal::IniReadIntById(iniPath, section, kAscendingKey, 1) != 0;
  s.sort.noValueFirst = cal::IniReadIntById(iniPath, section, kNoValueFirstKey, dayList ? 1 : 0) != 0;
  s.sort.doneLast = cal::IniReadIntById(iniPath, section, kDoneLastKey, 1) != 0;
  char text[121] = {};
  cal::IniReadStringById(iniPath, section, kNewFlagsKey, text, sizeof text, dayList ? 13081 : 13082);
  // An empty text keeps the flags set in the struct; a text that does not start as a hexadecimal
  // number gives 0.
  if (text[0]) s.newItemFlags = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
  return s;
}

bool SaveItemPaneSettings(const std::string& iniPath, unsigned section, const ItemPaneSettings& settings) {
  char flags[16];
  std::snprintf(flags, sizeof flags, "%X", settings.newItemFlags);
  // The first write that fails ends the chain, so the keys before it are already written when the
  // answer is false.
  return cal::IniWriteIntById(iniPath, section, kShownColumnKey, settings.sort.shownColumn) &&
         cal::IniWriteIntById(iniPath, section, kFirstKeyKey, settings.sort.firstKey) &&
         cal::IniWriteIntById(iniPath, section, kSecondKeyKey, settings.sort.secondKey) &&
         cal::IniWriteIntById(iniPath, section, kAscendingKey, settings.sort.ascending) &&
         cal::IniWriteIntById(iniPath, section, kNoValueFirstKey, settings.sort.noValueFirst) &&
         cal::IniWriteIntById(iniPath, section, kDoneLastKey, settings.sort.doneLast) &&
         cal::IniWriteStringById(iniPath, section, kNewFlagsKey, flags);
}

}  // namespace panes
