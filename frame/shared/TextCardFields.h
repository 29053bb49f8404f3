// Filling a text's card field placeholders ("{Name}") with the fields of the card that is
// current in the card file.
#pragma once

#include "platform/sys/WinTypes.h"

// What the card file lends for the filling. The card file registers it when it starts; until
// then no card is current and placeholders are left as they are.
struct CardFieldSource {
  // The field names, one a line, at most 4,799 bytes. FALSE when they cannot be read.
  BOOL (*readFieldNames)(LPSTR out);
  // The current card's text, one field value a line, at most 4,799 bytes. FALSE when none.
  BOOL (*readCardText)(LPSTR out);
  // The value of the named field inside the card text, or null when there is no such field.
  LPCSTR (*findFieldValue)(LPCSTR fieldNames, LPCSTR cardText, LPCSTR fieldName);
};
void SetCardFieldSource(const CardFieldSource* source);
// The card file's field names, one a line (at most 4,799 bytes); FALSE while no card file lends them.
BOOL ReadCardFieldNames(LPSTR out);

// Replaces each "{field name}" (names of 1 to 60 bytes) by that field's value in the current
// card, cut at the stop characters and at 260 bytes; a field the card file lacks gives an empty
// value, "{}" is left alone. Stops at the first placeholder whose value would make the text
// longer than room - 1 bytes. Returns 1, or 0 when memory for the work ran out.
BOOL ExpandCardFieldPlaceholders(LPSTR text, int room);
