// Code-page text: the active code page (UTF-8 by default, Shift-JIS for the Japanese edition),
// character stepping that never splits a multi-byte character, case mapping, comparison and
// conversion to and from UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/WinTypes.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_SHIFT_JIS 932u
#define CP_LATIN1 1252u
#define CP_UTF8 65001u

// MultiByteToWideChar / WideCharToMultiByte flags.
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u
#define WC_ERR_INVALID_CHARS 0x00000080u

// CompareStringA flags and results.
#define NORM_IGNORECASE 0x00000001u
#define NORM_IGNORENONSPACE 0x00000002u
#define NORM_IGNORESYMBOLS 0x00000004u
#define NORM_IGNOREKANATYPE 0x00010000u
#define NORM_IGNOREWIDTH 0x00020000u
#define SORT_STRINGSORT 0x00001000u
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_INVARIANT 0x007Fu

namespace sys {
// The page that CP_ACP stands for. Returns false (and keeps the old one) for a page that is not
// supported: 65001, 932 and the single-byte pages iconv knows as "CP<n>".
bool SetActiveCodePage(UINT codePage);
UINT ActiveCodePage();
// CP_ACP/CP_OEMCP/CP_THREAD_ACP replaced by the active page.
UINT ResolveCodePage(UINT codePage);
bool IsSupportedCodePage(UINT codePage);

// Bytes of the character starting at `p` (at most `available` bytes readable): 1..4, or 1 for
// an invalid byte, or 0 at the end. Stops at a NUL byte.
std::size_t CharLength(UINT codePage, const char* p, std::size_t available);
// True when the `available` bytes at `p` are the start of one multi-byte character whose
// further bytes lie past them: a text ending there ends inside that character.
bool IsCutCharacter(UINT codePage, const char* p, std::size_t available);

// Converts text between pages. Bytes that cannot be converted become '?' (or U+FFFD when the
// target is UTF-8); `lossless` (when given) reports whether that happened.
std::string ConvertText(UINT fromCodePage, UINT toCodePage, std::string_view text, bool* lossless = nullptr);

// UTF-8 helpers used across the layer.
// Decodes one code point at `p`; returns its byte length (1 with U+FFFD for an invalid byte).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& out);
void AppendUtf8(std::string& out, char32_t cp);
// Upper/lower case of a code point where both forms have the same UTF-8 length (ASCII, Latin-1,
// Latin Extended-A, basic Greek and Cyrillic); other code points come back unchanged.
char32_t UpperCodePoint(char32_t cp);
char32_t LowerCodePoint(char32_t cp);
// A case-folded copy of UTF-8 text (for comparing names without case), of the same byte length.
std::string FoldCaseUtf8(std::string_view text);
// The first primary weights (at most `max`) of UTF-8 text as CompareStringA weighs it with
// `flags`, into `out`; returns how many. Two texts whose weights differ compare as their first
// differing weights do, one whose weights end first (before `max`) as the smaller; equal weights
// leave the comparison to the finer levels and to what lies past them.
std::size_t PrimaryCollationWeights(std::string_view utf8, DWORD flags, std::uint32_t* out, std::size_t max);
}  // namespace sys

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);
// The next character (a NUL stays where it is).
LPSTR CharNextExA(WORD codePage, LPCSTR current, DWORD flags);
LPSTR CharNextA(LPCSTR current);
// The character before `current`, not before `start`.
LPSTR CharPrevExA(WORD codePage, LPCSTR start, LPCSTR current, DWORD flags);
LPSTR CharPrevA(LPCSTR start, LPCSTR current);

// In place, in the active page. A pointer whose high bits are zero is a single character in
// the low byte, returned converted in the same form.
LPSTR CharUpperA(LPSTR text);
LPSTR CharLowerA(LPSTR text);
// The first `length` bytes, in place (a character cut by `length` is left alone). Returns length.
DWORD CharUpperBuffA(LPSTR text, DWORD length);
DWORD CharLowerBuffA(LPSTR text, DWORD length);
BOOL IsCharAlphaA(CHAR ch);
BOOL IsCharAlphaNumericA(CHAR ch);
BOOL IsCharUpperA(CHAR ch);
BOOL IsCharLowerA(CHAR ch);

// Compares text in the active page: letters ignoring accents and case first, then accents, then
// case (lower before upper). Lengths of -1 mean NUL-terminated. 0 on bad arguments.
int CompareStringA(LCID locale, DWORD flags, LPCSTR text1, int length1, LPCSTR text2, int length2);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);

// A length of -1 means NUL-terminated (the NUL is converted and counted). An output size of 0
// asks for the size needed. 0 on failure (ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION
// with the strict flag, ERROR_INVALID_PARAMETER).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR wide, int wideChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideChars, LPSTR text, int bytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);
