// The settings of the day list (section 13856) and of the to-do list (section 13857) in the
// calendar's planner settings file: the shown column, the two sort keys and their manner, and
// the flags a new item gets.
#pragma once

#include "panes/ItemOrdering.h"

#include <cstdint>
#include <string>

namespace panes {

inline constexpr unsigned kDayListSettingsSection = 13856;
inline constexpr unsigned kToDoSettingsSection = 13857;

struct ItemPaneSettings {
  ItemSortSettings sort;
  std::uint32_t newItemFlags = 0x80808080u;
};

// Reads the section; a missing key takes its default (items without a value first: 1 for the
// day list, 0 for the to-do list; the flags from resource text 13081 or 13082).
ItemPaneSettings LoadItemPaneSettings(const std::string& iniPath, unsigned section);
// Writes them back: false when the file could not be written.
bool SaveItemPaneSettings(const std::string& iniPath, unsigned section, const ItemPaneSettings& settings);
// The column ids a pane can show and sort by: 13050-13055 and the text, 13059.
bool IsItemColumn(int column);

}  // namespace panes
