/*
 * Answers yes-or-no questions about texts and flag bits; the text scans step by whole characters
 * and give 0 for null.
 */
#include "frame/shared/TextCheck.h"

#include "frame/shared/TextChars.h"

BOOL IsCharInSet(int character, LPCSTR set) {
  const char c = static_cast<char>(character);
  // The length of 1 keeps the byte from matching part of a multi-byte character in the set.
  return TextCharInSet(&c, 1, set) ? TRUE : FALSE;
}

BOOL HasVisibleText(LPCSTR text) {
  if (!text) return FALSE;
  for (int len; (len = TextCharLen(text)) > 0; text += len)
    if (len > 1 || (*text != ' ' && *text != '\r' && *text != '\n')) return TRUE;
  return FALSE;
}

BOOL HasPathSeparator(LPCSTR text) {
  if (!text) return FALSE;
  for (int len; (len = TextCharLen(text)) > 0; text += len)
    if (len == 1 && (*text == '/' || *text == ':' || *text == '\\')) return TRUE;
  return FALSE;
}

BOOL TestFlagByte(BYTE value, BYTE bits) { return (value & bits) != 0 ? TRUE : FALSE; }

// Bits above 15 drop out: flags of 0x10000 give 0 with every mask.
BOOL TestFlagWord(DWORD flags, WORD mask) { return (flags & mask & 0xFFFFu) != 0 ? TRUE : FALSE; }
