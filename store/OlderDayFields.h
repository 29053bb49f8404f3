#pragma once
// The walk both older forms of the day stores share: a day text of exactly 96 TAB-ended fields,
// each empty or a binary head of fixed length followed by texts up to its TAB.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace store {

// Each non-empty field goes through `convert(slot, head, texts)`, whose result (with its own TAB)
// is appended; empty fields stay empty. False when the text is not 96 whole fields.
bool ConvertDayFields(std::string_view text, std::size_t headLength,
                      const std::function<std::string(int, std::string_view, std::string_view)>& convert,
                      std::string& out);

}  // namespace store
