#include "platform/sys/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <vector>

namespace sys {
namespace {

constexpr std::string_view kPrefix = "pbkdf2-sha256$";
constexpr std::size_t kSaltBytes = 16, kHashBytes = 32;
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

bool Derive(std::string_view password, const unsigned char* salt, int iterations, unsigned char* out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(kSaltBytes), iterations,
                           EVP_sha256(), static_cast<int>(kHashBytes), out) == 1;
}

struct Parsed {
  int iterations = 0;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
};

bool Parse(std::string_view stored, Parsed& p) {
  if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
  stored.remove_prefix(kPrefix.size());
  const std::size_t a = stored.find('$');
  if (a == std::string_view::npos) return false;
  const std::string_view count = stored.substr(0, a);
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), p.iterations);
  if (ec != std::errc() || end != count.data() + count.size()) return false;
  if (p.iterations < kMinIterations || p.iterations > kMaxIterations) return false;
  stored.remove_prefix(a + 1);
  const std::size_t b = stored.find('$');
  if (b == std::string_view::npos) return false;
  return Unhex(stored.substr(0, b), p.salt.data(), kSaltBytes) && Unhex(stored.substr(b + 1), p.hash.data(), kHashBytes);
}

}  // namespace

std::string HashPassword(std::string_view password, int iterations) {
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
  if (iterations < kMinIterations || iterations > kMaxIterations) return {};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
  if (!Derive(password, salt.data(), iterations, hash.data())) return {};
  std::string out = std::string(kPrefix) + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
                    Hex(hash.data(), hash.size());
  WipeBytes(hash.data(), hash.size());
  return out;
}

bool IsPasswordHash(std::string_view stored) {
  Parsed p;
  return Parse(stored, p);
}

bool VerifyPasswordHash(std::string_view password, std::string_view stored) {
  Parsed p;
  if (!Parse(stored, p)) return false;
  std::array<unsigned char, kHashBytes> derived{};
  if (!Derive(password, p.salt.data(), p.iterations, derived.data())) return false;
  const bool same = CRYPTO_memcmp(derived.data(), p.hash.data(), kHashBytes) == 0;
  WipeBytes(derived.data(), derived.size());
  return same;
}

void WipeBytes(void* data, std::size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

void WipeText(std::string& text) {
  WipeBytes(text.data(), text.size());
  text.clear();
}

}  // namespace sys
