/*
 * Looks up texts by id in uitext.dll, loaded once; without that library each answer is empty.
 */
#include "notes/NotesStrings.h"

#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"

namespace notes {

std::string NotesString(unsigned id) {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library ? sys::LoadResourceString(library, id) : std::string{};
}

}  // namespace notes
