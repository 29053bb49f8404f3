/*
 * Walks a source tree and collects the resource ids named through the RID_ macros, with the place
 * of each. The walk hands each source file's text to a plain text scan, which does not parse C++,
 * so a use inside a comment or a string counts too. An argument that cannot be read as an id is
 * still recorded, with a problem text in place of the id, so that the caller can report it.
 */
#include "tests/resources/IdUsageScan.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace restest {
namespace {

namespace fs = std::filesystem;
using sys::ResourceKind;

constexpr std::pair<std::string_view, ResourceKind> kMacros[] = {
    {"STRING", ResourceKind::String}, {"MENU", ResourceKind::Menu},     {"ACCEL", ResourceKind::Accelerators},
    {"DIALOG", ResourceKind::Dialog}, {"BITMAP", ResourceKind::Bitmap}, {"ICON", ResourceKind::Icon},
    {"CURSOR", ResourceKind::Cursor}, {"DATA", ResourceKind::Data},
};

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsSourceFile(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".cxx" || ext == ".inl";
}

void ScanText(const std::string& text, const std::string& file, std::vector<IdUse>& uses) {
  static constexpr std::string_view kPrefix = "RID_";
  int line = 1;
  std::size_t counted = 0;
  for (std::size_t at = text.find(kPrefix); at != std::string::npos; at = text.find(kPrefix, at + 1)) {
    // A longer identifier that merely contains the prefix, such as MYRID_STRING, is not a use.
    if (at > 0 && IsIdentChar(text[at - 1])) continue;
    std::size_t p = at + kPrefix.size();
    std::size_t nameEnd = p;
    while (nameEnd < text.size() && IsIdentChar(text[nameEnd])) ++nameEnd;
    const std::string_view name(text.data() + p, nameEnd - p);
    const auto* macro = std::find_if(std::begin(kMacros), std::end(kMacros), [&](auto& m) { return m.first == name; });
    if (macro == std::end(kMacros)) continue;
    p = nameEnd;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= text.size() || text[p] != '(') continue;  // the name alone, not a use
    // The counter carries on from the previous match, so each newline is counted once however many
    // uses a file holds.
    for (; counted < at; ++counted)
      if (text[counted] == '\n') ++line;
    const std::size_t close = text.find(')', p);
    // Without a closing parenthesis the argument becomes empty, which is then reported as a
    // problem.
    std::string arg = text.substr(p + 1, close == std::string::npos ? 0 : close - p - 1);
    while (!arg.empty() && (arg.front() == ' ' || arg.front() == '\t')) arg.erase(0, 1);
    while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t')) arg.pop_back();
    IdUse use;
    use.place = file + ":" + std::to_string(line);
    use.kind = macro->second;
    // At most five digits keeps std::stoul within range. A value such as 70000 passes here but
    // fails the 16-bit limit below and is reported.
    bool literal = !arg.empty() && arg.size() <= 5;
    for (char c : arg) literal = literal && c >= '0' && c <= '9';
    if (literal && std::stoul(arg) <= 0xFFFF) {
      use.id = static_cast<UINT>(std::stoul(arg));
    } else {
      use.problem = "RID_" + std::string(name) + "(" + arg + ") is not a decimal id the check can read";
    }
    uses.push_back(std::move(use));
  }
}

}  // namespace

std::vector<IdUse> ScanResourceIdUses(const fs::path& root) {
  std::vector<IdUse> uses;
  std::error_code ec;
  // A root that cannot be opened yields the end iterator and so an empty result without an error.
  // Callers must treat an empty list as suspect.
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory(ec)) {
      // Keeps the walk out of the folder altogether. The test is on the start of the name, so
      // "build-asan" is left out as well.
      if (name.rfind("build", 0) == 0 || (!name.empty() && name[0] == '.')) it.disable_recursion_pending();
      continue;
    }
    const fs::path rel = path.lexically_relative(root);
    // The macros' own definitions are not uses.
    if (!IsSourceFile(path) || rel == fs::path("platform/sys/ResourceIds.h")) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ScanText(text, rel.string(), uses);
  }
  return uses;
}

}  // namespace restest
