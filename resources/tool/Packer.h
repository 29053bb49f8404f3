// Packs resource source files into one resource library file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace respack {

// Reads every source file (in name order, so the output does not depend on the order given),
// resolves images under `imagesDir` and returns the packed library, or false with every error.
bool PackSources(std::vector<std::filesystem::path> sources, const std::filesystem::path& imagesDir,
                 std::vector<std::uint8_t>& library, std::vector<std::string>& errors);

// Writes the file through a temporary beside it and a rename, so a reader never sees half a file.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error);

}  // namespace respack
