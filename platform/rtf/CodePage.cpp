#include "platform/rtf/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace rtf {

namespace {

std::string IconvName(int codePage) {
  switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "UHC";
    case 950: return "BIG5";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default: return "CP" + std::to_string(codePage);
  }
}

// One conversion of a short byte string: the UTF-16 units, or why it failed.
struct Unit {
  enum Result { Ok, Incomplete, Invalid } result;
  char16_t ch;
};

Unit ConvertOne(iconv_t cd, const char* bytes, std::size_t len) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {bytes[0], len > 1 ? bytes[1] : '\0'};
  char16_t out[4] = {};
  char* inPtr = in;
  std::size_t inLeft = len;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  if (rc == static_cast<std::size_t>(-1)) {
    if (errno == EINVAL) return {Unit::Incomplete, 0};
    return {Unit::Invalid, 0};
  }
  // Stateful encoders may hold the last unit back until flushed.
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  std::size_t units = (sizeof out - outLeft) / 2;
  if (inLeft != 0 || units != 1) return {Unit::Invalid, 0};
  return {Unit::Ok, out[0]};
}

// The pages streams name in practice; anything else is read as western, so that a stream naming
// thousands of made-up pages costs nothing.
bool IsKnownCodePage(int codePage) {
  switch (codePage) {
    case 437: case 850: case 874: case 932: case 936: case 949: case 950: case 1250: case 1251:
    case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258: case 1361:
    case 10000: case 20127: case 28591:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct CodePageCache {
  std::mutex mutex;
  std::map<int, std::unique_ptr<CodePage>> pages;

  const CodePage* Find(int number) {
    std::lock_guard lock(mutex);
    auto it = pages.find(number);
    if (it != pages.end()) return it->second.get();
    std::unique_ptr<CodePage> page(new CodePage(number));
    const CodePage* result = nullptr;
    if (page->Build()) {
      result = page.get();
      pages.emplace(number, std::move(page));
    } else {
      pages.emplace(number, nullptr);
    }
    return result;
  }
};

CodePage::CodePage(int number) : number_(number) {}

bool CodePage::Build() {
  iconv_t cd = iconv_open("UTF-16LE", IconvName(number_).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool defined[256] = {};
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    Unit u = ConvertOne(cd, &byte, 1);
    defined[b] = u.result == Unit::Ok;
    if (u.result == Unit::Incomplete) {
      lead_[b] = true;
      doubleByte_ = true;
      single_[b] = u'\uFFFD';
    } else {
      // Bytes a page leaves undefined pass through as the C1 character of the same value, so
      // that they survive a round trip.
      single_[b] = u.result == Unit::Ok ? u.ch : static_cast<char16_t>(b);
    }
  }
  encodeTable_.assign(0x10000, u'\0');
  auto remember = [this](char16_t ch, char16_t code) {
    if (ch != u'\uFFFD' && encodeTable_[ch] == 0) encodeTable_[ch] = code;
  };
  if (doubleByte_) {
    pairs_.assign(0x10000, u'\uFFFD');
    for (int lead = 0; lead < 256; ++lead) {
      if (!lead_[lead]) continue;
      for (int trail = 0x20; trail < 256; ++trail) {
        char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        Unit u = ConvertOne(cd, two, 2);
        if (u.result == Unit::Ok) pairs_[(lead << 8) | trail] = u.ch;
      }
    }
  }
  iconv_close(cd);
  keepsAscii_ = true;
  for (int b = 0; b < 0x80; ++b)
    if (lead_[b] || single_[b] != b) keepsAscii_ = false;
  // Only bytes the page defines are written: an undefined byte, or one that opens a double-byte
  // character elsewhere, reads back as something else in other programs.
  for (int b = 1; b < 256; ++b)
    if (defined[b]) remember(single_[b], static_cast<char16_t>(b));
  if (doubleByte_)
    for (int code = 0; code < 0x10000; ++code)
      if (lead_[code >> 8]) remember(pairs_[code], static_cast<char16_t>(code));
  return true;
}

const CodePage* CodePage::Get(int codePage) {
  static CodePageCache cache;
  if (codePage == kCodePageUtf8) return nullptr;
  // Readers ask for the same page run after run, on several threads at once: each thread keeps
  // its last answer (pages live as long as the program) and skips the shared cache's lock.
  thread_local int lastAsked = kCodePageUtf8;
  thread_local const CodePage* lastPage = nullptr;
  if (codePage == lastAsked) return lastPage;
  const int asked = codePage;
  if (!IsKnownCodePage(codePage)) codePage = kCodePageWestern;
  const CodePage* page = cache.Find(codePage);
  if (!page) page = cache.Find(kCodePageWestern);
  lastAsked = asked;
  lastPage = page;
  return page;
}

void CodePage::Decode(const char* bytes, std::size_t len, QString& out) const {
  const auto start = out.size();
  out.resize(static_cast<qsizetype>(start + static_cast<qsizetype>(len)));
  char16_t* const begin = reinterpret_cast<char16_t*>(out.data()) + start;
  out.resize(start + (DecodeTo(bytes, len, begin) - begin));
}

char16_t* CodePage::DecodeTo(const char* bytes, std::size_t len, char16_t* dst) const {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < len; ++i) {
    std::uint8_t b = p[i];
    if (!lead_[b]) {
      *dst++ = single_[b];
    } else if (i + 1 < len) {
      *dst++ = pairs_[(b << 8) | p[i + 1]];
      ++i;
    } else {
      *dst++ = u'\uFFFD';
    }
  }
  return dst;
}

bool CodePage::Encode(char16_t ch, std::string& out) const {
  if (ch == 0) {
    out.push_back('\0');
    return true;
  }
  char16_t code = encodeTable_[ch];
  if (code == 0) return false;
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
  return true;
}

int CodePageForCharset(int charset, int ansi) {
  switch (charset) {
    case 0: return 1252;
    case 1: return ansi;      // default character set
    case 2: return 1252;      // symbol fonts: bytes pass through
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return ansi;
  }
}

int CharsetForCodePage(int codePage) {
  switch (codePage) {
    case 1252: case 28591: case 20127: case kCodePageUtf8: return 0;
    case 10000: return 77;
    case 932: return 128;
    case 949: return 129;
    case 1361: return 130;
    case 936: return 134;
    case 950: return 136;
    case 1253: return 161;
    case 1254: return 162;
    case 1258: return 163;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1251: return 204;
    case 874: return 222;
    case 1250: return 238;
    case 437: return 255;
    default: return 1;
  }
}

QString DecodeBytes(const char* bytes, std::size_t len, int codePage) {
  if (codePage == kCodePageUtf8) return QString::fromUtf8(bytes, static_cast<qsizetype>(len));
  QString out;
  CodePage::Get(codePage)->Decode(bytes, len, out);
  return out;
}

std::string EncodeText(QStringView text, int codePage) {
  if (codePage == kCodePageUtf8) {
    QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  const CodePage* page = CodePage::Get(codePage);
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    char16_t ch = c.unicode();
    if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
    } else if (!page->Encode(ch, out)) {
      // A surrogate pair is one character and gets one replacement mark.
      if (!c.isLowSurrogate()) out.push_back('?');
    }
  }
  return out;
}

}  // namespace rtf
