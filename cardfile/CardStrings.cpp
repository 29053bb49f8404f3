/*
 * Fetches interface texts by id from a library that is loaded on first use.
 */
#include "cardfile/CardStrings.h"

#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"

namespace card {

HINSTANCE CardResources() {
  // The static keeps the first result, even a failed load, so later calls do not try again.
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

std::string CardString(unsigned id) {
  HINSTANCE library = CardResources();
  return library ? sys::LoadResourceString(library, id) : std::string{};
}

}  // namespace card
