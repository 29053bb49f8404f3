#include "cardfile/CardStrings.h"

#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"

namespace card {

std::string CardString(unsigned id) {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library ? sys::LoadResourceString(library, id) : std::string{};
}

}  // namespace card
