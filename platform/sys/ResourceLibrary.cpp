/*
 * Turns one packed file into an in-memory lookup of resources. Opening reads the whole file, lets
 * the format reader check it, and keeps the bytes together with the index that reader filled; a
 * failed check yields null and a reason. The typed getters then share one path: a binary search in
 * the index, a view into the kept bytes, and a copy or decode into a value the caller owns.
 * Registration hands the module loader a factory that performs this opening.
 */
#include "platform/sys/ResourceLibrary.h"

#include "platform/sys/Paths.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace sys {
namespace {

// Far above any real library; a bigger file is not ours.
constexpr std::uintmax_t kMaxLibrarySize = 256u << 20;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::unique_ptr<ResourceLibrary> ResourceLibrary::Open(const std::string& path, std::string* error) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetError(error, path + ": no such file");
    return nullptr;
  }
  // Tested before the buffer is allocated, so an oversized file costs no memory. 256u << 20 is
  // 268,435,456 bytes, and a file of exactly that size still passes.
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxLibrarySize) {
    SetError(error, path + ": too large for a resource library");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  // The file must hold exactly the size stat reported: one that shrank since then fails the read,
  // one that grew fails the peek. An empty file passes here and is left to the format reader.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
      in.peek() != std::ifstream::traits_type::eof()) {
    SetError(error, path + ": cannot be read whole");
    return nullptr;
  }
  std::string why;
  auto library = FromBytes(std::move(bytes), &why);
  if (!library) SetError(error, path + ": " + why);
  return library;
}

std::unique_ptr<ResourceLibrary> ResourceLibrary::FromBytes(std::vector<std::uint8_t> bytes, std::string* error) {
  auto library = std::make_unique<ResourceLibrary>(Key{});
  std::string why;
  if (!resfmt::ReadLibraryIndex(bytes, library->index_, why)) {
    SetError(error, why);
    return nullptr;
  }
  // The index holds offsets, not pointers, so moving the bytes after the check leaves it valid.
  library->file_ = std::move(bytes);
  return library;
}

FARPROC ResourceLibrary::FindExport(const char*) { return nullptr; }

// The search relies on the index being sorted by kind, then id. With (String, 5), (String, 9),
// (Menu, 2), a search for (String, 7) stops at (String, 9), and the id test turns that into null.
const resfmt::IndexEntry* ResourceLibrary::Find(ResourceKind kind, UINT id) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), std::pair(kind, id),
                             [](const resfmt::IndexEntry& e, const std::pair<ResourceKind, UINT>& key) {
                               return std::pair(e.kind, e.id) < key;
                             });
  return it != index_.end() && it->kind == kind && it->id == id ? &*it : nullptr;
}

// No bounds are checked here, so the entry must come from this library's own index. The view lasts
// only as long as the library.
std::span<const std::uint8_t> ResourceLibrary::Payload(const resfmt::IndexEntry& entry) const {
  return std::span(file_).subspan(entry.offset, entry.size);
}

std::vector<UINT> ResourceLibrary::Ids(ResourceKind kind) const {
  std::vector<UINT> ids;
  for (const auto& e : index_)
    if (e.kind == kind) ids.push_back(e.id);
  return ids;
}

std::optional<std::string> ResourceLibrary::String(UINT id) const {
  const auto* e = Find(ResourceKind::String, id);
  if (!e) return std::nullopt;
  const auto bytes = Payload(*e);
  return std::string(bytes.begin(), bytes.end());
}

std::optional<MenuTemplate> ResourceLibrary::Menu(UINT id) const {
  MenuTemplate menu;
  const auto* e = Find(ResourceKind::Menu, id);
  // A payload that does not decode looks the same to the caller as a missing id.
  if (!e || !resfmt::DecodeMenu(Payload(*e), menu)) return std::nullopt;
  return menu;
}

std::optional<AccelTemplate> ResourceLibrary::Accelerators(UINT id) const {
  AccelTemplate table;
  const auto* e = Find(ResourceKind::Accelerators, id);
  if (!e || !resfmt::DecodeAccelerators(Payload(*e), table)) return std::nullopt;
  return table;
}

std::optional<DialogTemplate> ResourceLibrary::Dialog(UINT id) const {
  DialogTemplate dialog;
  const auto* e = Find(ResourceKind::Dialog, id);
  if (!e || !resfmt::DecodeDialog(Payload(*e), dialog)) return std::nullopt;
  return dialog;
}

std::optional<ImageResource> ResourceLibrary::Image(ResourceKind kind, UINT id) const {
  // Without this test the bytes of a string or menu would be handed out as a PNG.
  if (kind != ResourceKind::Bitmap && kind != ResourceKind::Icon && kind != ResourceKind::Cursor) return std::nullopt;
  const auto* e = Find(kind, id);
  if (!e) return std::nullopt;
  const auto bytes = Payload(*e);
  ImageResource image;
  image.png.assign(bytes.begin(), bytes.end());
  // Only cursors use the extra field: 0x00050003 gives hotX 3 and hotY 5. Bitmaps and icons keep
  // 0, 0.
  if (kind == ResourceKind::Cursor) {
    image.hotX = LOWORD(e->extra);
    image.hotY = HIWORD(e->extra);
  }
  return image;
}

std::optional<std::vector<std::uint8_t>> ResourceLibrary::Data(UINT id) const {
  const auto* e = Find(ResourceKind::Data, id);
  if (!e) return std::nullopt;
  const auto bytes = Payload(*e);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void RegisterResourceModule() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterBuiltinModule(kResourceModuleName, []() -> std::unique_ptr<ModuleImage> {
      return ResourceLibrary::Open(JoinPath(InstallFolder(), kResourceFileName));
    });
  });
}

}  // namespace sys
