/*
 * Supplies the open cardfile's field names, current card text and field values through a table of
 * three callbacks. Installing hands over the table's address, and each callback looks up the open
 * cardfile when it is called, so a change of cardfile needs no new installation.
 */
#include "cardfile/ui/CardFieldSource.h"

#include <cstring>
#include <string>

#include "cardfile/CardIndex.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "frame/shared/TextCardFields.h"

namespace card {
namespace {

constexpr std::size_t kBlockBytes = 4800;

// The caller's buffer must hold kBlockBytes. Longer text is cut to 4799 bytes to leave room for
// the closing null.
BOOL CopyOut(LPSTR out, const std::string& text) {
  const std::size_t n = std::min(text.size(), kBlockBytes - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return TRUE;
}

BOOL ReadNames(LPSTR out) {
  const OpenCardfileState& st = OpenCardfile();
  std::string names;
  if (st.fieldCount <= 0 || ReadFieldNames(st, names) != 1) return FALSE;
  return CopyOut(out, names);
}

// The card the card book shows, as stored; none while the cardfile holds no card.
BOOL ReadCurrentCard(LPSTR out) {
  const OpenCardfileState& st = OpenCardfile();
  if (!st.hasCards || st.currentCard < 0 || st.currentCard >= st.CardCount()) return FALSE;
  CardBody body;
  if (!ReadCardRecord(st, st.index[static_cast<std::size_t>(st.currentCard)], body)) return FALSE;
  return CopyOut(out, body.text);
}

// Passes on only where the value starts, not its length; null means the field was not found.
LPCSTR FindValue(LPCSTR names, LPCSTR cardText, LPCSTR name) {
  std::string_view value;
  if (!FindFieldValue(names, cardText, name, OpenCardfile().fieldCount, value)) return nullptr;
  return value.data();
}

// Static, because the receiver is given its address and not a copy.
const CardFieldSource kSource = {ReadNames, ReadCurrentCard, FindValue};

}  // namespace

void InstallCardFieldSource() { SetCardFieldSource(&kSource); }

}  // namespace card
