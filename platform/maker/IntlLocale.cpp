/*
 * Loads the locale settings on first use and keeps them in one cached object until a reload
 * empties it. IntlLocaleFrom pulls the keys through the reader below and turns to the picture
 * builders when no picture is stored. A reload destroys the cached object, so a reference from
 * IntlCurrentLocale must not be kept across it.
 */
#include "platform/maker/IntlLocale.h"

#include <cstdlib>
#include <optional>

#include "platform/sys/Settings.h"

namespace {

// Locale texts are short; longer values are cut.
constexpr int kLocaleTextMax = 80;

std::optional<IntlLocaleSettings>& Cached() {
  static std::optional<IntlLocaleSettings> settings;
  return settings;
}

std::string ReadIntlKey(const char* key, const std::string& fallback) {
  char text[kLocaleTextMax];
  GetProfileStringA("intl", key, fallback.c_str(), text, sizeof text);
  return text;
}

}  // namespace

int IntlParseLocaleInt(const std::string& text, int fallback) {
  const char* p = text.c_str();
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  // Trailing text is ignored, so "1x" gives 1; the fallback is for text with no number at its
  // start.
  return end == p ? fallback : static_cast<int>(v);
}

std::string IntlDefaultShortDate(int order, const std::string& separator) {
  // Quoted, so a separator made of picture letters stays a separator.
  std::string sep = "'" + separator + "'";
  // A quote inside the separator would end the quoted run early, so a bare slash takes its place.
  if (separator.find('\'') != std::string::npos) sep = "/";
  if (order == 1) return "d" + sep + "M" + sep + "yyyy";
  if (order == 2) return "yyyy" + sep + "M" + sep + "d";
  return "M" + sep + "d" + sep + "yyyy";
}

std::string IntlDefaultLongDate(int order) {
  if (order == 1) return "dddd, d MMMM yyyy";
  if (order == 2) return "yyyy MMMM d, dddd";
  return "dddd, MMMM d, yyyy";
}

const IntlLocaleSettings& IntlCurrentLocale() {
  auto& cached = Cached();
  if (!cached) cached = IntlLocaleFrom(ReadIntlKey);
  return *cached;
}

void IntlReloadLocale() { Cached().reset(); }
