#pragma once
// The walks both older forms of the day stores share: a day text of exactly 96 TAB-ended fields,
// each empty or a binary head of fixed length followed by texts up to its TAB; and a year's block
// of day entries, whose records are converted one day at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace store {

// Each non-empty field goes through `convert(slot, head, texts)`, whose result (with its own TAB)
// is appended; empty fields stay empty. False when the text is not 96 whole fields.
bool ConvertDayFields(std::string_view text, std::size_t headLength,
                      const std::function<std::string(int, std::string_view, std::string_view)>& convert,
                      std::string& out);

// One year's block of day entries (at `blockOffset` of `data`) in the converted file: each day's
// record, read from `data` or, for a pending day, from `journal`, goes through `convertDay(kind,
// record, converted)`; the new block, placed at `end`, and the converted records after it are
// appended to `body`, and `end` moves past them. Days without a record stay empty, as do those
// whose data offset points into the file's head when `headOffsetIsEmpty`. False with `error`
// when the block or a record lies outside its file, a record cannot be converted, or the
// converted file would be too large.
bool ConvertYearBlock(int kind, int yearKey, std::int64_t blockOffset, std::string_view data, std::string_view journal,
                      bool headOffsetIsEmpty, bool (*convertDay)(int, std::string_view, std::string&),
                      std::int64_t& end, std::string& body, std::string& error);

}  // namespace store
