// Placeholders in a note: "{name}" filled from a card's fields, four special names (date, time,
// two settings), or answers given in the Fill Field box. The text is worked on as the editor
// holds it; every change is also reported as an edit so the editor can make the same change
// and keep its formats.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace notes {

constexpr int kPlaceholderReach = 258;  // a closing brace further away closes nothing

struct Placeholder {
  int start = 0;    // the first '{'
  int end = 0;      // after the last '}'
  QString name;     // between the braces
  QString Text() const { return u'{' + name + u'}'; }
};

// The first placeholder at or after `from` ("{}" is passed over).
std::optional<Placeholder> FindPlaceholder(const QString& text, int from);
// The text's first '{' is closed, with at least one character between, within 260 characters.
bool HoldsPlaceholder(const QString& text);

// The values a merge fills in.
struct MergeValues {
  // The value of a card field of that name, or nothing when no field has the name.
  std::function<std::optional<QString>(const QString& name)> field;
  // Special placeholders (braces included, compared without case) and their values; a setting
  // that is missing is left out, so its placeholder stays.
  std::vector<std::pair<QString, QString>> specials;
};

struct TextEdit {
  int start = 0;
  int length = 0;
  QString replacement;
};

enum MergeFieldResult { kMergeDone = -1, kMergeLimit = -99 };

// Fills every field and special placeholder of `text` from left to right (values are never
// filled again). A field with an empty value takes its line with it when the line holds nothing
// else but separators (" ,-.()"); at the end of a line holding other text only the placeholder
// goes. Stops with kMergeLimit when a value would bring the text to `limit` characters.
int MergeFieldText(QString& text, int limit, const MergeValues& values, std::vector<TextEdit>* edits = nullptr);

// The Fill Field box's answers: mode 1 fills every later occurrence, mode 2 leaves it open.
struct FillAnswer {
  QString placeholder;
  QString value;
  int mode = 0;
};
class FillAnswerList {
 public:
  void Clear() { answers_.clear(); }
  const FillAnswer* Find(const QString& placeholder) const;
  // Stores an answer. When one exists with the same value and another mode, or another value
  // and the same mode, `ask` is asked the question (2282 / 2283 / 2284) and Yes takes the new
  // answer. Other cases keep the answer unchanged.
  void Store(const QString& placeholder, const QString& value, int mode, const std::function<bool(unsigned question)>& ask);

 private:
  std::vector<FillAnswer> answers_;
};

// Applies the answers of mode 1 from `from` on and answers the first placeholder that is not a
// field or special and has no answer (the open one), or nothing. Stops at 999,999 characters.
std::optional<Placeholder> FindNextOpenPlaceholder(QString& text, int from, const FillAnswerList& answers,
                                                   std::vector<TextEdit>* edits = nullptr);

// The values used for each placeholder so far (the Fill Field drop-down), kept for the session.
class FillValueHistory {
 public:
  void Record(const QString& placeholder, const QString& value);
  std::vector<QString> ValuesOf(const QString& placeholder) const;

 private:
  std::vector<std::pair<QString, QString>> entries_;
};

// Which card a merge run takes next.
enum class MergeCards { All = 4, Current = 8, Marked = 16, Selected = 32 };
struct MergeCardSource {
  int cardCount = 0;
  int currentCard = -1;
  std::function<bool(int card)> isMarked;
  std::vector<int> selection;  // ascending
};
// Advances `counter` (starting at -1) and answers the card to merge, or -1 when none is left.
int NextMergeCard(MergeCards which, const MergeCardSource& source, int& counter, bool first);

// The entry a merge writes into the card's own note.
QString MergeLogEntry(const QString& today, const QString& folderName, const QString& subject);

}  // namespace notes
