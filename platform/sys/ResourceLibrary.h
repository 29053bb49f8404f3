// The resource library module: the packed file "uitext" in the install folder, opened when the
// program loads "uitext.dll". The whole file is read and checked when it opens; a missing or
// damaged file gives no library at all.
#pragma once

#include "platform/sys/Modules.h"
#include "platform/sys/ResourceFormat.h"
#include "platform/sys/ResourceTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sys {

inline constexpr char kResourceModuleName[] = "uitext.dll";
inline constexpr char kResourceFileName[] = "uitext";

class ResourceLibrary : public ModuleImage {
 public:
  // Null (with the reason in `error` when given) when the file is missing, unreadable or damaged.
  static std::unique_ptr<ResourceLibrary> Open(const std::string& path, std::string* error = nullptr);
  static std::unique_ptr<ResourceLibrary> FromBytes(std::vector<std::uint8_t> bytes, std::string* error = nullptr);

  // The library exports no functions.
  FARPROC FindExport(const char* name) override;

  // The entry of one resource, or null.
  const resfmt::IndexEntry* Find(ResourceKind kind, UINT id) const;
  bool Contains(ResourceKind kind, UINT id) const { return Find(kind, id) != nullptr; }
  // The stored bytes of an entry of this library.
  std::span<const std::uint8_t> Payload(const resfmt::IndexEntry& entry) const;
  // Every id of one kind, ascending.
  std::vector<UINT> Ids(ResourceKind kind) const;

  std::optional<std::string> String(UINT id) const;
  std::optional<MenuTemplate> Menu(UINT id) const;
  std::optional<AccelTemplate> Accelerators(UINT id) const;
  std::optional<DialogTemplate> Dialog(UINT id) const;
  // Bitmaps, icons and cursors (kind Bitmap, Icon or Cursor).
  std::optional<ImageResource> Image(ResourceKind kind, UINT id) const;
  std::optional<std::vector<std::uint8_t>> Data(UINT id) const;

 private:
  struct Key {};

 public:
  explicit ResourceLibrary(Key) {}

 private:
  std::vector<std::uint8_t> file_;
  std::vector<resfmt::IndexEntry> index_;
};

// Adds "uitext.dll" to the built-in modules: loading it opens <install folder>/uitext. Loading
// fails when that file is missing or damaged. Idempotent; the resource loaders do it on their own.
void RegisterResourceModule();

}  // namespace sys
