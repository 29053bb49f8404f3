/*
 * Drives the layout editor's dialog with scripted window messages and checks what ends up in the
 * layout block. A test builds a block first, then runs the edit or envelope command with a script
 * queued for the dialog, and reads the block back once the command has returned. Scripts give
 * positions in layout units, which are mapped to canvas pixels on the way, so the expected
 * rectangles hold at whatever scale the canvas is shown. The fixture holds the block and the owner
 * window for its helpers and gives both back after the test.
 */
#include "platform/maker/ui/LayoutEditor.h"

#include <gtest/gtest.h>

#include <QImage>

#include "labels/LayoutEditing.h"
#include "labels/ui/LayoutBlocks.h"
#include "platform/maker/ui/LayoutLibrary.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "tests/labels/ui/DialogScripts.h"

namespace {

using namespace labels;
using labels_test::OnDialogs;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

class LayoutEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    static bool registered = false;
    // A window class name can be registered once per process while SetUp runs before each test, so
    // the static flag skips a second registration, which would fail.
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "HvLayoutEditorTestOwner";
      RegisterClassA(&wc);
      registered = true;
    }
    owner_ = CreateWindowExA(0, "HvLayoutEditorTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
    ShowWindow(owner_, SW_SHOW);
  }
  void TearDown() override {
    labels_test::ClearScripts();
    if (block_) ReleaseLayout(block_);
    if (IsWindow(owner_)) DestroyWindow(owner_);
    // Handles the messages left over from closing the windows, so that the next test starts with
    // an empty queue.
    hv::test::PumpUntilIdle();
  }
  // A card layout of 2.625 x 1 inch (252 x 96 units) over the fields Name, Street and City.
  void Build(const std::vector<LayoutElement>& elements = {}) {
    // The ordinals map each slot to the field of the same number, so the order read back later is
    // simply 0, 1, 2 for the three named fields.
    std::array<std::uint8_t, 24> ordinals{};
    for (std::size_t i = 0; i < ordinals.size(); ++i) ordinals[i] = static_cast<std::uint8_t>(i);
    block_ = BuildLayoutBlock("Card", 2.625, 1, 1, elements, ordinals, {"Name", "Street", "City"});
    // A fatal assertion needs a function that returns void, so the handle goes out through block_
    // instead of a return value.
    ASSERT_NE(block_, nullptr);
    auto* b = static_cast<maker::LayoutBlock*>(GlobalLock(block_));
    b->editorOption1 = 1;  // snap to the grid
    b->editorOption2 = 1;
    GlobalUnlock(block_);
  }
  int Run(std::vector<std::function<void(HWND)>> scripts, bool address = false) {
    // The scripts have to be queued before the command, because the command returns only when its
    // dialog has closed.
    OnDialogs(std::move(scripts));
    return address ? maker::PlateEnvelopeCommand(owner_, block_) : maker::PlateEditLayout(owner_, nullptr, block_, block_);
  }

  // Mouse input on the canvas at layout units.
  static POINT At(HWND canvas, int x, int y) {
    // Adding 0.5 before the cast rounds to the nearest pixel: with a scale of 1.5 and an origin of
    // 10, unit 5 becomes 10 + int(8.0) = 18.
    const maker::EditorCanvasMapping m = maker::LayoutCanvasMapping(canvas);
    return POINT{m.originX + static_cast<int>(x * m.scale + 0.5), m.originY + static_cast<int>(y * m.scale + 0.5)};
  }
  // Sends the messages straight to the canvas in its client coordinates, so the real mouse pointer
  // plays no part. The move passes through the midpoint, so the canvas sees a drag under way
  // before it reaches the end.
  static void Drag(HWND dialog, POINT from, POINT to) {
    HWND canvas = GetDlgItem(dialog, maker::kEditorCanvas);
    const POINT a = At(canvas, from.x, from.y), b = At(canvas, to.x, to.y);
    SendMessageA(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    SendMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((a.x + b.x) / 2, (a.y + b.y) / 2));
    SendMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    SendMessageA(canvas, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    hv::test::PumpUntilIdle();
  }
  // A click is a drag of no length: button down, two moves on the spot, button up.
  static void Click(HWND dialog, POINT at) { Drag(dialog, at, at); }
  // Sends the notification a clicked button would send. SendMessage returns after the dialog has
  // handled it, so a dialog opened by the button has already closed by then.
  static void Press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    hv::test::PumpUntilIdle();
  }
  static void Key(HWND dialog, WPARAM key) {
    SendMessageA(GetDlgItem(dialog, maker::kEditorCanvas), WM_KEYDOWN, key, 0);
    hv::test::PumpUntilIdle();
  }
  // Types over the whole text of the element's edit, as a user would.
  static void Type(HWND dialog, const std::string& text) {
    HWND edit = GetDlgItem(dialog, maker::kEditorText);
    // The range 0 to -1 selects the whole text, which the next message replaces. Replacing a
    // selection notifies the dialog of the change just as typing does.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    hv::test::PumpUntilIdle();
  }
  // The tool buttons' ids run on in the order of the kinds, which count from 1, hence the -1.
  static void Tool(HWND dialog, int kind) { Press(dialog, maker::kEditorFirstTool + kind - 1); }

  EditedLayout Result() const {
    EditedLayout out;
    // Not a fatal assertion, since those cannot be used in a function that returns a value; on
    // failure the test goes on with whatever is in `out`.
    EXPECT_TRUE(ReadLayoutBlock(block_, out));
    return out;
  }
  static RECT RectOf(const LayoutElement& e) { return RECT{e.left, e.top, e.right, e.bottom}; }

  HWND owner_ = nullptr;
  // Owned by the fixture: made in Build, edited in place by the commands and released in TearDown.
  HGLOBAL block_ = nullptr;
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// Compares without the alpha byte and clips the area to the image. QRect's bottom() and right()
// are the last row and column inside it, so both loops include them.
int CountColour(const QImage& image, QRgb colour, const QRect& area) {
  int n = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// Makes four elements, changes three and deletes one, then checks the block both as data and as a
// drawn picture.
TEST_F(LayoutEditor, ElementsAddedMovedResizedRestyledAndDeletedAreInTheBlockAfterOkAndDrawn) {
  Build();
  QImage shot;
  const int result = Run({[&](HWND d) {
                            // A text drawn from (12, 6) to (120, 30).
                            Tool(d, kKindText);
                            Drag(d, {12, 6}, {120, 30});
                            Type(d, "Dear friend");
                            // A field list placed by a click: its usual size, kept inside the label.
                            Tool(d, kKindFieldList);
                            Click(d, {126, 36});
                            // The markers are the field names between guillemets, written as UTF-8
                            // bytes. The literal is split before City because a hex escape takes
                            // every hex digit that follows, and the C would become part of it.
                            Type(d, "\xC2\xABName\xC2\xBB\r\n\xC2\xABStreet\xC2\xBB \xC2\xAB" "City\xC2\xBB");
                            // A rule, then a rounded frame round the label.
                            Tool(d, kKindHorizontalRule);
                            Click(d, {12, 84});
                            SetDlgItemTextA(d, maker::kEditorThickness, "3");
                            Tool(d, kKindRoundFrame);
                            Drag(d, {0, 0}, {252, 96});
                            // Resize the frame by its bottom-right handle.
                            Drag(d, {252, 96}, {246, 90});
                            // Move the text 12 units right and restyle it: centred, red.
                            Drag(d, {30, 18}, {42, 18});
                            // The drag above began inside the text's box and left the text
                            // selected, so the centring, the colour and the arrow key all act on
                            // it.
                            Press(d, maker::kEditorCentre);
                            // Queued before the colour button is pressed, because that press does
                            // not return until the colour dialog has closed. The three entries
                            // make the RGB(200, 0, 0) expected below.
                            OnDialogs({[](HWND colour) {
                              SetDlgItemTextA(colour, 706, "200");
                              SetDlgItemTextA(colour, 707, "0");
                              SetDlgItemTextA(colour, 708, "0");
                              SendMessageA(colour, WM_COMMAND, IDOK, 0);
                            }});
                            labels_test::LastScriptedDialog() = d;
                            Press(d, maker::kEditorColour);
                            // Nudged one grid step down with the arrow key.
                            Key(d, VK_DOWN);
                            // Delete the rule.
                            Click(d, {60, 84});
                            // Elements are numbered in the order they were added: text 0, field
                            // list 1, rule 2, frame 3. The click has to find the rule although the
                            // frame surrounds it.
                            EXPECT_EQ(maker::EditorSelectedElement(d), 2);
                            Key(d, VK_DELETE);
                            EXPECT_EQ(maker::EditorElementCount(d), 3);
                            // Taken before OK is pressed, since the window is gone once the
                            // command returns.
                            shot = hv::test::GrabWindow(d);
                            Press(d, IDOK);
                          }});
  hv::test::SavePng(shot, "dlg_layout_editor.png");
  EXPECT_EQ(result, 1);
  const EditedLayout out = Result();
  // Fatal, because the references below index three elements. With the rule deleted, the frame has
  // moved from 3 to 2.
  ASSERT_EQ(out.elements.size(), 3u);
  const LayoutElement &text = out.elements[0], &fields = out.elements[1], &frame = out.elements[2];
  EXPECT_EQ(text.kind, kKindText);
  EXPECT_EQ(text.Text(), "Dear friend");
  // Drawn as 12,6,120,30, moved 12 to the right to 24,6,132,30, then nudged down one grid step of
  // 6 to 24,12,132,36.
  EXPECT_TRUE(Same(RectOf(text), RECT{24, 12, 132, 36})) << Show(RectOf(text));
  // The low two bits of the flags hold the alignment.
  EXPECT_EQ(text.textFlags & 3, kTextCentre);
  EXPECT_EQ(text.colour, RGB(200, 0, 0));
  EXPECT_NE(text.fontSlot, 0);
  EXPECT_EQ(fields.kind, kKindFieldList);
  // In the block a field is a single 0x7f byte and a line break a single \r; which field each byte
  // stands for is kept in order in `fields`.
  EXPECT_EQ(fields.Text(), "\x7f\r\x7f \x7f");
  EXPECT_EQ(fields.fieldCount, 3);
  EXPECT_EQ(fields.fields[0], 0);
  EXPECT_EQ(fields.fields[1], 1);
  EXPECT_EQ(fields.fields[2], 2);
  EXPECT_EQ(fields.bottom, 96) << "a field list placed low is kept inside the label";
  // With the bottom at 96 the top is 24, above the click at 36: the list was moved up, not cut
  // short.
  EXPECT_EQ(fields.bottom - fields.top, 72);
  EXPECT_EQ(frame.kind, kKindRoundFrame);
  EXPECT_TRUE(Same(RectOf(frame), RECT{0, 0, 246, 90})) << Show(RectOf(frame));
  EXPECT_EQ(out.ordinals, (std::vector<std::uint8_t>{0, 1, 2}));

  // The picture draws them: red text inside the text's box, the frame's line at its edge.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 252, 96);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // One pixel per layout unit, so the areas counted below can be given in layout units.
  RECT all{0, 0, 252, 96};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(maker::PlateDrawLayout(dc, &all, block_, block_), 1);
  const QImage picture = hv::test::GrabDc(dc);
  // A bitmap must be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  hv::test::SavePng(picture, "layout_editor_result.png");
  // The area is x, y, width and height: 24,12,108,24 is the text's box 24,12,132,36.
  EXPECT_GT(CountColour(picture, qRgb(200, 0, 0), QRect(24, 12, 108, 24)), 10);
  EXPECT_GT(CountColour(picture, qRgb(0, 0, 0), QRect(100, 87, 40, 4)), 5) << "the frame's bottom line at 90";
  EXPECT_GT(CountColour(picture, qRgb(0, 0, 0), QRect(60, 24, 180, 40)), 10) << "the field names of the list";
}

TEST_F(LayoutEditor, ATwentyFifthElementAndATwentyFifthFieldAreRefusedWithABeep) {
  std::vector<LayoutElement> many(24);
  // Small frames in a row along the top, 10 units apart: the last lies at 230 to 238, still inside
  // the label's 252.
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i].kind = kKindFrame;
    many[i].fieldCount = 1;
    many[i].left = static_cast<std::int32_t>(i * 10);
    many[i].top = 0;
    many[i].right = many[i].left + 8;
    many[i].bottom = 8;
  }
  // The first element becomes a large empty field list, so the click at (4, 50), well below the
  // row of frames, selects it.
  many[0].kind = kKindFieldList;
  many[0].fieldCount = 0;
  many[0].right = 200;
  many[0].bottom = 90;
  Build(many);
  int beeps = 0, count = 0;
  std::string text;
  Run({[&](HWND d) {
        // The count runs on across tests, so only the difference says what happened here.
        const int before = hv::test::BeepCount();
        Tool(d, kKindText);
        Click(d, {100, 50});
        count = maker::EditorElementCount(d);
        Click(d, {4, 50});  // the field list
        std::string markers;
        // 25 markers of 8 bytes are 200 bytes, below the length refused next, so it is the number
        // of fields that stops this text.
        for (int i = 0; i < 25; ++i) markers += "\xC2\xABName\xC2\xBB";
        Type(d, markers);
        Type(d, std::string(260, 'x'));
        // Larger than either text, so one that was wrongly accepted would show in full.
        char shown[400] = {};
        GetDlgItemTextA(d, maker::kEditorText, shown, sizeof shown);
        text = shown;
        beeps = hv::test::BeepCount() - before;
        Press(d, IDCANCEL);
      }});
  EXPECT_EQ(count, 24);
  EXPECT_GE(beeps, 3) << "the 25th element, the 25th field and the 260th byte each beep";
  EXPECT_EQ(text, "") << "refused texts put back what was there";
  const EditedLayout out = Result();
  EXPECT_EQ(out.elements.size(), 24u) << "Cancel leaves the block as it was";
}

TEST_F(LayoutEditor, TheEnvelopeCommandOpensTheAddressTemplateOfAnEmptyLayout) {
  Build();
  QImage shot;
  HWND focus = nullptr;
  const int result = Run({[&](HWND d) {
                            focus = GetFocus();
                            // Nothing was built into this layout, so a selected element 0 means
                            // that the command supplied one itself.
                            EXPECT_EQ(maker::EditorSelectedElement(d), 0);
                            // Setting the selection by message sends the dialog no change
                            // notification; the press on the insert button is what puts the field
                            // in.
                            SendDlgItemMessageA(d, maker::kEditorFieldList, CB_SETCURSEL, 0, 0);
                            Press(d, maker::kEditorInsertField);
                            shot = hv::test::GrabWindow(d);
                            Press(d, IDOK);
                          }},
                         true);
  hv::test::SavePng(shot, "dlg_address_layout.png");
  EXPECT_EQ(result, 1);
  const EditedLayout out = Result();
  ASSERT_EQ(out.elements.size(), 1u);
  EXPECT_EQ(out.elements[0].kind, kKindFieldList);
  EXPECT_EQ(out.elements[0].Text(), "\x7f");
  EXPECT_EQ(out.elements[0].fieldCount, 1);
  EXPECT_EQ(out.name, "Card") << "the address layout keeps its name";
  (void)focus;
}

}  // namespace
