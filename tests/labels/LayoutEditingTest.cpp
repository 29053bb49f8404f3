/*
 * Checks the edits made to envelope designs, card layouts and label formats. Designs and card
 * layouts keep their elements in one shared vector, where each entry marks its run by first and
 * count, so resizing one run must move the start of those behind it. The tests make an edit,
 * compare all elements as one string through Texts, and encode and decode the result to see that
 * the runs still fit together.
 */
#include "labels/LayoutEditing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace labels;
constexpr const char* kTag = "HVLAY1";

LayoutElement Text(const char* t) {
  LayoutElement e;
  e.kind = kKindText;
  e.SetText(t);
  return e;
}

EditedLayout Edit(const char* name, std::initializer_list<const char*> texts) {
  EditedLayout e;
  e.name = name;
  e.width = 3;
  e.height = 2;
  for (const char* t : texts) {
    e.elements.push_back(Text(t));
    // The size is read before the push, so the ordinals run 0, 1, 2.
    e.ordinals.push_back(static_cast<std::uint8_t>(e.ordinals.size()));
  }
  return e;
}

// Designs A (a1 a2), B (b1 b2 b3 b4), C (c1), as stored.
EnvelopeLayoutFile ThreeDesigns() {
  EnvelopeLayoutFile f;
  f.count = 3;
  const char* names[] = {"A", "B", "C"};
  const std::vector<std::vector<const char*>> texts = {{"a1", "a2"}, {"b1", "b2", "b3", "b4"}, {"c1"}};
  for (int i = 0; i < 3; ++i) {
    f.entries[i].SetName(names[i]);
    // Taken before the design's own elements are added: A starts at 0, B at 2 and C at 6.
    f.entries[i].first = static_cast<std::int16_t>(f.elements.size());
    f.entries[i].count = static_cast<std::int16_t>(texts[i].size());
    f.entries[i].width = f.entries[i].height = 1;
    for (const char* t : texts[i]) f.elements.push_back(Text(t));
  }
  return f;
}

std::string Texts(const std::vector<LayoutElement>& els) {
  std::string s;
  for (const auto& e : els) s += e.Text() + " ";
  return s;
}

bool StoresSound(const EnvelopeLayoutFile& f) {
  EnvelopeLayoutFile back;
  return DecodeEnvelopeLayoutFile(EncodeEnvelopeLayoutFile(f, kTag), kTag, back) == kLayoutOk;
}

TEST(LabelsLayoutEditing, ADesignGrowingInTheMiddleShiftsTheFollowingOnes) {
  EnvelopeLayoutFile f = ThreeDesigns();
  f.selected = 1;
  ASSERT_TRUE(StoreEnvelopeDesign(f, Edit("B", {"x1", "x2", "x3", "x4", "x5", "x6"})));
  EXPECT_EQ(Texts(f.elements), "a1 a2 x1 x2 x3 x4 x5 x6 c1 ");
  // B grew from four elements to six, so C's start moves from 6 to 8.
  EXPECT_EQ(f.entries[2].first, 8);
  EXPECT_EQ(f.entries[1].count, 6);
  EXPECT_EQ(f.entries[1].width, 3);
  EXPECT_TRUE(StoresSound(f));
  f.selected = 0;
  // A design may be emptied: A keeps its entry with no elements, and the later starts drop by two.
  ASSERT_TRUE(StoreEnvelopeDesign(f, Edit("A", {})));
  EXPECT_EQ(Texts(f.elements), "x1 x2 x3 x4 x5 x6 c1 ");
  EXPECT_EQ(f.entries[1].first, 0);
  EXPECT_EQ(f.entries[2].first, 6);
  EXPECT_TRUE(StoresSound(f));
}

TEST(LabelsLayoutEditing, AddingCopiesTheSelectedDesignAndDeletingCloses) {
  EnvelopeLayoutFile f = ThreeDesigns();
  f.selected = 0;
  ASSERT_TRUE(AddEnvelopeDesign(f, Edit("New", {"n1"})));
  EXPECT_EQ(f.count, 4);
  // The new design goes to the end and becomes the selected one.
  EXPECT_EQ(f.selected, 3);
  EXPECT_EQ(f.entries[3].Name(), "New");
  EXPECT_EQ(Texts(f.elements), "a1 a2 b1 b2 b3 b4 c1 n1 ");
  EXPECT_TRUE(StoresSound(f));
  f.selected = 1;
  DeleteEnvelopeDesign(f, "Default");
  EXPECT_EQ(f.count, 3);
  EXPECT_EQ(Texts(f.elements), "a1 a2 c1 n1 ");
  EXPECT_EQ(f.entries[1].Name(), "C");
  // Removing B's four elements moves the start of "New" from 7 to 3.
  EXPECT_EQ(f.entries[2].first, 3);
  EXPECT_TRUE(StoresSound(f));
  EnvelopeLayoutFile full = ThreeDesigns();
  // Only the count is raised; that is enough, because a file with 63 designs refuses another.
  full.count = 63;
  EXPECT_FALSE(AddEnvelopeDesign(full, Edit("x", {})));
}

// Entry 15 is the address layout. Its run comes before the label layouts' runs, and count leaves
// it out.
CardLayouts TwoCardLayouts() {
  CardLayouts c;
  c.elements = {Text("addr"), Text("l1"), Text("m1"), Text("m2")};
  c.entries[15].count = 1;
  c.count = 2;
  c.selected = 0;
  c.entries[0].SetName("L");
  c.entries[0].first = 1;
  c.entries[0].count = 1;
  c.entries[1].SetName("M");
  c.entries[1].first = 2;
  c.entries[1].count = 2;
  for (int i = 0; i < 2; ++i) c.entries[i].width = c.entries[i].height = 1;
  return c;
}

// The entries and the elements are encoded separately, and decoding needs both to agree.
bool CardSound(const CardLayouts& c) {
  std::uint8_t part[offsets::kCardPartBytes] = {};
  EncodeCardLayoutPart(c, part);
  CardLayouts back;
  return DecodeCardLayouts(part, EncodeCardLayoutItem(c), back) == kLayoutOk;
}

TEST(LabelsLayoutEditing, CardLayoutsAndTheAddressLayoutMoveTogether) {
  CardLayouts c = TwoCardLayouts();
  ASSERT_TRUE(CardSound(c));
  ASSERT_TRUE(StoreAddressLayout(c, Edit("ignored", {"p", "q", "r"})));
  EXPECT_EQ(Texts(c.elements), "p q r l1 m1 m2 ");
  // The address run grew from one element to three, so the label layouts' starts move from 1 and 2
  // to 3 and 4.
  EXPECT_EQ(c.entries[0].first, 3);
  EXPECT_EQ(c.entries[1].first, 4);
  EXPECT_EQ(c.entries[15].width, 0) << "the address layout keeps its size";
  EXPECT_TRUE(CardSound(c));
  // Stored into the selected layout, entry 0; the address run before it stays as it is.
  ASSERT_TRUE(StoreCardLayoutElements(c, Edit("L", {"l1", "l2"})));
  EXPECT_EQ(Texts(c.elements), "p q r l1 l2 m1 m2 ");
  EXPECT_TRUE(CardSound(c));
  for (int i = 2; i < 14; ++i) ASSERT_TRUE(AddCardLayout(c, Edit("more", {"z"})));
  EXPECT_EQ(c.count, 14);
  EXPECT_FALSE(AddCardLayout(c, Edit("fifteenth", {"z"}))) << "14 label layouts at most";
  EXPECT_TRUE(CardSound(c));
  while (c.count > 0) DeleteCardLayout(c, "Default");
  // 255 stands for no selection. Deleting every label layout leaves the address run in place.
  EXPECT_EQ(c.selected, 255);
  EXPECT_EQ(Texts(c.elements), "p q r ");
  EXPECT_TRUE(CardSound(c));
}

TEST(LabelsLayoutEditing, DeletingTheOnlyLabelFormatKeepsItsMeasures) {
  LabelFormatFile f;
  LabelFormatRecord current = DefaultLabelFormat("Mine");
  current.sheetLeft = 0.3;
  ASSERT_TRUE(AddLabelFormat(f, current));
  EXPECT_EQ(f.selected, 0);
  // An exact comparison is enough, since the value is only copied.
  EXPECT_EQ(f.records[0].sheetLeft, 0.3) << "the first saved format keeps its measurements";
  DeleteLabelFormat(f, current, "Default");
  EXPECT_TRUE(f.records.empty());
  // The list is empty and nothing is selected, but current lives on with the default name and its
  // old measures.
  EXPECT_EQ(f.selected, 255);
  EXPECT_EQ(current.Name(), "Default");
  EXPECT_EQ(current.sheetLeft, 0.3);
}

}  // namespace
