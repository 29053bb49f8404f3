/*
 * Hands out the exchange's texts from one resource library, singly or with a fallback, and gathers
 * those the reader writes into rows.
 */
#include "exchange/ExchangeStrings.h"

#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"

namespace exch {

std::string ExchangeString(unsigned id) {
  // Static, so the library is opened at the first call and a failed opening is not tried again.
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library ? sys::LoadResourceString(library, id) : std::string{};
}

std::string ExchangeStringOr(unsigned id, const char* fallback) {
  std::string s = ExchangeString(id);
  return s.empty() ? fallback : s;
}

vobj::VObjectTexts ReaderTexts() {
  vobj::VObjectTexts t;
  t.preferred = ExchangeString(kStrPreferred);
  for (unsigned i = 0; i < t.emailLabels.size(); ++i) t.emailLabels[i] = ExchangeString(kStrFirstEmailLabel + i);
  t.terminator = ExchangeString(kStrTerminator);
  if (t.terminator.empty()) t.terminator = "\r\n";
  return t;
}

}  // namespace exch
