/*
 * Builds the short priority text of a planner item, consulting the string resources only for digit
 * 7.
 */
#include "print/planner/PriorityText.h"

#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintJob.h"

namespace print::planner {

std::string PriorityText(char letter, char digit) {
  if (!letter || !digit) return {};
  if (digit != '7') return std::string{letter, digit};
  const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  // 'b' with '7' loads string 13445; if that is missing or empty, the letter is returned in its
  // original case.
  if (upper >= 'A' && upper <= 'C') {
    char name[64] = {};
    if (LoadStringA(PrintResources(), static_cast<UINT>(13444 + (upper - 'A')), name, sizeof name) > 0 && name[0])
      return std::string(1, name[0]);
  }
  return std::string(1, letter);
}

}  // namespace print::planner
