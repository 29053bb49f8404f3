// The card entry form's rules without its window: the rows a cardfile's field names give (name,
// default value after ':'), a typed value made fit for a card, and the new card stored from the
// rows. A card that cannot be written leaves nothing behind; the caller keeps the typed values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kFormNameChars = 40;
inline constexpr int kFormValueChars = 255;
inline constexpr int kFormCardsPerRun = 100;

struct FormFieldRow {
  std::string name;
  std::string value;
};

std::vector<FormFieldRow> LoadFormFieldRows(std::string_view fieldNames, int fieldCount);
// The value as stored: at most 255 bytes, the stop character (resource string 1329) a blank;
// a value of blanks only is empty. `pending` is set when it holds something.
std::string CleanFormValue(std::string_view typed, bool& pending);
// The card text of the rows: each value and CR LF, while the text stays clear of the limit.
std::string FormCardText(const std::vector<FormFieldRow>& rows);

// Stores a new card from the rows and makes it current. 1 stored; 0 refused at 30,000 cards
// (message 496) or not written (the index and current card as they were before).
int NewCardFromForm(OpenCardfileState& st, const std::vector<FormFieldRow>& rows);

}  // namespace card
