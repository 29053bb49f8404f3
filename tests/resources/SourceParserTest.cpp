// The packer's reading of the source format and the binary encodings it writes.
#include "resources/tool/SourceParser.h"

#include "platform/sys/ResourceLibrary.h"
#include "resources/tool/Packer.h"
#include "tests/resources/TestFolders.h"

#include <fstream>

#include <gtest/gtest.h>


namespace {

using sys::ResourceKind;

// A PNG signature and the start of the IHDR chunk, 24 bytes cut off after the big-endian width 8
// and height 4. The image cases pass with no pixel data behind it, and the hotspot cases depend on
// the width of 8.
const std::vector<std::uint8_t> kTinyPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                            'I',  'H', 'D', 'R', 0,    0,    0,    8,    0, 0, 0, 4};

struct Parsed {
  std::vector<respack::SourceResource> resources;
  std::vector<std::string> errors;
};

// Runs ParseSource on text held in memory with a loader that knows two names. Nothing is read from
// disk, and places start with `file`, "t.txt" unless the caller gives another.
Parsed Parse(const std::string& text, const std::string& file = "t.txt") {
  Parsed p;
  const respack::ImageLoader loader = [](const std::string& path, std::vector<std::uint8_t>& bytes, std::string& e) {
    if (path == "a.png") {
      bytes = kTinyPng;
      return true;
    }
    if (path == "text.png") {
      bytes = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
      return true;
    }
    e = "missing";
    return false;
  };
  respack::ParseSource(file, text, loader, p.resources, p.errors);
  return p;
}

std::string Joined(const std::vector<std::string>& errors) {
  std::string all;
  for (const auto& e : errors) all += e + "\n";
  return all;
}

TEST(SourceParser, StringEscapesAndContinuation) {
  // The C++ literal is unescaped first, so \\t reaches the parser as a backslash and a t, and
  // turning that into a tab is the parser's work.
  Parsed p = Parse(
      "# comment\n"
      "string 7 \"a\\tb\\nc \\\"q\\\" \\\\ \\xc3\\xa9\"   # trailing comment\n"
      "string 0x10 \"first \"\n"
      "   \"second\" \" third\"\n"
      "string 65535 \"\"\n");
  ASSERT_TRUE(p.errors.empty()) << Joined(p.errors);
  ASSERT_EQ(p.resources.size(), 3u);
  auto text = [&](std::size_t i) {
    return std::string(p.resources[i].entry.bytes.begin(), p.resources[i].entry.bytes.end());
  };
  EXPECT_EQ(text(0), "a\tb\nc \"q\" \\ \xc3\xa9");
  EXPECT_EQ(p.resources[1].entry.id, 16u);
  // Strings on one line and on the line below are joined with nothing put between them: "first " +
  // "second" + " third". The spaces come from the literals.
  EXPECT_EQ(text(1), "first second third");
  // 65535 is the largest 16-bit id and passes, while 70000 is refused in ErrorsNameTheLine. An
  // empty string still makes a resource, with no bytes.
  EXPECT_EQ(text(2), "");
  EXPECT_EQ(p.resources[0].where, "t.txt:2");
}

TEST(SourceParser, MenuTreeWithFlags) {
  Parsed p = Parse(
      "menu 5\n"
      "  popup \"&File\"\n"
      "    item 10 \"&Open\\tCtrl+O\" checked grey\n"
      "    separator\n"
      "    popup \"Sub\" break\n"
      "      item 11 \"Deep\" disabled barbreak\n"
      "    end\n"
      "  end\n"
      "  item 12 \"Help\" help\n"
      "end\n");
  ASSERT_TRUE(p.errors.empty()) << Joined(p.errors);
  ASSERT_EQ(p.resources.size(), 1u);
  sys::MenuTemplate menu;
  ASSERT_TRUE(sys::resfmt::DecodeMenu(p.resources[0].entry.bytes, menu));
  // The first two `end` lines close "Sub" and "&File", so "Help" falls back to the top level
  // beside "&File"; the third closes the menu itself.
  ASSERT_EQ(menu.items.size(), 2u);
  const auto& file = menu.items[0];
  EXPECT_TRUE(file.popup);
  EXPECT_EQ(file.text, "&File");
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[0].id, 10u);
  EXPECT_EQ(file.children[0].text, "&Open\tCtrl+O");
  EXPECT_TRUE(file.children[0].checked && file.children[0].grayed);
  EXPECT_TRUE(file.children[1].separator);
  EXPECT_TRUE(file.children[2].popup && file.children[2].menuBreak);
  ASSERT_EQ(file.children[2].children.size(), 1u);
  EXPECT_TRUE(file.children[2].children[0].disabled && file.children[2].children[0].menuBarBreak);
  EXPECT_TRUE(menu.items[1].rightJustify);
  EXPECT_EQ(menu.items[1].id, 12u);
}

TEST(SourceParser, AcceleratorKeysAndModifiers) {
  Parsed p = Parse(
      "accelerators 3\n"
      "  vkey \"o\" 100 ctrl\n"
      "  vkey VK_F12 101 shift alt\n"
      "  vkey VK_NUMPAD3 102\n"
      "  vkey 0x2E 103 noinvert\n"
      "  char \"?\" 104 alt\n"
      "  char \"\\xc3\\xa9\" 105\n"
      "end\n");
  ASSERT_TRUE(p.errors.empty()) << Joined(p.errors);
  sys::AccelTemplate t;
  ASSERT_TRUE(sys::resfmt::DecodeAccelerators(p.resources.at(0).entry.bytes, t));
  // A quoted vkey letter is stored in upper case, "o" as 'O'. VK_F12 is 0x70 + 11 = 0x7B and
  // VK_NUMPAD3 is 0x60 + 3 = 0x63. The char entries lack FVIRTKEY and hold the code point, so the
  // bytes c3 a9 become 0xE9. The order of the source lines counts in the comparison.
  const std::vector<sys::AccelEntry> expected = {
      {FVIRTKEY | FCONTROL, 'O', 100}, {FVIRTKEY | FSHIFT | FALT, 0x7B, 101}, {FVIRTKEY, 0x63, 102},
      {FVIRTKEY | FNOINVERT, 0x2E, 103}, {FALT, '?', 104}, {0, 0xE9, 105}};
  EXPECT_EQ(t.entries, expected);
}

TEST(SourceParser, DialogWithControlsAndStyles) {
  Parsed p = Parse(
      "dialog 9 -5 6 200 100\n"
      "  caption \"Find\"\n"
      "  style WS_POPUP|WS_CAPTION | DS_MODALFRAME\n"
      "  font 9 \"Sans\"\n"
      "  menu 4\n"
      "  class \"MyDialog\"\n"
      "  control STATIC -1 \"Label\" 1 2 3 4\n"
      "  control \"msctls_updown32\" 7 \"\" 5 6 7 8 style 0x20 | ~WS_VISIBLE exstyle WS_EX_CLIENTEDGE\n"
      "end\n");
  ASSERT_TRUE(p.errors.empty()) << Joined(p.errors);
  sys::DialogTemplate d;
  ASSERT_TRUE(sys::resfmt::DecodeDialog(p.resources.at(0).entry.bytes, d));
  EXPECT_EQ(d.x, -5);
  EXPECT_EQ(d.cy, 100);
  EXPECT_EQ(d.caption, "Find");
  EXPECT_EQ(d.style, 0x80000000u | 0x00C00000u | 0x80u | 0x40u);  // DS_SETFONT comes with the font
  EXPECT_EQ(d.fontSize, 9);
  EXPECT_EQ(d.fontName, "Sans");
  EXPECT_EQ(d.menuId, 4u);
  EXPECT_EQ(d.className, "MyDialog");
  ASSERT_EQ(d.controls.size(), 2u);
  EXPECT_EQ(d.controls[0].id, -1);
  EXPECT_EQ(d.controls[0].style, 0x50000000u);  // WS_CHILD | WS_VISIBLE by default
  EXPECT_EQ(d.controls[1].className, "msctls_updown32");
  // The style clause works on the defaults instead of replacing them: 0x50000000 | 0x20 gives
  // 0x50000020, and ~WS_VISIBLE takes out 0x10000000, leaving 0x40000020.
  EXPECT_EQ(d.controls[1].style, 0x40000020u);
  EXPECT_EQ(d.controls[1].exStyle, 0x200u);
  EXPECT_EQ(d.controls[1].cy, 8);
}

TEST(SourceParser, ImagesAndData) {
  Parsed p = Parse(
      "bitmap 1 \"a.png\"\n"
      "cursor 2 \"a.png\" hotspot 7 3\n"
      "data 3 hex 00ff 10\n"
      "data 4 \"a\\x00b\"\n");
  ASSERT_TRUE(p.errors.empty()) << Joined(p.errors);
  ASSERT_EQ(p.resources.size(), 4u);
  EXPECT_EQ(p.resources[0].entry.bytes, kTinyPng);
  // Hotspot x goes in the low 16 bits and y in the high 16, so 7 3 becomes 0x00030007. In an 8 by
  // 4 image this is the last pixel that is still inside.
  EXPECT_EQ(p.resources[1].entry.extra, 7u | (3u << 16));
  EXPECT_EQ(p.resources[2].entry.bytes, (std::vector<std::uint8_t>{0x00, 0xff, 0x10}));
  // \x takes two digits and stops, so the b after \x00 stays a letter although it is a hex digit
  // too. A zero byte is fine in data but refused in a string.
  EXPECT_EQ(p.resources[3].entry.bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));
}

// Each bad line is reported with its place and a hint of what is wrong.
TEST(SourceParser, ErrorsNameTheLine) {
  struct Case {
    std::string text;
    std::string expected;
    int line;  // counting the empty first line
  };
  const Case cases[] = {
      {"string 1 \"a\\q\"", "unknown escape", 2},
      {"string 1 \"open", "closing quote", 2},
      {"string 70000 \"x\"", "string id", 2},
      {"string 1 \"\\xff\"", "not UTF-8", 2},
      {"string 1 \"a\\x00\"", "not UTF-8", 2},
      {"strng 1 \"x\"", "unknown statement", 2},
      {"menu 1\n item 2 \"x\" bold\nend", "unknown menu item flag", 3},
      {"menu 1\n item 2 \"x\"", "no 'end'", 2},
      {"accelerators 1\n vkey VK_NOPE 2\nend", "unknown virtual key", 3},
      {"accelerators 1\n vkey \"O\" 2 meta\nend", "unknown modifier", 3},
      {"dialog 1 0 0 10 10\n style WS_POPUP | WS_NOPE\nend", "unknown style", 3},
      {"dialog 1 0 0 10 10\n style WS_POPUP WS_CAPTION\nend", "'|'", 3},
      {"dialog 1 0 0 10 10\n control BUTTON 1 \"x\" 0 0\nend", "expected cx", 3},
      {"bitmap 1 \"../a.png\"", "plain path", 2},
      {"bitmap 1 \"gone.png\"", "cannot read image", 2},
      {"icon 1 \"text.png\"", "not a PNG", 2},
      {"cursor 1 \"a.png\" hotspot 8 0", "outside", 2},
      {"end", "without a block", 2},
  };
  for (const auto& [text, expected, line] : cases) {
    Parsed p = Parse("\n" + text + "\n");
    ASSERT_FALSE(p.errors.empty()) << text;
    EXPECT_NE(p.errors[0].find(expected), std::string::npos) << text << " gave " << p.errors[0];
    // rfind with start 0 can match only at the beginning, so the place must open the message; a
    // match further on does not count.
    EXPECT_EQ(p.errors[0].rfind("t.txt:" + std::to_string(line) + ": ", 0), 0u) << p.errors[0];
  }
}

TEST(SourceParser, DuplicateIdOfOneKindNamesBothPlaces) {
  std::vector<respack::SourceResource> all;
  std::vector<std::string> errors;
  const respack::ImageLoader none = [](const std::string&, std::vector<std::uint8_t>&, std::string&) { return false; };
  // Both calls append to the same vectors, as CheckDuplicates needs the resources of both files
  // together. Parsing itself reports no clash: errors is still empty after the second file.
  respack::ParseSource("a.txt", "string 45 \"one\"\nmenu 45\nend\n", none, all, errors);
  respack::ParseSource("b.txt", "\n\nstring 45 \"two\"\n", none, all, errors);
  ASSERT_TRUE(errors.empty()) << Joined(errors);
  respack::CheckDuplicates(all, errors);
  ASSERT_EQ(errors.size(), 1u);  // the menu of the same id is another kind: no clash
  EXPECT_NE(errors[0].find("b.txt:3"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("a.txt:1"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("duplicate string 45"), std::string::npos) << errors[0];
}

// The packer over files on disk: a clash between two files stops it; without the clash the result
// opens as a library.
TEST(Packer, PacksFilesAndRefusesDuplicates) {
  restest::TestFolders folders;
  const auto dir = folders.root();
  std::filesystem::create_directories(dir / "images");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before PackSources reads it.
  std::ofstream(dir / "images" / "a.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(kTinyPng.data()), static_cast<std::streamsize>(kTinyPng.size()));
  std::ofstream(dir / "one.txt") << "string 1 \"one\"\nbitmap 2 \"a.png\"\n";
  std::ofstream(dir / "two.txt") << "# other subsystem\nstring 1 \"again\"\n";
  std::ofstream(dir / "three.txt") << "string 3 \"three\"\n";

  std::vector<std::uint8_t> library;
  std::vector<std::string> errors;
  // two.txt is passed first, yet one.txt is reported as the first definition, so the message does
  // not follow the order of the arguments. The files are named without their folder.
  EXPECT_FALSE(respack::PackSources({dir / "two.txt", dir / "one.txt"}, dir / "images", library, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "two.txt:2: duplicate string 1, first defined at one.txt:1");

  errors.clear();
  ASSERT_TRUE(respack::PackSources({dir / "three.txt", dir / "one.txt"}, dir / "images", library, errors))
      << Joined(errors);
  std::string error;
  auto opened = sys::ResourceLibrary::FromBytes(library, &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->String(3), "three");
  EXPECT_EQ(opened->Image(ResourceKind::Bitmap, 2)->png, kTinyPng);
  EXPECT_EQ(opened->Ids(ResourceKind::String), (std::vector<UINT>{1, 3}));
}

}  // namespace
