/*
 * Decides whether the fields of two cardfiles still have to be paired by hand, filling the
 * request's map from the remembered pairs on the way, and turns a single pair into bracketed list
 * text and back.
 */
#include "cardfile/CardFieldMatch.h"

#include <algorithm>

#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "platform/sys/ResourceIds.h"

namespace card {
namespace {
inline constexpr unsigned kStrPairText = RID_STRING(2708);

int PairedCount(const std::vector<int>& map) {
  return static_cast<int>(std::count_if(map.begin(), map.end(), [](int s) { return s >= 0; }));
}
}  // namespace

bool FieldsNeedMatching(FieldMatchRequest& r, const std::vector<FieldPair>& remembered) {
  r.map.resize(static_cast<std::size_t>(std::max(r.targetCount, 0)), -1);
  if (r.targetCount == 0 || CompareNoCase(r.sourceNames, r.targetNames) == 0) return false;
  if (PairedCount(r.map) != r.sourceCount)
    ApplyRememberedPairs(remembered, r.sourceNames, r.sourceCount, r.targetNames, r.targetCount, r.map);
  // Counted again because the remembered pairs may have filled entries. With 3 source fields all
  // paired, 5 targets give false, but 3 targets give true: a complete one-to-one pairing still
  // goes to the dialog.
  const int paired = PairedCount(r.map);
  return !(paired == r.sourceCount && paired < r.targetCount);
}

std::string FormatPairText(const std::string& source, const std::string& target) {
  std::string text = CardString(kStrPairText);
  if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, source);
  if (auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, target);
  return text;
}

bool ParsePairText(const std::string& text, std::string& source, std::string& target) {
  std::string* out[] = {&source, &target};
  std::size_t pos = 0;
  for (std::string* name : out) {
    // The second search starts after the first closing bracket. If only that one fails, `source`
    // has already been overwritten, so use neither name after false.
    const std::size_t open = text.find('[', pos);
    const std::size_t close = open == std::string::npos ? open : text.find(']', open + 1);
    if (close == std::string::npos) return false;
    *name = text.substr(open + 1, close - open - 1);
    name->resize(FitCharacters(*name, 60));
    pos = close + 1;
  }
  return true;
}

}  // namespace card
