// Plain structures of the resources that the resource library holds: the window-system layer
// builds real menus, accelerator tables, dialogs and images from them.
#pragma once

#include "platform/sys/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Accelerator flag bits (the fVirt byte of an accelerator entry).
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

namespace sys {

// The kinds of resource the library holds. The values are stored in the packed file.
enum class ResourceKind : WORD {
  String = 1,
  Menu = 2,
  Accelerators = 3,
  Dialog = 4,
  Bitmap = 5,
  Icon = 6,
  Cursor = 7,
  Data = 8,
};

struct MenuItem {
  bool separator = false;
  bool popup = false;  // a sub-menu: `children` holds its items, `id` is 0
  UINT id = 0;         // command id of a plain item
  std::string text;    // UTF-8, '&' marks the mnemonic, a TAB separates the shortcut text
  bool grayed = false;
  bool disabled = false;
  bool checked = false;
  bool menuBreak = false;     // starts a new column
  bool menuBarBreak = false;  // starts a new column with a dividing line
  bool rightJustify = false;  // on a menu bar: this and later items go to the right
  std::vector<MenuItem> children;

  bool operator==(const MenuItem&) const = default;
};

struct MenuTemplate {
  std::vector<MenuItem> items;
  bool operator==(const MenuTemplate&) const = default;
};

struct AccelEntry {
  BYTE fVirt = 0;  // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
  WORD key = 0;    // virtual-key code with FVIRTKEY, else the character code
  WORD cmd = 0;    // command id sent with WM_COMMAND
  bool operator==(const AccelEntry&) const = default;
};

struct AccelTemplate {
  std::vector<AccelEntry> entries;
  bool operator==(const AccelTemplate&) const = default;
};

// Positions and sizes are in dialog units.
struct DialogControl {
  std::string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or a registered class
  int id = 0;             // -1 for controls nobody addresses
  std::string text;
  DWORD style = 0;  // includes WS_CHILD | WS_VISIBLE unless the source cleared them
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::string fontName;  // empty: the system's dialog font
  WORD fontSize = 0;     // points
  UINT menuId = 0;       // 0: no menu
  std::string className; // empty: the standard dialog class
  std::vector<DialogControl> controls;
  bool operator==(const DialogTemplate&) const = default;
};

// Bitmaps, icons and cursors are PNG images; cursors carry a hot spot in pixels.
struct ImageResource {
  std::vector<std::uint8_t> png;
  WORD hotX = 0;
  WORD hotY = 0;
  bool operator==(const ImageResource&) const = default;
};

}  // namespace sys
