/*
 * Turns the fields picked for sorting into one index definition and brings the open cardfile in
 * line with it. The first function only builds text. The second compares that text and the
 * direction with the open state, then does no more work than the difference calls for: a rewrite,
 * a re-sort in memory, or nothing.
 */
#include "cardfile/CardSortChoice.h"

#include "cardfile/CardIndex.h"

#include "cardfile/CardSort.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"

namespace card {

std::string BuildSortDefinition(const std::vector<std::string>& chosen, const std::vector<std::string>& unused,
                                const std::string* fieldNames, int fieldCount) {
  std::vector<std::string> names = chosen;
  if (names.empty())
    for (std::size_t i = 0; i < unused.size() && i < 3; ++i) names.push_back(unused[i]);
  std::string out;
  std::vector<std::string> taken;
  for (const auto& full : names) {
    std::string name(CutAtColon(std::string_view(full)));
    std::string companion;
    if (fieldNames && FindPhoneticCompanionField(companion, name, *fieldNames, fieldCount))
      name = std::string(CutAtColon(std::string_view(companion)));
    if (name.empty()) continue;
    bool repeated = false;
    for (const auto& t : taken) repeated = repeated || CompareTextNoCase(name, t, static_cast<int>(t.size())) == 0;
    if (repeated) continue;
    // The comma counts only from the second name on: "Name" then "City" needs 4 + 1 + 4 = 9 bytes.
    const std::size_t need = out.size() + (out.empty() ? 0 : 1) + name.size();
    if (need > static_cast<std::size_t>(kMaxSortDefinitionBytes)) break;
    if (!out.empty()) out += ',';
    out += name;
    taken.push_back(name);
  }
  return out;
}

int ApplySortChoice(OpenCardfileState& st, const std::string& definition, std::uint8_t direction) {
  const bool directionChanged = direction != st.sortDirection;
  if (directionChanged) {
    // Both direction bits are cleared first, so the old direction does not stay set beside the new
    // one; the other flags are kept.
    st.header.flags = static_cast<std::uint8_t>((st.header.flags & ~(kSortAscending | kSortDescending)) | direction);
    SetSortDirection(st, direction);
  }
  // Case is ignored, so a definition that differs only in case keeps the stored spelling and
  // causes no rewrite.
  const bool definitionChanged = CompareNoCase(definition, st.IndexDefinition()) != 0;
  if (definitionChanged) {
    st.SetIndexDefinition(definition);
    st.modified = true;
    // The count is tested first, so index[0] is read only when that entry exists.
    const bool onlyPlaceholder = st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder);
    if (!onlyPlaceholder) RewriteAndSortCards(st, {}, true);
    return 1;
  }
  // Reached only with an unchanged definition; the rewrite above does its own sorting.
  if (directionChanged) ResortCardIndex(st);
  return 0;
}

}  // namespace card
