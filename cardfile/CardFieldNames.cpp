/*
 * Checks and repairs field names byte run by byte run, and compares them by the part before the
 * first colon, so a preset never affects whether two names are equal.
 */
#include "cardfile/CardFieldNames.h"

#include <algorithm>

#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"

namespace card {
namespace {

std::string ForbiddenNameCharacters() {
  std::string set = CardString(RID_STRING(1334));
  if (set.empty()) set = ":[]{},;\"\\|";
  return set.substr(0, 79);
}

}  // namespace

int CheckFieldName(std::string& name) {
  if (name.empty() || name.front() == ':' || name.back() == ':') return 0;
  const std::string forbidden = ForbiddenNameCharacters();
  for (std::size_t i = 0; i < name.size();) {
    // Steps by whole characters, so a byte inside a multibyte character is not mistaken for a
    // forbidden one; the minimum of 1 keeps the loop moving.
    const std::size_t n = std::max<std::size_t>(1, CharBytes(name.data() + i, name.size() - i));
    const bool single = n == 1;
    // With the fallback set, "a[b]:x[1]" becomes "a_b_:x[1]".
    if (single && name[i] == ':') break;
    if (single && forbidden.find(name[i]) != std::string::npos) {
      while (i < name.size() && name[i] != ':' && forbidden.find(name[i]) != std::string::npos) name[i++] = '_';
      continue;
    }
    i += n;
  }
  return name.empty() ? 0 : 1;
}

std::string_view NameProper(std::string_view name) { return name.substr(0, name.find(':')); }

bool SameNameProper(std::string_view a, std::string_view b) {
  return CompareNoCase(NameProper(a), NameProper(b)) == 0;
}

}  // namespace card
