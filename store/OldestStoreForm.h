// The oldest form of the planner stores (tag string kind + 249) brought to the older form (tag
// kind + 269), from which the older-form converters go on. The oldest file has a directory of ten
// entries (years 1990-1999) and slot fields with the calls layout (24-byte head: carrier,
// identifier, time, word 4, flag word 5) or, in the day list, the item layout (32-byte head).
//
// Older fields written, each ending with TAB:
//   schedule: three entries {time range, flags, text 1, DEL, text 2, '~'}, the second and third
//             empty (two words 0x80808080, DEL, '~')
//   calls:    flag word 5, text 1, DEL, text 2
//   day list: words 5, 6 and 7, text 1, DEL, text 2
//   to-do:    the record unchanged
// A field whose text 1 is empty becomes an empty field.
#pragma once

#include <string>
#include <string_view>

namespace store {

// The older-form bytes of an oldest-form data file of `kind` (13001-13004). A day whose journal
// copy is pending is taken from the journal. False with a reason when the file is not in the
// oldest form or any block or day breaks its layout.
bool ConvertOldestStoreBytes(int kind, std::string_view data, std::string_view journal, std::string& out,
                             std::string& error);

}  // namespace store
