/*
 * Fills an address template with a card's fields. Template text and field values are joined in
 * turn, marker by marker, and line ends are made uniform only at the end, so those coming from the
 * fields are converted too.
 */
#include "labels/AddressText.h"

#include <algorithm>

#include "cardfile/CardText.h"

namespace labels {
namespace {

constexpr std::size_t kSegmentBytes = 1024;

std::string_view TrimLineEnds(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// CR, LF and CR LF all become CR LF.
std::string NormaliseLineEnds(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out += "\r\n";
      // The LF of a pair is skipped, so CR LF gives one break, while LF CR gives two.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

std::string BuildAddressText(const LayoutElement& element, const std::vector<std::string_view>& fields) {
  const std::string tmpl = element.Text();
  const int n = std::clamp(element.fieldCount, 0, static_cast<int>(element.fields.size()));
  // Without fields the template is used as it stands, markers included.
  if (n == 0) return NormaliseLineEnds(tmpl);
  std::string out;
  std::size_t pos = 0;
  for (int k = 0; k < n && pos <= tmpl.size(); ++k) {
    std::size_t marker = tmpl.find(kFieldMarker, pos);
    // When no marker is left, the rest counts as the last segment; pos then lies past the end and
    // stops the loop.
    if (marker == std::string::npos) marker = tmpl.size();
    out.append(tmpl, pos, std::min(marker - pos, kSegmentBytes));
    pos = marker + 1;
    const int f = element.fields[static_cast<std::size_t>(k)];
    // The marker has already been passed, so a missing field leaves nothing behind.
    if (f >= static_cast<int>(fields.size())) continue;
    std::string_view value = fields[static_cast<std::size_t>(f)];
    value = value.substr(0, card::FitCharacters(value, kAddressFieldBytes));
    out.append(TrimLineEnds(value));
  }
  // Text after the last counted marker is added whole. The test is needed because append throws
  // when pos is beyond the end.
  if (pos < tmpl.size()) out.append(tmpl, pos, std::string::npos);
  return NormaliseLineEnds(out);
}

}  // namespace labels
