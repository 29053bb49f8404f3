// uitext_pack: builds the resource library from resources/src/*.txt at build time.
//   uitext_pack --out <file> --images <folder> <source.txt>...
#include "resources/tool/Packer.h"

#include <cstdio>
#include <string>

// The exit status is 2 for a bad command line, 1 when packing or writing fails and 0 on success,
// so a build step can stop on it.
int main(int argc, char** argv) {
  std::filesystem::path out, images;
  std::vector<std::filesystem::path> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option in last place has no value to take, so it fails this test and is reported as
    // unknown below.
    if ((arg == "--out" || arg == "--images") && i + 1 < argc) {
      (arg == "--out" ? out : images) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "uitext_pack: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      sources.emplace_back(arg);
    }
  }
  // Only the two options are required here; an empty source list goes on to PackSources.
  if (out.empty() || images.empty()) {
    std::fprintf(stderr, "usage: uitext_pack --out <file> --images <folder> <source.txt>...\n");
    return 2;
  }
  std::vector<std::uint8_t> library;
  std::vector<std::string> errors;
  if (!respack::PackSources(sources, images, library, errors)) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "uitext_pack: %zu error(s); %s not written\n", errors.size(), out.string().c_str());
    return 1;
  }
  std::string error;
  // Reached only when packing succeeded, so source errors return before any write is attempted.
  if (!respack::WriteFileAtomically(out, library, error)) {
    std::fprintf(stderr, "uitext_pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
