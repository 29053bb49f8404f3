// Names the source format accepts for style bits and virtual keys, with their standard values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace respack {

std::optional<std::uint32_t> LookUpStyleName(std::string_view name);
std::optional<std::uint16_t> LookUpVirtualKey(std::string_view name);

}  // namespace respack
