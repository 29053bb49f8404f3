/*
 * Hashes passwords, then checks the stored text, what it verifies against, which malformed texts
 * are refused, and wiping. The plain password is handed to the hash and verify calls, and the
 * stored text carries the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/PasswordHash.h"

TEST(SysPasswordHash, StoredTextIsSaltedAndBeginsWithALetter) {
  const std::string a = sys::HashPassword("Secret");
  const std::string b = sys::HashPassword("Secret");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);  // two stores of one password differ by their salt
  EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(a[0])));
  EXPECT_EQ(a.find("Secret"), std::string::npos);
  EXPECT_NE(a.find("$" + std::to_string(sys::kPasswordIterations) + "$"), std::string::npos);
  EXPECT_GE(sys::kPasswordIterations, 100000);
  EXPECT_TRUE(sys::IsPasswordHash(a));
}

TEST(SysPasswordHash, OnlyTheSamePasswordVerifies) {
  // Verifying takes no iteration count, so it must come from the stored text; 1000 here differs
  // from the default, which is at least 100000.
  const std::string stored = sys::HashPassword("Secret", 1000);
  EXPECT_TRUE(sys::VerifyPasswordHash("Secret", stored));
  EXPECT_FALSE(sys::VerifyPasswordHash("secret", stored));  // case matters
  EXPECT_FALSE(sys::VerifyPasswordHash("Secret ", stored));
  EXPECT_FALSE(sys::VerifyPasswordHash("", stored));
}

TEST(SysPasswordHash, MalformedTextsNeverVerify) {
  const std::string good = sys::HashPassword("x", 1000);
  // The "-5" case keeps the 14 characters of "pbkdf2-sha256$" and replaces the four digits of
  // 1000, so these offsets depend on the count passed above.
  for (const std::string& bad : {std::string(), std::string("065066"), good.substr(0, good.size() - 1),
                                 std::string("pbkdf2-sha256$1$00$00"), std::string("pbkdf2-sha256$99999999999$") + good.substr(20),
                                 good.substr(0, 14) + "-5" + good.substr(18)}) {
    EXPECT_FALSE(sys::IsPasswordHash(bad)) << bad;
    EXPECT_FALSE(sys::VerifyPasswordHash("x", bad)) << bad;
  }
}

TEST(SysPasswordHash, WipedTextIsEmpty) {
  std::string typed = "Secret";
  sys::WipeText(typed);
  EXPECT_TRUE(typed.empty());
}
