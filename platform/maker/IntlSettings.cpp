/*
 * Reads and writes product settings in the registry store, with numbers mostly kept as decimal
 * text. Callers name a setting by string resources, by plain names, by another product's names or
 * by a full subkey; each way is first reduced to a subkey and a value name. Reads then go through
 * ReadValue, which turns the stored value into text, and on to ParseNumber or CopyOut. Writes end
 * in WriteValue. The product names are shared state: IntlSetProduct has to run before settings of
 * that product are read or written, because the key is rebuilt from them on each call.
 */
#include "platform/maker/IntlSettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sys/LittleEndian.h"
#include <vector>

#include "platform/maker/IntlTextOut.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Settings.h"

namespace {

// The product's settings live where the planner store reads the data folder directly:
// HKEY_LOCAL_MACHINE\Software\Corvane\<application>\<version>\<section> (every root is the
// user's own store).

// Resource names are short; a section or key name never needs more.
constexpr int kNameMax = 256;

// The names that OwnKey puts into the path; these defaults hold until IntlSetProduct replaces
// them.
struct Product {
  std::string application = "Halvern Desktop";
  std::string version = "Version 1";
};

// A function-local static is built on first use, so settings can be read even before
// IntlSetProduct has run.
Product& CurrentProduct() {
  static Product product;
  return product;
}

std::string ProductKey(const std::string& application, const std::string& version, const std::string& section) {
  return "Software\\Corvane\\" + application + "\\" + version + "\\" + section;
}

std::string OwnKey(const std::string& section) {
  const Product& p = CurrentProduct();
  return ProductKey(p.application, p.version, section);
}

// The text of a string resource, or false when it is missing or empty.
bool ResourceName(HINSTANCE module, UINT id, std::string& name) {
  char text[kNameMax];
  if (LoadStringA(module, id, text, sizeof text) <= 0) return false;
  name = text;
  return !name.empty();
}

// Turns two resource ids into a subkey and a value name. Both names must exist and be non-empty;
// on false the outputs may be half filled and must not be used.
bool SettingKey(HINSTANCE module, UINT section, UINT key, std::string& subkey, std::string& value) {
  std::string sectionName;
  if (!ResourceName(module, section, sectionName) || !ResourceName(module, key, value)) return false;
  subkey = OwnKey(sectionName);
  return true;
}

// A value as text: strings as stored, 32-bit numbers in decimal.
bool ReadValue(HKEY root, const std::string& subkey, LPCSTR name, std::string& text) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the size; the second fetches the data into a
  // buffer made to fit.
  bool ok = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  // The extra byte keeps the buffer non-empty even for a value of size 0.
  std::vector<BYTE> data(size + 1, 0);
  if (ok) ok = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return false;
  if (type == REG_DWORD && size >= 4) {
    const DWORD v = sys::LoadU32(data.data());
    // Going through LONG keeps the sign: a stored 0xFFFFFFFF becomes "-1", not "4294967295".
    text = std::to_string(static_cast<LONG>(v));
    return true;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  text.assign(reinterpret_cast<const char*>(data.data()), size);
  // The stored size normally counts the terminator, so the text is cut at its first NUL: the three
  // bytes of "12" with its terminator give a text of length 2.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return true;
}

// A new key and its value reach the settings file in one write.
bool WriteValue(HKEY root, const std::string& subkey, LPCSTR name, DWORD type, const BYTE* data, DWORD size) {
  return RegSetKeyValueA(root, subkey.c_str(), name, type, data, size) == ERROR_SUCCESS;
}

// Stores the text together with its terminator, hence the + 1 in the size. A null text is stored
// as an empty string, so the value then exists and is not deleted.
bool WriteText(HKEY root, const std::string& subkey, LPCSTR name, LPCSTR text) {
  if (!text) text = "";
  return WriteValue(root, subkey, name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                    static_cast<DWORD>(std::strlen(text) + 1));
}

// FALSE means there was no buffer to fill. A text that had to be cut still gives TRUE, so callers
// can't tell a cut from the result.
BOOL CopyOut(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return FALSE;
  IntlTextOut out(buffer, size);
  out.Append(text);
  return TRUE;
}

// A number in the text: optional blanks and sign, then digits of the radix (0 and 10 read
// decimal, with "0x" hexadecimal as well). False when there are no digits or the value does
// not fit 32 bits.
bool ParseNumber(const std::string& text, int radix, LONG& value) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (radix == 0 || radix == 10) {
    // The sign is skipped only to look for the prefix; strtoll still starts at p and takes the
    // sign and "0x" itself. "-0x10" therefore gives -16, while "010" stays decimal and gives 10,
    // not octal 8.
    const char* q = (*p == '-' || *p == '+') ? p + 1 : p;
    radix = (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) ? 16 : 10;
  }
  if (radix < 2 || radix > 36) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but doesn't clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long long v = std::strtoll(p, &end, radix);
  // Only a missing number fails here; characters after the digits are ignored, so "12 pt" reads as
  // 12.
  if (end == p || errno == ERANGE) return false;
  // Accepts the signed and the unsigned 32-bit range together: "FFFFFFFF" in radix 16 is
  // 4294967295 and ends up as -1, while 4294967296 is refused.
  if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return false;
  value = static_cast<LONG>(static_cast<std::int64_t>(v) & 0xFFFFFFFF);  // "%lX" words read back whole
  return true;
}

bool ReadTextById(HINSTANCE module, UINT section, UINT key, std::string& text) {
  std::string subkey, value;
  return SettingKey(module, section, key, subkey, value) &&
         ReadValue(HKEY_LOCAL_MACHINE, subkey, value.c_str(), text);
}

}  // namespace

// A null or empty name leaves the current one in place, so either part can be changed alone.
void IntlSetProduct(LPCSTR application, LPCSTR version) {
  Product& p = CurrentProduct();
  if (application && *application) p.application = application;
  if (version && *version) p.version = version;
}

int IntlReadIntSetting(HINSTANCE module, UINT section, UINT key, int defaultValue) {
  LONG value = 0;
  // Radix 10 also lets ParseNumber accept "0x" texts. A missing setting and one that is no number
  // both give the default.
  return IntlReadNumberSetting(module, section, key, 10, &value) ? value : defaultValue;
}

BOOL IntlWriteIntSetting(HINSTANCE module, UINT section, UINT key, int value) {
  return IntlWriteStringSetting(module, section, key, std::to_string(value).c_str());
}

BOOL IntlReadNumberSetting(HINSTANCE module, UINT section, UINT key, int radix, LONG* out) {
  std::string text;
  LONG value = 0;
  if (!ReadTextById(module, section, key, text) || !ParseNumber(text, radix, value)) return FALSE;
  // `out` is written only on success, so the caller's value survives a failure; a null `out` makes
  // the call a plain test for a readable number.
  if (out) *out = value;
  return TRUE;
}

BOOL IntlReadStringSetting(HINSTANCE module, UINT section, UINT key, LPSTR buffer, int size) {
  // Emptied before the lookup, so each failure below leaves a terminated empty text.
  if (buffer && size > 0) buffer[0] = '\0';
  std::string text;
  if (!ReadTextById(module, section, key, text)) return FALSE;
  return CopyOut(text, buffer, size);
}

BOOL IntlWriteStringSetting(HINSTANCE module, UINT section, UINT key, LPCSTR text) {
  std::string subkey, value;
  if (!SettingKey(module, section, key, subkey, value)) return FALSE;
  return WriteText(HKEY_LOCAL_MACHINE, subkey, value.c_str(), text) ? TRUE : FALSE;
}

BOOL IntlReadNamedString(LPSTR buffer, LPCSTR section, LPCSTR key, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  std::string text;
  if (!section || !key || !ReadValue(HKEY_LOCAL_MACHINE, OwnKey(section), key, text)) return FALSE;
  return CopyOut(text, buffer, size);
}

BOOL IntlWriteNamedString(LPCSTR section, LPCSTR key, LPCSTR text) {
  if (!section || !key) return FALSE;
  return WriteText(HKEY_LOCAL_MACHINE, OwnKey(section), key, text) ? TRUE : FALSE;
}

int IntlReadNamedInt(LPCSTR section, LPCSTR key, int defaultValue, int* out) {
  std::string text;
  LONG value = defaultValue;
  // The order matters: the null checks guard OwnKey, and ReadValue fills the text before
  // ParseNumber looks at it.
  if (!section || !key || !ReadValue(HKEY_LOCAL_MACHINE, OwnKey(section), key, text) ||
      !ParseNumber(text, 10, value))
    value = defaultValue;
  if (out) *out = value;
  return value;
}

BOOL IntlWriteNamedInt(LPCSTR section, LPCSTR key, int value) {
  // Written as decimal text, which IntlReadNamedInt parses back.
  return IntlWriteNamedString(section, key, std::to_string(value).c_str());
}

BOOL IntlReadAppString(LPSTR buffer, LPCSTR application, LPCSTR version, LPCSTR section, LPCSTR key, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  std::string text;
  // The path is built from the names given here, so the current product is neither used nor
  // changed.
  if (!application || !version || !section || !key ||
      !ReadValue(HKEY_LOCAL_MACHINE, ProductKey(application, version, section), key, text))
    return FALSE;
  return CopyOut(text, buffer, size);
}

BOOL IntlWriteAppString(LPCSTR application, LPCSTR version, LPCSTR section, LPCSTR key, LPCSTR text) {
  if (!application || !version || !section || !key) return FALSE;
  return WriteText(HKEY_LOCAL_MACHINE, ProductKey(application, version, section), key, text) ? TRUE : FALSE;
}

BOOL IntlReadRegistryString(HKEY root, LPCSTR subkey, LPCSTR valueName, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  std::string text;
  // A null value name selects the key's default value, and an empty name is mapped to the same.
  if (!subkey || !ReadValue(root, subkey, valueName && *valueName ? valueName : nullptr, text)) return FALSE;
  return CopyOut(text, buffer, size);
}

BOOL IntlWriteRegistryInt(HKEY root, LPCSTR subkey, LPCSTR valueName, int value) {
  if (!subkey) return FALSE;
  const DWORD v = static_cast<DWORD>(value);
  BYTE data[4];
  // Stored in little-endian order, the order in which ReadValue loads a REG_DWORD, so the number
  // reads back as decimal text.
  sys::StoreU32(data, v);
  return WriteValue(root, subkey, valueName && *valueName ? valueName : nullptr, REG_DWORD, data, 4) ? TRUE
                                                                                                     : FALSE;
}

BOOL IntlWriteRegistryString(HKEY root, LPCSTR subkey, LPCSTR text) {
  if (!subkey) return FALSE;
  return WriteText(root, subkey, nullptr, text) ? TRUE : FALSE;
}
