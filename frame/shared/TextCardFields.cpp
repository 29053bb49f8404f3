/*
 * Fills "{Name}" placeholders in a text from the current card, reached only through a registered
 * set of callbacks. An expansion reads the field names and the card text into two work blocks,
 * then walks the text from left to right and replaces one placeholder at a time. Until a source is
 * registered, texts come back unchanged.
 */
#include "frame/shared/TextCardFields.h"

#include <cstring>
#include <string>

#include "frame/shared/TextBlock.h"
#include "frame/shared/TextChars.h"
#include "frame/shared/TextEdit.h"
#include "frame/shared/TextParse.h"
#include "frame/shared/TextSettings.h"

namespace {

constexpr int kCardBlockBytes = 4800;
constexpr int kFieldNameMax = 60;
constexpr int kFieldValueMax = 260;

// Kept as a pointer and not copied, so the registered struct must outlive its use here.
const CardFieldSource* g_source = nullptr;

// The field's value: its text up to the first stop character, at most 260 bytes.
std::string FieldValue(const char* names, const char* card, const char* name, const char* stops) {
  const char* value = g_source->findFieldValue ? g_source->findFieldValue(names, card, name) : nullptr;
  if (!value) return {};
  char out[kFieldValueMax + 1];
  int used = 0;
  // Measures whole characters first, so the 260-byte cut cannot split one and the terminator still
  // fits.
  for (int len; (len = TextCharLen(value + used)) > 0 && used + len <= kFieldValueMax;) {
    if (TextCharInSet(value + used, len, stops)) break;
    used += len;
  }
  std::memcpy(out, value, used);
  out[used] = '\0';
  return out;
}

}  // namespace

void SetCardFieldSource(const CardFieldSource* source) { g_source = source; }

BOOL ReadCardFieldNames(LPSTR out) { return g_source && g_source->readFieldNames ? g_source->readFieldNames(out) : FALSE; }

BOOL ExpandCardFieldPlaceholders(LPSTR text, int room) {
  if (!text) return TRUE;
  TextBlock names(kCardBlockBytes), card(kCardBlockBytes);
  if (!names.get() || !card.get()) return FALSE;
  if (!g_source || !g_source->readFieldNames || !g_source->readCardText || !g_source->readFieldNames(names.get()) ||
      !g_source->readCardText(card.get()))
    return TRUE;  // no card is current: nothing to fill in
  names.get()[kCardBlockBytes - 1] = '\0';
  card.get()[kCardBlockBytes - 1] = '\0';
  char stops[3];
  LoadStopChars(stops);

  char* pos = text;
  while (char* close = IntlFindChar(pos, '}')) {
    // The last opening brace before the closing one counts.
    char* open = nullptr;
    for (char* p = pos; p < close;) {
      const int len = TextCharLen(p);
      if (len == 1 && *p == '{') open = p;
      p += len;
    }
    const int nameLen = open ? static_cast<int>(close - open - 1) : 0;
    if (!open || nameLen == 0 || nameLen > kFieldNameMax) {
      pos = close + 1;
      continue;
    }
    char name[kFieldNameMax + 1];
    CopyBytesDbcsSafe(name, open + 1, nameLen);
    const std::string value = FieldValue(names.get(), card.get(), name, stops);
    const int textLen = static_cast<int>(std::strlen(text));
    // The braces go too: in the 10-byte "Hi {Name}!" an 11-byte value gives 10 + 11 - 6 = 15,
    // which needs a room of at least 16.
    if (textLen + static_cast<int>(value.size()) - (nameLen + 2) > room - 1) break;
    // Replace this placeholder (the search starts at it, so an earlier equal text stays).
    const std::string placeholder = "{" + std::string(name) + "}";
    // ReplaceFirst also returns 0 when the placeholder ended the text and its value is empty; only
    // text still standing at the brace means that the work block failed.
    if (ReplaceFirst(open, placeholder.c_str(), value.c_str()) == 0 && open[0] != '\0') return FALSE;
    // Steps over the inserted value, so braces inside it are not expanded in turn.
    pos = open + value.size();
  }
  return TRUE;
}
