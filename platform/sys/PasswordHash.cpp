/*
 * Turns a password into a storable text and checks a password against such a text. The text is the
 * prefix, the iteration count, the salt and the hash, the last three separated by '$' and the
 * bytes written in hex. HashPassword draws a new salt and derives the hash; VerifyPasswordHash
 * parses the text, repeats the derivation with the stored salt and count, and compares. Both go
 * through Derive, which loads the crypto library on first use, and both report failure by an empty
 * or false result.
 */
#include "platform/sys/PasswordHash.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <string.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <vector>

namespace sys {
namespace {

constexpr std::string_view kPrefix = "pbkdf2-sha256$";
constexpr std::size_t kSaltBytes = 16, kHashBytes = 32;
// Applied both when hashing and when parsing, so a stored text cannot ask for an endless
// derivation, and HashPassword makes none that Parse would refuse.
constexpr int kMinIterations = 1000, kMaxIterations = 10000000;

std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

// Needs exactly two digits per byte, in lower case as Hex writes them: "a7" gives 10 * 16 + 7 =
// 167. On false, some output bytes may already be written.
bool Unhex(std::string_view text, unsigned char* out, std::size_t size) {
  if (text.size() != size * 2) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < size; ++i) {
    const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return true;
}

// The crypto library is loaded at the first derivation, not with the program: a start without a
// password to check pays nothing for it. Its functions keep the types of the headers.
struct Crypto {
  decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
};

// Runs the load once even when threads arrive together. A failed load is not tried again, so every
// later call returns null as well.
const Crypto* LoadCrypto() {
  static Crypto crypto;
  static std::once_flag once;
  std::call_once(once, [] {
    // The name carries the library version of the headers built against, so that the loaded
    // functions match the types taken from them.
    void* library = ::dlopen("libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;  // kept loaded for the rest of the run
    crypto.pbkdf2 = reinterpret_cast<decltype(crypto.pbkdf2)>(::dlsym(library, "PKCS5_PBKDF2_HMAC"));
    crypto.sha256 = reinterpret_cast<decltype(crypto.sha256)>(::dlsym(library, "EVP_sha256"));
  });
  return crypto.pbkdf2 && crypto.sha256 ? &crypto : nullptr;
}

bool Derive(std::string_view password, const unsigned char* salt, int iterations, unsigned char* out) {
  const Crypto* crypto = LoadCrypto();
  return crypto && crypto->pbkdf2(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(kSaltBytes),
                                  iterations, crypto->sha256(), static_cast<int>(kHashBytes), out) == 1;
}

// The system's random source, whole or not at all.
bool RandomBytes(unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::getrandom(out + done, size - done, 0);
    // A signal may interrupt the call before any bytes arrive; that is retried, while other errors
    // end it. A short read just continues from where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Compares without an early end, so the time taken tells nothing of where the bytes differ.
bool SameInConstantTime(const unsigned char* a, const unsigned char* b, std::size_t size) {
  // Gathers the differing bits of all bytes; volatile keeps the compiler from cutting the loop
  // short once a difference is known.
  volatile unsigned char differ = 0;
  for (std::size_t i = 0; i < size; ++i) differ = static_cast<unsigned char>(differ | (a[i] ^ b[i]));
  return differ == 0;
}

struct Parsed {
  int iterations = 0;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
};

// Accepts only the complete form; on false, p may be partly filled and must not be used.
bool Parse(std::string_view stored, Parsed& p) {
  if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
  stored.remove_prefix(kPrefix.size());
  const std::size_t a = stored.find('$');
  if (a == std::string_view::npos) return false;
  const std::string_view count = stored.substr(0, a);
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), p.iterations);
  // The number must fill the whole field, so "1000x" is refused although from_chars reads 1000
  // from it.
  if (ec != std::errc() || end != count.data() + count.size()) return false;
  if (p.iterations < kMinIterations || p.iterations > kMaxIterations) return false;
  stored.remove_prefix(a + 1);
  const std::size_t b = stored.find('$');
  if (b == std::string_view::npos) return false;
  // Everything after the second '$' must be the 64 hex digits of the hash, so trailing text or
  // another '$' fails the length check.
  return Unhex(stored.substr(0, b), p.salt.data(), kSaltBytes) && Unhex(stored.substr(b + 1), p.hash.data(), kHashBytes);
}

}  // namespace

std::string HashPassword(std::string_view password, int iterations) {
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
  // A count outside the range gives an empty string, as does a failure of the random source or the
  // derivation; callers must check before storing it.
  if (iterations < kMinIterations || iterations > kMaxIterations) return {};
  if (!RandomBytes(salt.data(), salt.size())) return {};
  if (!Derive(password, salt.data(), iterations, hash.data())) return {};
  std::string out = std::string(kPrefix) + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
                    Hex(hash.data(), hash.size());
  WipeBytes(hash.data(), hash.size());
  return out;
}

// Checks the form only, with no derivation, so it does not load the crypto library.
bool IsPasswordHash(std::string_view stored) {
  Parsed p;
  return Parse(stored, p);
}

// False covers a wrong password, a malformed text and a failed derivation alike.
bool VerifyPasswordHash(std::string_view password, std::string_view stored) {
  Parsed p;
  if (!Parse(stored, p)) return false;
  std::array<unsigned char, kHashBytes> derived{};
  if (!Derive(password, p.salt.data(), p.iterations, derived.data())) return false;
  const bool same = SameInConstantTime(derived.data(), p.hash.data(), kHashBytes);
  WipeBytes(derived.data(), derived.size());
  return same;
}

void WipeBytes(void* data, std::size_t size) {
  if (data && size) ::explicit_bzero(data, size);  // a store the compiler may not drop
}

// Wipes before clearing, since clear only sets the length and would leave the characters in the
// buffer. Only the current length is overwritten, not spare capacity.
void WipeText(std::string& text) {
  WipeBytes(text.data(), text.size());
  text.clear();
}

}  // namespace sys
