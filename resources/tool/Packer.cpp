/*
 * Builds a resource library in memory from source files and the images they name, and puts
 * finished bytes on disk. Each source is read whole and parsed into one shared list; the list is
 * then searched for duplicates, and its entries go to the library builder only if no error was
 * recorded. Both steps report by return value, so look at it before using the library or the file.
 */
#include "resources/tool/Packer.h"

#include "resources/tool/SourceParser.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace respack {
namespace {

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return !in.bad();
}

}  // namespace

bool PackSources(std::vector<std::filesystem::path> sources, const std::filesystem::path& imagesDir,
                 std::vector<std::uint8_t>& library, std::vector<std::string>& errors) {
  std::sort(sources.begin(), sources.end());
  const ImageLoader loadImage = [&imagesDir](const std::string& rel, std::vector<std::uint8_t>& bytes,
                                             std::string& error) {
    std::string content;
    if (!ReadWholeFile(imagesDir / rel, content)) {
      error = "no such file in " + imagesDir.string();
      return false;
    }
    bytes.assign(content.begin(), content.end());
    return true;
  };
  std::vector<SourceResource> resources;
  for (const auto& source : sources) {
    std::string text;
    if (!ReadWholeFile(source, text)) {
      // An unreadable source does not end the run, so the errors of the other sources are still
      // reported.
      errors.push_back(source.string() + ": cannot be read");
      continue;
    }
    ParseSource(source.filename().string(), text, loadImage, resources, errors);
  }
  CheckDuplicates(resources, errors);
  // Returning here leaves `library` as the caller passed it in.
  if (!errors.empty()) return false;
  std::vector<sys::resfmt::PackedEntry> entries;
  entries.reserve(resources.size());
  for (auto& r : resources) entries.push_back(std::move(r.entry));
  library = sys::resfmt::BuildLibraryFile(std::move(entries));
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    // The stream has a block of its own so that it is closed before the rename; Windows refuses to
    // rename a file that is still open this way.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is built first, since remove() overwrites `ec`.
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace respack
