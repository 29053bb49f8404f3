// Global atoms: names of at most 255 bytes registered once and shared by number. String atoms
// are 0xC000..0xFFFF, compared without case and reference counted; integer atoms ("#123" or
// MAKEINTATOM(123)) are 1..0xBFFF and stand for themselves.
#pragma once

#include "platform/sys/WinTypes.h"

#define MAXINTATOM 0xC000u
inline LPCSTR MAKEINTATOM(WORD value) { return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(value)); }

// 0 on failure (empty or too long name, table full, integer 0 or above 0xBFFF).
ATOM GlobalAddAtomA(LPCSTR name);
ATOM GlobalFindAtomA(LPCSTR name);
// Copies the name (NUL-terminated, cut to fit); bytes copied without the NUL, 0 on failure.
// An integer atom's name is "#" and its decimal number.
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
// 0 on success, the atom on failure; the name goes when its last reference does.
ATOM GlobalDeleteAtom(ATOM atom);

// The program's own table, separate from the global one.
ATOM AddAtomA(LPCSTR name);
ATOM FindAtomA(LPCSTR name);
UINT GetAtomNameA(ATOM atom, LPSTR buffer, int size);
ATOM DeleteAtom(ATOM atom);
