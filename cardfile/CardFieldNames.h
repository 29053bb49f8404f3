// Field names as the user gives them: the name proper before ':' and an optional preset after
// it. A name is made acceptable in place: the characters a name must not hold become '_'.
#pragma once

#include <string>
#include <string_view>

namespace card {

inline constexpr int kMaxFieldNameChars = 39;  // as typed
inline constexpr int kMaxFieldCount = 100;

// 1 when the name is acceptable. An empty name, or one that begins or ends with ':', fails; a
// run of characters that a name must not hold (resource string 1334) becomes one '_' per
// character, up to the first ':' (the preset after it is left alone).
int CheckFieldName(std::string& name);
// The part before the first ':'.
std::string_view NameProper(std::string_view name);
// Names proper equal without regard to case.
bool SameNameProper(std::string_view a, std::string_view b);

}  // namespace card
