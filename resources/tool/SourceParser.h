// Reader of the resource source format (resources/src/*.txt); see resources/README.md.
#pragma once

#include "platform/sys/ResourceFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace respack {

// One resource read from a source file, with where it was written ("file:line").
struct SourceResource {
  sys::resfmt::PackedEntry entry;
  std::string where;
};

// Reads an image file named relative to the images folder; false with a reason when it cannot.
using ImageLoader = std::function<bool(const std::string& relativePath, std::vector<std::uint8_t>& bytes,
                                       std::string& error)>;

// Parses one source file. Every problem is appended to `errors` as "file:line: message";
// parsing goes on after an error so that one run reports them all.
void ParseSource(const std::string& fileName, const std::string& text, const ImageLoader& loadImage,
                 std::vector<SourceResource>& out, std::vector<std::string>& errors);

// Rejects a second resource of one kind and id, naming both places.
void CheckDuplicates(const std::vector<SourceResource>& resources, std::vector<std::string>& errors);

}  // namespace respack
