/*
 * Translates between Qt key codes and virtual keys, and recovers the characters and modifiers that
 * belong to a key message. Letters, digits and function keys are mapped by arithmetic, the rest
 * through two tables, one of them for the keypad. Text does not fit in a message, so StoreKeyText
 * puts it in a ring of 256 slots and returns a tag, by which KeyTextFor and KeyModifiersFor find
 * it again. A message without a tag gets its text worked out from the virtual key and the state
 * GetKeyState reports.
 */
#include "platform/win/KeyText.h"

#include <QKeyEvent>
#include <array>

namespace hv {
namespace {

struct KeyPair {
  int qt;
  UINT vk;
};

// Order matters for the way back: QtKeyFromVirtualKey takes the first match, so VK_TAB becomes
// Key_Tab and not Key_Backtab, and VK_OEM_1 becomes the semicolon. Shifted symbols map to the key
// that types them on a US layout, such as '!' to '1'.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Clear, VK_CLEAR}, {Qt::Key_Home, VK_HOME}, {Qt::Key_End, VK_END},
    {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_AltGr, VK_RMENU},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Menu, VK_APPS}, {Qt::Key_Help, VK_HELP}, {Qt::Key_Space, VK_SPACE}, {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7}, {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'}, {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'}, {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// Tells keypad keys from their twins on the main block: '+' is VK_ADD with the keypad modifier and
// VK_OEM_PLUS without it.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE}, {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL},
    {Qt::Key_Enter, VK_RETURN},
};

struct KeyInfo {
  std::string text;
  unsigned mods = 0;
  DWORD tag = 0;
};
// Indexed by tag modulo 256. The stored tag shows whether a slot still belongs to the message
// asking; 0 marks a slot never filled.
std::array<KeyInfo, 256> g_texts;
DWORD g_nextTag = 1;

}  // namespace

UINT VirtualKeyFromQt(int key, unsigned modifiers, const std::string& text) {
  // Keypad keys missing from kKeypad fall through, so Home on the keypad still becomes VK_HOME.
  if (modifiers & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
    for (const auto& k : kKeypad) {
      if (k.qt == key) return k.vk;
    }
  }
  // Qt's codes for letters and digits equal the ASCII values that virtual keys use, so they pass
  // unchanged.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  for (const auto& k : kKeys) {
    if (k.qt == key) return k.vk;
  }
  // Letters outside the Latin alphabet still type their character.
  return text.empty() ? 0 : 0xDF;
}

int QtKeyFromVirtualKey(UINT vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<int>(vk);
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
  for (const auto& k : kKeypad) {
    if (k.vk == vk) return k.qt;
  }
  for (const auto& k : kKeys) {
    if (k.vk == vk) return k.qt;
  }
  return Qt::Key_unknown;
}

DWORD StoreKeyText(const std::string& text, unsigned mods) {
  DWORD tag = g_nextTag++;
  // 0 stands for "no tag", so the counter skips it when it wraps.
  if (g_nextTag == 0) g_nextTag = 1;
  // Overwrites the entry 256 keys older: tag 257 takes slot 1 from tag 1.
  g_texts[tag % g_texts.size()] = KeyInfo{text, mods, tag};
  return tag;
}

DWORD NewestKeyTag() { return g_nextTag - 1; }

bool KeyModifiersFor(DWORD tag, unsigned* mods) {
  const KeyInfo& k = g_texts[tag % g_texts.size()];
  // A slot reused by a newer key carries another tag, and the older one is then refused.
  if (!tag || k.tag != tag) return false;
  *mods = k.mods;
  return true;
}

std::string KeyTextFor(const MSG& msg) {
  if (msg.lPrivate) {
    const KeyInfo& k = g_texts[msg.lPrivate % g_texts.size()];
    // Text whose slot has been reused comes back empty, not as another key's characters.
    return k.tag == msg.lPrivate ? k.text : std::string();
  }
  // A key message made by the program itself: derive the character from the key and the
  // keyboard state, as an unshifted US layout would.
  UINT vk = static_cast<UINT>(msg.wParam);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = GetKeyState(VK_CAPITAL) & 1;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control character: Ctrl+C is 67 - 65 + 1 = 3.
    if (ctrl) return std::string(1, static_cast<char>(vk - 'A' + 1));
    // Shift and Caps Lock cancel each other out, so both together give lower case.
    bool upper = shift != caps;
    return std::string(1, static_cast<char>(upper ? vk : vk + 32));
  }
  if (ctrl) return {};
  // A digit typed with Shift yields no text here, while the keypad digits below ignore Shift.
  if (vk >= '0' && vk <= '9' && !shift) return std::string(1, static_cast<char>(vk));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return std::string(1, static_cast<char>('0' + vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return " ";
    case VK_RETURN: return "\r";
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    case VK_ESCAPE: return "\x1b";
    default: return {};
  }
}

}  // namespace hv
