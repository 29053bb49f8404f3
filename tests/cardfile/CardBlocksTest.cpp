/*
 * Checks that the card block allocators give zeroed memory of at least the size needed, and that
 * freeing returns the live block count to its start.
 */
#include <gtest/gtest.h>

#include "cardfile/CardBlocks.h"

using namespace card;

TEST(CardBlocks, BlocksAreZeroFilledWithASpareByteAndFreedWhole) {
  const SIZE_T before = sys::LiveGlobalBlockCount();
  HGLOBAL h = nullptr;
  auto* p = static_cast<unsigned char*>(AllocLockedBlock(&h, 100));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_GE(GlobalSize(h), 101u);
  // Index 100 is the spare byte after the 100 requested, so the loop includes it.
  for (int i = 0; i <= 100; ++i) ASSERT_EQ(p[i], 0) << i;
  FreeLockedBlock(h);
  HGLOBAL text = nullptr, note = nullptr, text2 = nullptr;
  ASSERT_EQ(AllocCardTextBuffers3(&text, &note, &text2), 1);
  EXPECT_GE(GlobalSize(text), 4802u);
  EXPECT_GE(GlobalSize(note), 24578u);
  EXPECT_GE(GlobalSize(text2), 4802u);
  FreeHandles3(text, note, text2);
  FreeBlocks2(nullptr, nullptr);
  EXPECT_EQ(sys::LiveGlobalBlockCount(), before);
  void* b = AllocZeroedBuffer(10);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FreeBuffer(b), nullptr);
}
