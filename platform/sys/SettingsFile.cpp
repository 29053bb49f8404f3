/*
 * Converts the registry store between its text form and a tree keyed by case-folded path. Parsing
 * goes line by line: a section line selects the current key, creating its parents where needed,
 * and each value line adds a name, a type and raw bytes to that key. Serializing walks the tree
 * and picks a form for each value by its type, in the syntax the parser accepts, so a change to
 * one side needs the matching change in the other. Comment lines and unreadable lines do not enter
 * the tree, so text written from it lacks them.
 */
#include "platform/sys/SettingsFile.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/CodePage.h"
#include "platform/sys/Settings.h"

namespace sys::settings {
namespace {

const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Valid UTF-8 characters are kept; control bytes, quotes, backslashes and stray bytes escaped.
std::string QuoteText(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      std::size_t n = CharLength(CP_UTF8, s.data() + i, s.size() - i);
      char32_t cp;
      DecodeUtf8(s, i, cp);
      if (n > 1) {
        out.append(s.substr(i, n));
        i += n;
        continue;
      }
    }
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The escape has exactly two digits, so a digit that follows it in the text stays
        // separate: byte 0x1B before "2" becomes \x1b2 and reads back as two characters.
        if (c < 0x20 || c >= 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

// Reads a quoted text at `pos` (on the opening quote); false when it is malformed.
bool UnquoteText(std::string_view line, std::size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    char c = line[pos++];
    // pos is now just past the closing quote, so the caller can check what follows. Running out of
    // text before this point makes the line malformed.
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= line.size()) return false;
    char e = line[pos++];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (pos + 2 > line.size()) return false;
        int hi = HexDigit(line[pos]), lo = HexDigit(line[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      // An unknown escape refuses the whole text instead of being kept literally.
      default: return false;
    }
  }
  return false;
}

// Escapes brackets, percent signs and control bytes so that a path stays on one line inside its [
// ]: "a[1]%" becomes "a%5b1%5d%25". Backslashes stay as they are, since they separate the path's
// parts.
std::string EncodeSection(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c >= 0x80 ? CharLength(CP_UTF8, s.data() + i, s.size() - i) : 1;
    if (c >= 0x80 && n > 1) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    if (c < 0x20 || c >= 0x7F || c == '%' || c == '[' || c == ']') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

bool DecodeSection(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Digits past the end count as -1, so a "%" or "%5" that ends the text is refused without
    // reading beyond it.
    int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Bytes 01 and FF give "01,ff"; no bytes give an empty text, which ParseHexBytes accepts.
std::string HexBytes(std::string_view data) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    auto c = static_cast<unsigned char>(data[i]);
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Strict inverse of HexBytes: two digits a byte, one comma between bytes and no spaces. "01,ff"
// gives two bytes, while "1" and "01," fail.
bool ParseHexBytes(std::string_view s, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    if (i + 2 > s.size()) return false;
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
    if (i < s.size()) {
      if (s[i] != ',') return false;
      ++i;
      if (i == s.size()) return false;
    }
  }
  return true;
}

// A carriage return is dropped only at the end, where files with CRLF line ends leave one.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads name, "=" and a typed value, with no spaces allowed around the "=". The value may be half
// filled when this returns false, so the caller must drop it.
bool ParseValue(std::string_view line, RegValue& value) {
  std::size_t pos = 0;
  if (line.empty()) return false;
  if (line[0] == '@') {
    value.name.clear();
    pos = 1;
  } else if (!UnquoteText(line, pos, value.name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  std::string_view rest = line.substr(pos + 1);
  if (!rest.empty() && rest[0] == '"') {
    std::size_t p = 0;
    value.type = REG_SZ;
    // Nothing may follow the closing quote, so "a"b is refused rather than cut to a.
    return UnquoteText(rest, p, value.data) && p == rest.size();
  }
  if (rest.substr(0, 7) == "expand:") {
    std::size_t p = 7;
    value.type = REG_EXPAND_SZ;
    return UnquoteText(rest, p, value.data) && p == rest.size();
  }
  if (rest.substr(0, 6) == "dword:") {
    std::string_view digits = rest.substr(6);
    // Exactly eight digits fill 32 bits without overflow; "0000001f" gives 31.
    if (digits.size() != 8) return false;
    DWORD v = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<DWORD>(d);
    }
    value.type = REG_DWORD;
    // The four bytes are kept in the machine's own order, and SerializeTree copies them back the
    // same way.
    value.data.assign(reinterpret_cast<const char*>(&v), 4);
    return true;
  }
  if (rest.substr(0, 4) == "hex:") {
    value.type = REG_BINARY;
    return ParseHexBytes(rest.substr(4), value.data);
  }
  if (rest.substr(0, 4) == "hex(") {
    std::size_t close = rest.find("):");
    // The digits start at position 4, so a close between 5 and 12 means one to eight of them,
    // which fit a 32-bit type. "hex(7):61,00" has its close at 5 and gives type 7 with two bytes.
    if (close == std::string_view::npos || close <= 4 || close > 12) return false;
    unsigned long type = 0;
    for (char c : rest.substr(4, close - 4)) {
      int d = HexDigit(c);
      if (d < 0) return false;
      type = type * 16 + static_cast<unsigned long>(d);
    }
    value.type = static_cast<DWORD>(type);
    return ParseHexBytes(rest.substr(close + 2), value.data);
  }
  return false;
}

}  // namespace

// Key paths and value names both fold through here, so that lookups ignore case in the same way
// everywhere.
std::string FoldName(std::string_view name) { return FoldCaseUtf8(name); }

// Drops leading, trailing and repeated backslashes but keeps the case: "\Soft\\App\" becomes
// "Soft\App". EnsureKey depends on this form, because it finds a parent by cutting at the last
// backslash.
std::string NormalizeKeyPath(std::string_view path) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('\\', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(i, j - i));
    }
    i = j + 1;
  }
  return out;
}

// Returns the key at a normalised path, adding it and its missing ancestors. "A\B" in an empty
// tree first adds the root "" and "A", so a key never lacks its parents. An existing key keeps its
// first spelling: "soft" finds "Soft". created reports on the requested key alone, not on its
// parents.
RegKey& EnsureKey(RegTree& tree, const std::string& path, bool* created) {
  if (created) *created = false;
  std::string folded = FoldName(path);
  if (auto it = tree.find(folded); it != tree.end()) return it->second;
  if (!path.empty()) {
    std::size_t slash = path.rfind('\\');
    EnsureKey(tree, slash == std::string::npos ? std::string() : path.substr(0, slash));
  }
  if (created) *created = true;
  RegKey& key = tree[folded];
  key.path = path;
  return key;
}

std::string SerializeTree(const RegTree& tree) {
  std::string out =
      "; Halvern settings, UTF-8. One [key] section per key; values are \"name\"=\"text\",\n"
      "; dword:<8 hex digits>, hex:<bytes> or expand:\"text\"; @ is the key's default value.\n";
  for (const auto& [folded, key] : tree) {
    // The root can be left out when it has no values, because ParseTree makes it anyway. Other
    // empty keys are written, or they would vanish on the next read.
    if (key.path.empty() && key.values.empty()) continue;
    out += "\n[" + EncodeSection(key.path) + "]\n";
    for (const RegValue& v : key.values) {
      out += v.name.empty() ? std::string("@") : QuoteText(v.name);
      out += '=';
      switch (v.type) {
        case REG_SZ: out += QuoteText(v.data); break;
        case REG_EXPAND_SZ: out += "expand:" + QuoteText(v.data); break;
        case REG_DWORD:
          // A REG_DWORD of another length cannot be shown as a number; it falls through to hex(4):
          // and keeps both its type and its bytes.
          if (v.data.size() == 4) {
            DWORD d;
            std::memcpy(&d, v.data.data(), 4);
            char buf[16];
            std::snprintf(buf, sizeof buf, "dword:%08x", d);
            out += buf;
            break;
          }
          [[fallthrough]];
        default: {
          if (v.type == REG_BINARY) {
            out += "hex:";
          } else {
            char buf[24];
            std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
            out += buf;
          }
          out += HexBytes(v.data);
        }
      }
      out += '\n';
    }
  }
  return out;
}

RegTree ParseTree(std::string_view text, int& badLines) {
  RegTree tree;
  // The root exists even when the text is empty.
  EnsureKey(tree, "");
  badLines = 0;
  RegKey* current = nullptr;
  std::size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark left by an editor
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      std::string path;
      if (line.back() != ']' || !DecodeSection(line.substr(1, line.size() - 2), path)) {
        ++badLines;
        // Without this reset, the values under a broken section line would land in the section
        // before it. Instead each of them is counted as bad too.
        current = nullptr;
        continue;
      }
      // A section that appears twice, even in different case, leads to the same key, so its values
      // are merged.
      current = &EnsureKey(tree, NormalizeKeyPath(path));
      continue;
    }
    RegValue value;
    if (!current || !ParseValue(line, value)) {
      ++badLines;
      continue;
    }
    // Names compare folded, so "Size" and "size" are one value. The replacement takes the new
    // spelling but keeps the old position in the list.
    std::string folded = FoldName(value.name);
    bool replaced = false;
    for (RegValue& v : current->values)
      if (FoldName(v.name) == folded) {
        v = value;  // a later line for the same name wins, as a rewrite would keep it
        replaced = true;
      }
    if (!replaced) current->values.push_back(std::move(value));
  }
  return tree;
}

}  // namespace sys::settings
