// Checked handle tables: every handle the layer gives out is a token looked up here, tagged
// with its kind. Tokens are never reused, so a destroyed or foreign handle is simply not found.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace hv {

enum class HandleKind : std::uint8_t { Window, Menu, Accel, Dc, Pen, Brush, Font, Bitmap, Region, Palette, Cursor, Metafile };

struct HandleObject {
  virtual ~HandleObject() = default;
};

class HandleTable {
 public:
  // Issues a fresh token for obj; the table shares ownership until Remove.
  void* Add(HandleKind kind, std::shared_ptr<HandleObject> obj);
  // The object behind h if it is live and of the kind asked for, else null.
  HandleObject* Find(const void* h, HandleKind kind) const;
  std::shared_ptr<HandleObject> Share(const void* h, HandleKind kind) const;
  bool Kind(const void* h, HandleKind* kind) const;
  std::shared_ptr<HandleObject> Remove(const void* h);

 private:
  struct Entry {
    HandleKind kind;
    std::shared_ptr<HandleObject> obj;
  };
  std::unordered_map<std::uintptr_t, Entry> entries_;
  std::uintptr_t next_ = 0x10000;
};

HandleTable& Handles();

template <class T>
T* FindHandle(const void* h, HandleKind kind) {
  return static_cast<T*>(Handles().Find(h, kind));
}

}  // namespace hv
