/*
 * Judges keys, cuts and pastes against a card's text, one field to a line, and works out the text
 * that may replace it. The key checks rest on LineNumberAt, which tells whether a position lies in
 * a field line or in the free text below them. CaretLineState turns that into bits, and
 * CheckDeleteKey reads the bits to give its verdict. The cut and paste functions balance carriage
 * returns instead, so that the lines below the selection keep their field numbers.
 */
#include "cardfile/CardLineRules.h"

#include <algorithm>

namespace card {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Every lone CR or LF becomes CR LF, so that line counts mean the same as in a card.
std::string WithCrLfBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // A CR LF pair is one break, so its LF is skipped here; otherwise it would come out as two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c == '\t' ? ' ' : c;
    }
  }
  return out;
}

}  // namespace

VisualLineKind VisualLineKindAt(std::string_view text, std::size_t lineStart) {
  lineStart = std::min(lineStart, text.size());
  VisualLineKind out;
  for (std::size_t i = 0; i < lineStart; ++i)
    if (text[i] == '\n') ++out.field;
  // Only LF starts a new field line here. In "ab\r\ncd" a visual line at 4 gives field 1 and kind
  // 1, one at 5 gives field 1 and kind 2.
  out.kind = lineStart == 0 || text[lineStart - 1] == '\n' ? 1 : 2;
  return out;
}

int LineNumberAt(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  int lines = 0;
  for (std::size_t i = 0; i < pos; ++i) {
    if (text[i] == '\r') {
      ++lines;
      if (i + 1 < pos && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      // The LF of a CR LF was counted with its CR.
      if (i == 0 || text[i - 1] != '\r') ++lines;
    }
  }
  return lines;
}

int CountCarriageReturns(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\r')); }

int CaretLineState(std::string_view text, std::size_t caret, int fieldCount, int key) {
  const int line = LineNumberAt(text, caret);
  if (line < fieldCount - 1) {
    if (caret >= text.size() || text[caret] == '\0') return kLineFree;
    int state = IsBreak(text[caret]) ? kLineBeforeBreak : kLineInside;
    // Both bits can be set: an empty field line between two breaks gives 3, and then neither
    // Backspace nor Delete may act.
    if (caret > 0 && IsBreak(text[caret - 1])) state |= kLineAfterBreak;
    return state;
  }
  // Backspace at the start of the last field line would still join it to the field above, so this
  // one case is checked.
  if (line == fieldCount - 1 && key == kKeyBackspace && caret > 0)
    return IsBreak(text[caret - 1]) ? kLineAfterBreak : 0;
  return kLineFree;
}

bool EnterMovesDown(int state, int key) {
  return (key == kKeyEnter || key == kKeyLineFeed) && !(state & kLineFree);
}

KeyVerdict CheckDeleteKey(std::string_view text, std::size_t selStart, std::size_t selEnd, int fieldCount,
                          bool asCharacter, int key, bool readOnly) {
  const bool backspace = key == kKeyBackspace;
  const bool del = key == kKeyDelete && !asCharacter;
  if (!backspace && !del) return KeyVerdict::Allow;
  if (readOnly) return KeyVerdict::Refuse;
  // Tested before the caret's state, since a selection may span several lines and is cut whole,
  // with its breaks put back.
  if (del && selStart != selEnd) return KeyVerdict::DeleteSelection;
  const int state = CaretLineState(text, selStart, fieldCount, key);
  if (backspace && (state & kLineAfterBreak) && !(state & kLineFree)) return KeyVerdict::Refuse;
  if (del && (state & kLineBeforeBreak) && !(state & kLineFree)) return KeyVerdict::Refuse;
  return KeyVerdict::Allow;
}

bool CheckKeyOverSelection(std::string_view text, std::size_t selStart, std::size_t selEnd, int fieldCount, int key) {
  if (selStart > selEnd) std::swap(selStart, selEnd);
  selEnd = std::min(selEnd, text.size());
  if (LineNumberAt(text, selStart) >= fieldCount) return true;
  if (key == kKeyEnter) return false;
  // `selStart` may still lie past the text; taking the smaller of the two keeps substr from
  // throwing.
  const std::string_view selected = text.substr(std::min(selStart, selEnd), selEnd - std::min(selStart, selEnd));
  return std::none_of(selected.begin(), selected.end(), IsBreak);
}

bool ClipboardKeyAllowed(int code, KeyModifiers mods, bool readOnly) {
  if (code == kKeyInsert || code == kKeyDelete) {
    if (readOnly) return false;
    // Plain Insert, plain Delete and Ctrl+Delete without Shift give false.
    return mods.shift || (code == kKeyInsert && mods.ctrl);
  }
  return code == kCharCopy && mods.ctrl && !mods.shift && !mods.alt;
}

SelectionCut DeleteSelectionKeepingLines(std::string_view text, std::size_t selStart, std::size_t selEnd) {
  if (selStart > selEnd) std::swap(selStart, selEnd);
  selStart = std::min(selStart, text.size());
  selEnd = std::min(selEnd, text.size());
  SelectionCut cut;
  cut.removed = std::string(text.substr(selStart, selEnd - selStart));
  cut.text.reserve(text.size());
  cut.text.append(text.substr(0, selStart));
  // In "ab\r\ncd" with 1 to 5 selected, "b\r\nc" goes, one break is put back and the text becomes
  // "a\r\nd" with the caret at 1.
  for (int n = CountCarriageReturns(cut.removed); n > 0; --n) cut.text += "\r\n";
  cut.text.append(text.substr(selEnd));
  cut.caret = selStart;
  return cut;
}

PastePlan PlanCardPaste(std::string_view clipboard, std::string_view cardText, std::size_t selStart,
                        std::size_t selEnd) {
  if (selStart > selEnd) std::swap(selStart, selEnd);
  selStart = std::min(selStart, cardText.size());
  selEnd = std::min(selEnd, cardText.size());
  PastePlan plan;
  // The clipboard text ends at its first NUL; without one the whole view is used.
  std::string text = WithCrLfBreaks(clipboard.substr(0, clipboard.find('\0')));
  if (text.empty()) return plan;
  const int selected = CountCarriageReturns(cardText.substr(selStart, selEnd - selStart));
  const int pasted = CountCarriageReturns(text);
  if (pasted > selected) {
    // Keep the first `selected` breaks; the lines after them are joined with blanks.
    std::size_t keep = 0;
    // After WithCrLfBreaks an LF follows each CR, so adding 2 reaches the next line's start. The
    // find cannot fail, as `text` has more breaks than `selected`. With no break selected,
    // "a\r\nb" is pasted as "a b".
    for (int n = 0; n < selected; ++n) keep = text.find('\r', keep) + 2;
    std::string joined = text.substr(0, keep);
    for (std::size_t i = keep; i < text.size(); ++i) {
      if (text[i] == '\r') joined += ' ';
      else if (text[i] != '\n') joined += text[i];
    }
    text = std::move(joined);
  } else if (pasted < selected) {
    for (int n = pasted; n < selected; ++n) text += "\r\n";
    plan.status = PastePlan::Status::AskForBreaks;
  }
  // The edit would cut a longer paste short; refuse it whole instead.
  if (cardText.size() - (selEnd - selStart) + text.size() > static_cast<std::size_t>(kCardTextLimit)) {
    // This overrides AskForBreaks, so the user is not asked about a paste that cannot fit;
    // `plan.text` stays empty.
    plan.status = PastePlan::Status::Refused;
    return plan;
  }
  if (plan.status != PastePlan::Status::AskForBreaks) plan.status = PastePlan::Status::Ready;
  plan.text = std::move(text);
  return plan;
}

}  // namespace card
