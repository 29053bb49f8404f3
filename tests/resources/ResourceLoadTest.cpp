// Loading the packed library as the program does: LoadLibraryA("uitext.dll") and the loaders by id.
#include "platform/sys/CodePage.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLibrary.h"
#include "platform/sys/ResourceLoaders.h"
#include "tests/resources/TestFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using sys::ResourceKind;

const fs::path kPacked = fs::path(HALVERN_BIN_DIR) / "uitext";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own install folder with a copy of the packed library. TearDown frees the
// module before the members are destroyed, so the library is released while the folder object
// still exists.
class ResourceLoad : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy_file(kPacked, folders_.install() / "uitext"); }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // Keeps the handle for TearDown to free. Call it once per test: a second call would overwrite
  // the handle, and the first load would not be released.
  HINSTANCE Load() {
    module_ = LoadLibraryA("uitext.dll");
    return module_;
  }
  restest::TestFolders folders_;
  HINSTANCE module_ = nullptr;
};

TEST_F(ResourceLoad, StringsById) {
  HINSTANCE h = Load();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(sys::LoadResourceString(h, RID_STRING(45)), "Halvern Desktop");
  EXPECT_EQ(sys::LoadResourceString(h, RID_STRING(33)).size(), 2u);
  EXPECT_EQ(sys::LoadResourceString(h, RID_STRING(60001)), "Name:\tValue\nSecond line \"quoted\" back\\slash");
  EXPECT_EQ(sys::LoadResourceString(h, RID_STRING(60004)), "A long text written over two lines.");
  EXPECT_TRUE(sys::ResourceStringExists(h, RID_STRING(60003)));  // present though empty
  EXPECT_EQ(sys::LoadResourceString(h, RID_STRING(60003)), "");
  // An empty string and a missing one both load as "", so only the existence check tells 60003
  // from 60099.
  EXPECT_FALSE(sys::ResourceStringExists(h, 60099));
  EXPECT_EQ(sys::LoadResourceString(h, 60099), "");
  // Kinds have ids of their own: there is a string 45 but no dialog 45.
  EXPECT_FALSE(sys::ResourceExists(h, ResourceKind::Dialog, 45));
  // Another module's handle has no resources.
  EXPECT_EQ(sys::LoadResourceString(GetModuleHandleA(nullptr), RID_STRING(45)), "");
}

TEST_F(ResourceLoad, MenuTree) {
  HINSTANCE h = Load();
  ASSERT_NE(h, nullptr);
  auto menu = sys::LoadMenuTemplate(h, RID_MENU(60000));
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 2u);
  const sys::MenuItem& file = menu->items[0];
  EXPECT_TRUE(file.popup);
  EXPECT_EQ(file.text, "&File");
  ASSERT_EQ(file.children.size(), 5u);
  EXPECT_EQ(file.children[0].id, 60010u);
  EXPECT_EQ(file.children[0].text, "&Open...\tCtrl+O");
  EXPECT_TRUE(file.children[1].grayed);
  EXPECT_TRUE(file.children[2].separator);
  // This has to be an ASSERT, since the next line reads the first child of this pop-up.
  ASSERT_TRUE(file.children[3].popup);
  EXPECT_TRUE(file.children[3].children.at(0).checked);
  EXPECT_TRUE(menu->items[1].rightJustify);
  EXPECT_FALSE(sys::LoadMenuTemplate(h, 60099));
}

TEST_F(ResourceLoad, AcceleratorTable) {
  HINSTANCE h = Load();
  ASSERT_NE(h, nullptr);
  auto table = sys::LoadAccelTemplate(h, RID_ACCEL(60000));
  ASSERT_TRUE(table);
  // The order counts, because whole vectors are compared. With FVIRTKEY the middle value is a
  // virtual-key code; the last entry lacks the flag and holds the character 'a' itself.
  const std::vector<sys::AccelEntry> expected = {{FVIRTKEY | FCONTROL, 'O', 60010},
                                                 {FVIRTKEY, 0x70, 60014},
                                                 {FVIRTKEY | FSHIFT | FALT, 0x2E, 60011},
                                                 {0, 'a', 60012}};
  EXPECT_EQ(table->entries, expected);
}

TEST_F(ResourceLoad, DialogTemplate) {
  HINSTANCE h = Load();
  ASSERT_NE(h, nullptr);
  UINT id = 0;
  // MAKEINTRESOURCEA packs the id into a pointer, as Windows code passes it, and
  // ResourceIdFromName has to turn that pointer back into the number.
  ASSERT_TRUE(sys::ResourceIdFromName(MAKEINTRESOURCEA(RID_DIALOG(60000)), id));
  auto d = sys::LoadDialogTemplate(h, id);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption, "Sample dialog");
  // The whole style word is compared, so a bit that the packed dialog gains or loses fails the
  // test.
  EXPECT_EQ(d->style, 0x80000000u | 0x00C00000u | 0x00080000u | 0x80u | 0x40u);
  EXPECT_EQ(d->exStyle, 0x400u);
  EXPECT_EQ(d->fontName, "Sans Serif");
  EXPECT_EQ(d->fontSize, 8);
  EXPECT_EQ(std::tuple(d->x, d->y, d->cx, d->cy), std::tuple(10, 20, 180, 90));
  ASSERT_EQ(d->controls.size(), 5u);
  EXPECT_EQ(d->controls[0].className, "STATIC");
  EXPECT_EQ(d->controls[0].id, -1);
  EXPECT_EQ(d->controls[0].text, "&Name:");
  EXPECT_EQ(d->controls[1].style, 0x50000000u | 0x80u | 0x00800000u | 0x00010000u);
  EXPECT_EQ(d->controls[2].style & 0x10000000u, 0u);  // written hidden
  EXPECT_EQ(d->controls[3].className, "SampleCustomClass");
  EXPECT_EQ(d->controls[3].exStyle, 0x200u);
  EXPECT_EQ(std::tuple(d->controls[4].x, d->controls[4].y, d->controls[4].cx, d->controls[4].cy),
            std::tuple(66, 70, 50, 14));
}

TEST_F(ResourceLoad, ImagesAndRawData) {
  HINSTANCE h = Load();
  ASSERT_NE(h, nullptr);
  const fs::path images = fs::path(HALVERN_SOURCE_DIR) / "resources/images/tests";
  auto bitmap = sys::LoadImageResource(h, ResourceKind::Bitmap, RID_BITMAP(60000));
  auto icon = sys::LoadImageResource(h, ResourceKind::Icon, RID_ICON(60000));
  auto cursor = sys::LoadImageResource(h, ResourceKind::Cursor, RID_CURSOR(60000));
  // All three are checked before any is dereferenced below.
  ASSERT_TRUE(bitmap && icon && cursor);
  // The loader must hand back the PNG exactly as it stands in the source folder, so the comparison
  // is by bytes and not by decoded pixels.
  EXPECT_EQ(bitmap->png, ReadBytes(images / "sample-bitmap.png"));
  EXPECT_EQ(icon->png, ReadBytes(images / "sample-icon.png"));
  EXPECT_EQ(cursor->png, ReadBytes(images / "sample-cursor.png"));
  EXPECT_EQ(cursor->hotX, 1);
  EXPECT_EQ(cursor->hotY, 2);
  // A menu 60000 does exist, as the menu test shows, so the refusal comes from the kind, which is
  // not an image.
  EXPECT_FALSE(sys::LoadImageResource(h, ResourceKind::Menu, 60000));

  auto data = sys::LoadDataResource(h, RID_DATA(60001));
  ASSERT_TRUE(data);
  // The zero in the middle shows that the length comes from the library and not from a terminator:
  // all 8 bytes must arrive.
  EXPECT_EQ(*data, (std::vector<std::uint8_t>{'r', 'a', 'w', 0, 't', 'e', 'x', 't'}));

  // The raw calls, by integer name and by "#id".
  HRSRC r = FindResourceA(h, "#60000", RT_RCDATA);
  ASSERT_NE(r, nullptr);
  // The size is asserted first because four bytes are read through the raw pointer below.
  ASSERT_EQ(SizeofResource(h, r), 4u);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(h, r)));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0x00, 0x01, 0xfe, 0xff}));
  HRSRC b = FindResourceA(h, MAKEINTRESOURCEA(RID_BITMAP(60000)), RT_BITMAP);
  ASSERT_NE(b, nullptr);
  // The raw call and the image loader must agree: both give the stored PNG bytes of bitmap 60000.
  EXPECT_EQ(SizeofResource(h, b), bitmap->png.size());
  EXPECT_EQ(std::memcmp(LockResource(LoadResource(h, b)), bitmap->png.data(), bitmap->png.size()), 0);
  EXPECT_EQ(FindResourceA(h, MAKEINTRESOURCEA(60099), RT_RCDATA), nullptr);
  // Resources are known by number only, so a name that is neither an integer name nor of the "#id"
  // form finds nothing.
  EXPECT_EQ(FindResourceA(h, "name", RT_RCDATA), nullptr);
  // The resource handle came from the library's module, and asking for it through another module
  // must fail.
  EXPECT_EQ(LoadResource(GetModuleHandleA(nullptr), b), nullptr);
}

TEST(ResourceModule, MissingLibraryIsNotLoaded) {
  restest::TestFolders folders;
  // The new install folder is still empty. The program asks for "uitext.dll", but the file that
  // answers is named "uitext".
  EXPECT_EQ(LoadLibraryA("uitext.dll"), nullptr);
  // The same folder with the file in it loads: the failure was the missing file.
  fs::copy_file(kPacked, folders.install() / "uitext");
  HMODULE h = LoadLibraryA("uitext.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(sys::ResourceStringExists(h, RID_STRING(45)));
  FreeLibrary(h);
}

// Tries five kinds of damage: the file cut to half, cut to 10 bytes, empty, one bit changed near
// the end, and one byte too many. Both the module loader and the direct open must refuse each, and
// the direct open must also give a reason.
TEST(ResourceModule, DamagedLibraryIsRefused) {
  const auto good = ReadBytes(kPacked);
  // Makes sure that the file was read and is long enough for the cuts and the offsets used below.
  ASSERT_GT(good.size(), 100u);
  std::vector<std::vector<std::uint8_t>> damaged;
  damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  damaged.emplace_back(good.begin(), good.begin() + 10);
  damaged.emplace_back();
  damaged.push_back(good);
  damaged.back()[good.size() - 3] ^= 0x01;
  damaged.push_back(good);
  // Even a single zero after the end is refused, so the reader does not accept trailing bytes.
  damaged.back().push_back(0);
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    // A new folder for each round means that no case can load the file of an earlier one.
    restest::TestFolders folders;
    WriteBytes(folders.install() / "uitext", damaged[i]);
    EXPECT_EQ(LoadLibraryA("uitext.dll"), nullptr) << "case " << i;
    std::string error;
    EXPECT_EQ(sys::ResourceLibrary::Open((folders.install() / "uitext").string(), &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// LoadStringA copies at most cch - 1 bytes and never cuts a UTF-8 character.
TEST_F(ResourceLoad, LoadStringBufferEdges) {
  HINSTANCE h = Load();
  ASSERT_NE(h, nullptr);
  // String 60002 is "Caf" + e-acute (2 bytes) + " " + euro sign (3 bytes): 9 bytes.
  const std::string full = sys::LoadResourceString(h, RID_STRING(60002));
  ASSERT_EQ(full.size(), 9u);
  struct Case {
    UINT id;
    int cch;
    int length;
  };
  // The expected length leaves out the NUL. With cch 8, seven bytes fit: "Caf", e-acute and the
  // space take 3 + 2 + 1 = 6, and the one byte left cannot hold the three of the euro sign, so 6
  // is returned.
  const Case cases[] = {
      {60002, 1, 0},   // room for the NUL only
      {60002, 4, 3},   // "Caf"
      {60002, 5, 3},   // e-acute would be cut: left out whole
      {60002, 6, 5},   // "Caf" + e-acute
      {60002, 8, 6},   // euro sign cut after one byte
      {60002, 9, 6},   // ... and after two
      {60002, 10, 9},  // exact fit
      {60002, 64, 9},  // room to spare
      {45, 16, 15},    // "Halvern Desktop" exactly
      {45, 15, 14},    // one byte short
      {60003, 8, 0},   // empty string
      {60099, 8, 0},   // missing
  };
  for (const Case& c : cases) {
    // The buffer must stay larger than the largest cch in the table, now 64, because the byte at
    // index cch is read below to see whether the fill is still there.
    char buf[80];
    std::memset(buf, 'X', sizeof buf);
    const int n = LoadStringA(h, c.id, buf, c.cch);
    EXPECT_EQ(n, c.length) << c.id << " cch " << c.cch;
    EXPECT_EQ(buf[n], '\0');
    EXPECT_EQ(buf[c.cch], 'X') << "wrote past cch " << c.cch;  // nothing beyond the buffer
    if (c.id == 60002) {
      EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), full.substr(0, static_cast<std::size_t>(n)));
    }
  }
  // The three calls that follow share this buffer and depend on their order. A size of 0 leaves
  // "keep" in place, a null buffer gives 0, and a null module with room to write gives 0 and
  // empties the buffer.
  char buf[8] = "keep";
  EXPECT_EQ(LoadStringA(h, RID_STRING(45), buf, 0), 0);
  EXPECT_STREQ(buf, "keep");  // cch 0: nothing written
  EXPECT_EQ(LoadStringA(h, RID_STRING(45), nullptr, 8), 0);
  EXPECT_EQ(LoadStringA(nullptr, RID_STRING(45), buf, 8), 0);
  EXPECT_STREQ(buf, "");
}

// In the Japanese edition strings come in Shift-JIS, cut between its double-byte characters.
TEST_F(ResourceLoad, LoadStringInShiftJis) {
  HINSTANCE h = Load();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(sys::SetActiveCodePage(CP_SHIFT_JIS));
  // Three characters of three bytes each in UTF-8 become two bytes each, so the converted text has
  // 6 bytes.
  const std::string sjis = sys::ConvertText(CP_UTF8, CP_SHIFT_JIS, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
  char buf[16];
  const int whole = LoadStringA(h, RID_STRING(60005), buf, sizeof buf);
  // The second character would need bytes 3 and 4, but only three bytes are free, so the result is
  // 2 and one byte stays unused.
  const int cut = LoadStringA(h, RID_STRING(60005), buf, 4);  // room for 3 bytes: one character
  // Copied with the returned length, since the buffer still holds the remains of the longer load
  // after the NUL.
  const std::string first(buf, static_cast<std::size_t>(cut));
  const std::string loaded = sys::LoadResourceString(h, RID_STRING(60005));
  // The code page is shared state, so it is set back before the checks. A failing ASSERT returns
  // at once and would otherwise leave Shift-JIS active for later tests.
  sys::SetActiveCodePage(CP_UTF8);
  ASSERT_EQ(sjis.size(), 6u);
  EXPECT_EQ(whole, 6);
  EXPECT_EQ(loaded, sjis);
  EXPECT_EQ(cut, 2);
  EXPECT_EQ(first, sjis.substr(0, 2));
}

}  // namespace
