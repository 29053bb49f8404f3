// How a text that a user typed or a file brought is kept inside the separator-ended fields of the
// planner stores (a call's or an item's texts, a timed entry's subject and note, a series text),
// so that it comes back byte for byte and never breaks the field it sits in.
//
// The stored form holds no TAB, DEL, '~' or NUL (the fields' separators) and, outside the
// Japanese edition, is whole UTF-8:
//   '~'             byte 0x10 (the form older files already hold)
//   TAB, DEL, NUL   ESC 'T', ESC 'D', ESC '0'
//   0x10, ESC       ESC 'P', ESC 'E' (so that a text's own control bytes read back as they were)
//   a byte that is no part of a UTF-8 character: ESC 'X' and its two hex digits
// Everything else, line breaks included, is kept as it is.
//
// Reading also takes what older files hold: byte 0x10 is '~', a lone byte 0xA0 (which stood for
// a separator or line break that was blanked out) is a no-break space, and an ESC that starts no
// pair above is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace store {

inline constexpr char kStoredTilde = 0x10;
inline constexpr char kStoredEscape = 0x1B;

// The stored form of a text.
std::string StoredFieldText(std::string_view text);
// The text a stored form stands for.
std::string TextOfStoredField(std::string_view stored);
// The length of the stored form, without making it.
std::size_t StoredFieldTextLength(std::string_view text);

}  // namespace store
