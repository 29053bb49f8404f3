/*
 * Checks how an address template is filled from the fields of a card. Template makes a field-list
 * element whose text holds one marker per field; BuildAddressText replaces the markers in order,
 * each by the field whose number stands at the same place in the element's list, and turns the
 * template's bare CR into CR LF.
 */
#include "labels/AddressText.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace labels;

LayoutElement Template(const std::string& text, std::initializer_list<int> fields) {
  LayoutElement e;
  e.kind = kKindFieldList;
  e.SetText(text);
  int k = 0;
  for (int f : fields) e.fields[static_cast<std::size_t>(k++)] = static_cast<std::uint8_t>(f);
  e.fieldCount = k;
  return e;
}

const std::string M(1, kFieldMarker);

TEST(LabelsAddressText, ThreeLinesWithFiveMarkersTakeTheCardsFields) {
  const std::vector<std::string_view> fields = {"Ada", "Lovelace", "12 St James's Square", "London", "SW1Y 4JH"};
  const LayoutElement e = Template(M + " " + M + "\r" + M + "\r" + M + "  " + M, {0, 1, 2, 3, 4});
  EXPECT_EQ(BuildAddressText(e, fields), "Ada Lovelace\r\n12 St James's Square\r\nLondon  SW1Y 4JH");
}

TEST(LabelsAddressText, AFieldIsCutAtSixtyBytesOnAWholeCharacter) {
  // The 59 x's leave é on bytes 60 and 61, so a cut at 60 would keep half of it; the cut falls
  // back to 59.
  const std::string longField = std::string(59, 'x') + "\xC3\xA9" + "tail";  // é across byte 60
  const std::vector<std::string_view> fields = {longField};
  const std::string shortCut = BuildAddressText(Template(M, {0}), fields);
  EXPECT_EQ(shortCut, std::string(59, 'x')) << "the two-byte character is not split";
  const std::string y(70, 'y');
  const std::vector<std::string_view> plain = {y};
  // The limit counts the field alone: the text around it comes on top of the 60 bytes.
  EXPECT_EQ(BuildAddressText(Template("To: " + M + ".", {0}), plain), "To: " + std::string(60, 'y') + ".");
}

TEST(LabelsAddressText, FieldNumber255CopiesOnlyTheTextAroundIt) {
  const std::vector<std::string_view> fields = {"Ada", "London"};
  // The marker with number 255 still uses up its place in the list, so the second marker takes
  // field 1.
  EXPECT_EQ(BuildAddressText(Template("Dear " + M + "!\r" + M, {255, 1}), fields), "Dear !\r\nLondon");
  EXPECT_EQ(BuildAddressText(Template("Plain\rtext", {}), fields), "Plain\r\ntext") << "no fields: the text itself";
}

TEST(LabelsAddressText, TrailingLineEndsOfAFieldAreDropped) {
  const std::vector<std::string_view> fields = {"Ada\r\n"};
  // If the field kept its own line end, an empty line would stand before "End".
  EXPECT_EQ(BuildAddressText(Template(M + "\rEnd", {0}), fields), "Ada\r\nEnd");
}

}  // namespace
