#include "platform/win/HandleTable.h"

namespace hv {

void* HandleTable::Add(HandleKind kind, std::shared_ptr<HandleObject> obj) {
  // Steps of 4 keep tokens away from the small values (stock colour brushes, HWND_TOPMOST...)
  // that callers pass in handle-typed slots.
  std::uintptr_t token = next_;
  next_ += 4;
  entries_.emplace(token, Entry{kind, std::move(obj)});
  return reinterpret_cast<void*>(token);
}

HandleObject* HandleTable::Find(const void* h, HandleKind kind) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == entries_.end() || it->second.kind != kind) return nullptr;
  return it->second.obj.get();
}

std::shared_ptr<HandleObject> HandleTable::Share(const void* h, HandleKind kind) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == entries_.end() || it->second.kind != kind) return nullptr;
  return it->second.obj;
}

bool HandleTable::Kind(const void* h, HandleKind* kind) const {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == entries_.end()) return false;
  *kind = it->second.kind;
  return true;
}

std::shared_ptr<HandleObject> HandleTable::Remove(const void* h) {
  auto it = entries_.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == entries_.end()) return nullptr;
  auto obj = std::move(it->second.obj);
  entries_.erase(it);
  return obj;
}

HandleTable& Handles() {
  // Never destroyed, like the application object: at exit the objects behind live handles (fonts
  // whose engines Qt's own statics have already let go, painters, printer jobs) must not be torn
  // down after the toolkit they belong to.
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace hv
