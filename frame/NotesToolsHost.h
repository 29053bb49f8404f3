// What the notebook's exchange tools need of the rest of the program: the desktop's mail
// composer, starting the messaging program, the card book's recipients and the current card's
// fields; and the frame's two commands that reach those tools.
#pragma once

#include "platform/win/Windows.h"

#include <string>
#include <string_view>

namespace frame {

void InstallNotesTools();
// The line of a field-name text that holds the field `name`: its field number, else the line
// breaks before the name's first occurrence (without case), else -1.
int EmailFieldLine(std::string_view fieldNames, int fieldCount, std::string_view name);
// Command 752 and the application's own calls: the messaging program, with a file or none.
int StartRegisteredProgram(const char* file);
// Commands 917 and 919 while the notes book exists (0 otherwise).
int RunNewNoteFromTemplate(int reuse);

}  // namespace frame
