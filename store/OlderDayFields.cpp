#include "store/OlderDayFields.h"

namespace store {

namespace {
constexpr int kFieldCount = 96;
constexpr char kFieldEnd = '\t';
}  // namespace

bool ConvertDayFields(std::string_view text, std::size_t headLength,
                      const std::function<std::string(int, std::string_view, std::string_view)>& convert,
                      std::string& out) {
  out.clear();
  std::size_t at = 0;
  for (int slot = 0; slot < kFieldCount; ++slot) {
    if (at >= text.size()) return false;
    if (text[at] == kFieldEnd) {
      out.push_back(kFieldEnd);
      ++at;
      continue;
    }
    // The head is binary: the field's TAB is looked for only after it.
    if (text.size() - at < headLength + 1) return false;
    const std::size_t end = text.find(kFieldEnd, at + headLength);
    if (end == std::string_view::npos) return false;
    out += convert(slot, text.substr(at, headLength), text.substr(at + headLength, end - at - headLength));
    at = end + 1;
  }
  return at == text.size();
}

}  // namespace store
