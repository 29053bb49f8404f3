// The clipboard: formats given at once and promised ones rendered by their owner on demand,
// the owner told when it loses the clipboard and asked to render all before it goes.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <string>

#include "platform/sys/Memory.h"
#include "tests/platform/win/WinTestFixture.h"

namespace {

class PlatformClipboard : public WinTest {
 protected:
  // The block gets exactly the given bytes, with no zero added, so callers with text put one in
  // themselves. A successful SetClipboardData takes the block over; after a refusal it is still
  // the caller's to free.
  static HGLOBAL Block(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
  }
  // Text ends at the first zero; other data takes the whole GlobalSize, so zeros inside it
  // survive. The bytes are copied out and the block is not freed, as it belongs to the clipboard.
  static std::string Read(HANDLE block, bool text) {
    const auto* p = static_cast<const char*>(GlobalLock(block));
    std::string out = text ? std::string(p) : std::string(p, GlobalSize(block));
    GlobalUnlock(block);
    return out;
  }
  int Count(HWND window, UINT message) const {
    int n = 0;
    for (UINT m : MessagesFor(window)) n += m == message;
    return n;
  }
};

// The owner renders the private format as "rendered" whenever it is asked.
UINT g_private = 0;
// Each message is recorded before it is answered, so Count can tell how often the owner was asked.
LRESULT CALLBACK RenderingOwner(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WinTest::Record(hwnd, msg, wp, lp);
  auto render = [](UINT format) {
    // The explicit length 7 keeps the closing zero that CF_TEXT needs: four letters, CR, LF and
    // the zero.
    const std::string text = format == CF_TEXT ? std::string("rows\r\n\0", 7) : std::string("rendered");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size());
    std::memcpy(GlobalLock(block), text.data(), text.size());
    GlobalUnlock(block);
    SetClipboardData(format, block);
  };
  // By the Windows rules an owner only sets the data on WM_RENDERFORMAT, as the reader has the
  // clipboard open already. On WM_RENDERALLFORMATS it has to open and close the clipboard itself.
  if (msg == WM_RENDERFORMAT) render(static_cast<UINT>(wp));
  if (msg == WM_RENDERALLFORMATS && OpenClipboard(hwnd)) {
    render(CF_TEXT);
    CloseClipboard();
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The result of the registration is not looked at: when the class is there from an earlier call,
// the window is made from it all the same.
HWND MakeRenderingOwner() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RenderingOwner;
  wc.lpszClassName = "ClipboardRenderingOwner";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "ClipboardRenderingOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                         nullptr, nullptr);
}

TEST_F(PlatformClipboard, RegisteredNamesGiveOneIdEachAndAMimeNameStaysItself) {
  const UINT a = RegisterClipboardFormatA("CalTodo");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("caltodo"), a);
  const UINT calendar = RegisterClipboardFormatA("text/calendar");
  EXPECT_NE(calendar, a);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  HWND owner = MakeLoggedWindow();
  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_FALSE(OpenClipboard(owner)) << "one opening at a time";
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_NE(SetClipboardData(calendar, Block("BEGIN:VCALENDAR")), nullptr);
  EXPECT_NE(SetClipboardData(a, Block(std::string("x\0y", 3))), nullptr);
  ASSERT_TRUE(CloseClipboard());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // A name that is already a MIME type goes out as it is; CalTodo gets a prefix that makes it one.
  EXPECT_EQ(data->data("text/calendar"), QByteArray("BEGIN:VCALENDAR"));
  EXPECT_EQ(data->data("application/x-halvern-CalTodo"), QByteArray("x\0y", 3));
  EXPECT_TRUE(IsClipboardFormatAvailable(a));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(owner));
  HANDLE back = GetClipboardData(a);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Read(back, false), std::string("x\0y", 3));
  CloseClipboard();
}

TEST_F(PlatformClipboard, SettingWithoutOwningTheClipboardIsRefused) {
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  HWND owner = MakeLoggedWindow();
  ASSERT_TRUE(OpenClipboard(owner));
  HGLOBAL block = Block(std::string("x\0", 2));
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr) << "not emptied: not the owner";
  GlobalFree(block);
  CloseClipboard();
}

TEST_F(PlatformClipboard, APromisedFormatIsRenderedByItsOwnerOnlyWhenAskedFor) {
  g_private = RegisterClipboardFormatA("PromiseTest");
  HWND owner = MakeRenderingOwner();
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  // A null handle is a promise: the format counts as available, and its data is made on the first
  // read.
  SetClipboardData(CF_TEXT, nullptr);
  SetClipboardData(g_private, nullptr);
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), owner);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(Count(owner, WM_RENDERFORMAT), 0) << "the question renders nothing";
  // Another program reads the text: the owner renders it then, once.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("rows\r\n"));
  // The first read left the rendered data on the clipboard, so the count stays at 1.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("rows\r\n"));
  EXPECT_EQ(Count(owner, WM_RENDERFORMAT), 1);
  ASSERT_TRUE(OpenClipboard(owner));
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Read(text, true), "rows\r\n");
  HANDLE mine = GetClipboardData(g_private);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(Read(mine, false), "rendered");
  CloseClipboard();
  // One request for the text and one for the private format; reading the text again through
  // GetClipboardData added none.
  EXPECT_EQ(Count(owner, WM_RENDERFORMAT), 2);
  DestroyWindow(owner);
}

TEST_F(PlatformClipboard, TheOwnerHearsWhenEmptiedOrWhenAnotherProgramTakesTheClipboard) {
  HWND first = MakeLoggedWindow();
  HWND second = MakeLoggedWindow();
  ASSERT_TRUE(OpenClipboard(first));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, nullptr);
  CloseClipboard();
  // The first window emptied the clipboard for itself and is still the owner, so it has lost
  // nothing.
  EXPECT_EQ(Count(first, WM_DESTROYCLIPBOARD), 0);
  ASSERT_TRUE(OpenClipboard(second));
  EmptyClipboard();
  EXPECT_EQ(Count(first, WM_DESTROYCLIPBOARD), 1) << "emptying tells the previous owner";
  SetClipboardData(CF_TEXT, nullptr);
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), second);
  // Setting text straight through Qt goes past the window functions and so plays the other
  // program; no window owns the clipboard afterwards.
  QGuiApplication::clipboard()->setText("from elsewhere");
  EXPECT_EQ(Count(second, WM_DESTROYCLIPBOARD), 1) << "another program took it";
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  QGuiApplication::clipboard()->setText("again");
  EXPECT_EQ(Count(second, WM_DESTROYCLIPBOARD), 1) << "told once";
  EXPECT_EQ(Count(second, WM_RENDERFORMAT), 0) << "a former owner is never asked to render";
}

TEST_F(PlatformClipboard, AnOwnerRendersEverythingBeforeItIsDestroyed) {
  HWND owner = MakeRenderingOwner();
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, nullptr);
  CloseClipboard();
  // The text is still only a promise here. Destroying the window has to make it real while the
  // window can still answer, or it would be lost.
  DestroyWindow(owner);
  EXPECT_EQ(Count(owner, WM_RENDERALLFORMATS), 1);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("rows\r\n")) << "the text outlives its owner";
  EXPECT_EQ(GetClipboardOwner(), nullptr);
}

TEST_F(PlatformClipboard, ABitmapTravelsAsAnImage) {
  HWND owner = MakeLoggedWindow();
  HDC screen = GetDC(owner);
  // Unequal sides would show a swap of width and height.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 7, 5);
  ReleaseDC(owner, screen);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // From here the bitmap belongs to the clipboard, so the test does not delete it.
  EXPECT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  const QImage image = QGuiApplication::clipboard()->image();
  EXPECT_EQ(image.size(), QSize(7, 5));
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->data("image/png").isEmpty());
}

}  // namespace
