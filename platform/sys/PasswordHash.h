// Passwords kept as salted hashes: PBKDF2-HMAC-SHA-256 of the password's bytes (the system's
// crypto library, loaded at the first derivation) with a random 16-byte salt from the system's
// random source, stored as one text
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" that begins with a letter. Checks compare
// in constant time. Callers wipe the typed text with WipeText when they are done with it.
#pragma once

#include <string>
#include <string_view>

namespace sys {

inline constexpr int kPasswordIterations = 200000;

// The stored text of a password, or "" when the random source or the derivation failed.
std::string HashPassword(std::string_view password, int iterations = kPasswordIterations);
// Whether `stored` is a hash text this module wrote (well-formed, sane iteration count).
bool IsPasswordHash(std::string_view stored);
// True when the password derives the stored hash; false for any malformed text.
bool VerifyPasswordHash(std::string_view password, std::string_view stored);
// Overwrites the text's bytes so that no copy of a typed password stays in memory.
void WipeText(std::string& text);
void WipeBytes(void* data, std::size_t size);

}  // namespace sys
