/*
 * Reads a repeat rule, in vCalendar or iCalendar spelling, into the import's repeat record.
 * ReadRepeatRule chooses the reader. The vCalendar one consumes tokens from left to right, each
 * step putting back the token that belongs to the next; the iCalendar one gathers the parts first
 * and then judges them by frequency. Both fill the same masks: dayMask holds weekdays for a weekly
 * rule, month days or weeks for a monthly one, and weekdayMask serves only rules by position. A
 * refusal can leave the record half filled, so it counts only with kRuleRead.
 */
#include "exchange/RepeatRule.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/maker/VDate.h"
#include "platform/maker/ZnTime.h"

namespace exch {
namespace {

// Bounds of numbers in rules: read without wrapping, refused past these.
inline constexpr std::uint32_t kMaxInterval = 65535;
// The largest signed 32-bit number, which is also the most the event store accepts as a count.
inline constexpr std::uint32_t kMaxCount = 0x7FFFFFFF;

// The words of a rule with a place to read from. They are views into the rule's text, which must
// outlive them. No token is empty, so callers may look at its first character unasked.
class Tokens {
 public:
  explicit Tokens(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && IsSeparator(text[i])) ++i;
      std::size_t s = i;
      while (i < text.size() && !IsSeparator(text[i])) ++i;
      if (i > s) list_.push_back(text.substr(s, i - s));
    }
  }
  bool Next(std::string_view& t) {
    if (at_ >= list_.size()) return false;
    t = list_[at_++];
    return true;
  }
  // Allowed only after a Next that gave a token; it makes the same token come again.
  void PutBack() { --at_; }
  bool AtEnd() const { return at_ >= list_.size(); }

 private:
  static bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  std::vector<std::string_view> list_;
  std::size_t at_ = 0;
};

// A decimal number of the whole text, bounded; false for anything else.
bool ReadNumber(std::string_view s, std::uint32_t max, std::uint32_t& out) {
  // Ten digits hold any 32-bit number and cannot overflow the 64-bit sum, so the bound can be
  // tested once at the end. Leading zeros count as digits.
  if (s.empty() || s.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > max) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

std::uint32_t WeekdayBit(std::string_view t) {
  // The bits run from Monday (1) to Sunday (64). The comparison is in upper case, and 0 for any
  // other text is how the lists find their end.
  static const std::pair<std::string_view, std::uint32_t> kDays[] = {
      {"SU", 64}, {"MO", 1}, {"TU", 2}, {"WE", 4}, {"TH", 8}, {"FR", 16}, {"SA", 32}};
  for (const auto& [name, bit] : kDays)
    if (t == name) return bit;
  return 0;
}

// Gets what follows the rule's letters: "2" for "D2". A bare "D" leaves no digits and is
// malformed.
int ReadInterval(std::string_view digits, ImportRepeatRecord* out) {
  std::uint32_t n = 0;
  if (!ReadNumber(digits, kMaxInterval, n) || n < 1) return kRuleMalformed;
  out->interval = static_cast<std::uint16_t>(n);
  return kRuleRead;
}

// "#n" then an end date, each optional.
int ReadCountAndEnd(Tokens& tokens, ImportRepeatRecord* out, bool withCount) {
  std::string_view t;
  if (withCount && tokens.Next(t)) {
    if (t[0] == '#') {
      std::string_view n = t.substr(1);
      if (!n.empty() && n[0] == '-') return kRuleMalformed;
      std::uint32_t count = 0;
      if (!ReadNumber(n, kMaxCount, count)) return kRuleMalformed;
      // "#0" is a readable count that the record is not given, so it is refused as unsupported,
      // not as malformed.
      if (count == 0) return kRuleUnsupported;
      out->count = count;
    } else {
      // No '#', so the token may be the end date: it goes back for the step below.
      tokens.PutBack();
    }
  }
  if (tokens.Next(t)) {
    TimeValue end = 0;
    if (vobj::ParseVDate(t, &end) != vobj::VDateResult::kOk) return kRuleMalformed;
    out->endTime = end;
  }
  return kRuleRead;
}

// Weekday tokens into a mask; the list ends at the first token that is none.
std::uint32_t ReadWeekdays(Tokens& tokens, int& read) {
  // "MO WE FR #10" gives 1 + 4 + 16 = 21 with three read, and "#10" stays for ReadCountAndEnd.
  std::uint32_t mask = 0;
  read = 0;
  std::string_view t;
  while (tokens.Next(t)) {
    std::uint32_t bit = WeekdayBit(t);
    if (!bit) {
      tokens.PutBack();
      break;
    }
    mask |= bit;
    ++read;
  }
  return mask;
}

int ReadByPosition(Tokens& tokens, ImportRepeatRecord* out) {
  // Weeks 1 to 5 from the month's start take the bits 1 to 16, the last week takes 32. "2+ TU #6"
  // gives dayMask 2, weekdayMask 2 and count 6.
  static const std::pair<std::string_view, std::uint32_t> kWeeks[] = {
      {"1+", 1}, {"2+", 2}, {"3+", 4}, {"4+", 8}, {"5+", 16}, {"1-", 32}};
  std::string_view t;
  while (tokens.Next(t)) {
    std::uint32_t bit = 0;
    for (const auto& [name, b] : kWeeks)
      if (t == name) bit = b;
    if (!bit) {
      // Of the weeks counted from the month's end only the last has a bit.
      if (t == "2-" || t == "3-" || t == "4-" || t == "5-") return kRuleUnsupported;
      tokens.PutBack();
      break;
    }
    out->dayMask |= bit;
    if (tokens.AtEnd()) return kRuleRead;  // a week number may end the rule
    int read = 0;
    out->weekdayMask |= ReadWeekdays(tokens, read);
    if (read == 0) return kRuleMalformed;
    if (tokens.AtEnd()) return kRuleMalformed;  // a count or an end date must follow weekdays
  }
  return ReadCountAndEnd(tokens, out, true);
}

int ReadByDay(Tokens& tokens, ImportRepeatRecord* out) {
  std::string_view t;
  while (tokens.Next(t)) {
    if (t == "LD") {
      // Days 1 to 31 fill the bits 0 to 30, which leaves the top bit for the month's last day. "1
      // 15 LD" gives 0x80004001.
      out->dayMask |= 0x80000000u;
      continue;
    }
    if (t == "+") continue;
    if (t == "-") return kRuleUnsupported;
    std::string_view digits = t;
    // "15+" is the same as "15"; "15-" counts from the month's end, for which there is no bit but
    // the last day's.
    if (!digits.empty() && digits.back() == '+') digits.remove_suffix(1);
    else if (!digits.empty() && digits.back() == '-') {
      std::uint32_t n = 0;
      if (ReadNumber(digits.substr(0, digits.size() - 1), 31, n)) return kRuleUnsupported;
    }
    std::uint32_t n = 0;
    // A count such as "#3" or an end date is no number from 1 to 31, so it ends the days and is
    // left for ReadCountAndEnd.
    if (!ReadNumber(digits, 31, n) || n < 1) {
      tokens.PutBack();
      break;
    }
    // "15 -": a separate minus counts from the month's end.
    std::string_view next;
    if (tokens.Next(next)) {
      if (next == "-") return kRuleUnsupported;
      tokens.PutBack();
    }
    out->dayMask |= 1u << (n - 1);
  }
  return ReadCountAndEnd(tokens, out, true);
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Runs one step past the text so that the last piece is added too. Empty pieces are kept: "a;;b"
  // gives three, and "" gives one.
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != sep) continue;
    out.push_back(s.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

}  // namespace

int ReadVCalendarRule(std::string_view rule, ImportRepeatRecord* out) {
  Tokens tokens(rule);
  std::string_view first;
  // Returns before the record is cleared, so a blank rule leaves it untouched.
  if (!tokens.Next(first)) return kRuleEmpty;
  *out = ImportRepeatRecord{};
  switch (first[0]) {
    case 'D': {
      out->kind = kRepeatDaily;
      if (int r = ReadInterval(first.substr(1), out); r < 0) return r;
      return ReadCountAndEnd(tokens, out, true);
    }
    case 'W': {
      out->kind = kRepeatWeekly;
      if (int r = ReadInterval(first.substr(1), out); r < 0) return r;
      int read = 0;
      // The weekdays of a weekly rule go into dayMask; without any, the mask is 0 and the start's
      // weekday is not filled in here.
      out->dayMask = ReadWeekdays(tokens, read);
      return ReadCountAndEnd(tokens, out, true);
    }
    case 'M': {
      if (first.size() > 1 && first[1] == 'P') {
        out->kind = kRepeatMonthlyByPosition;
        if (int r = ReadInterval(first.substr(2), out); r < 0) return r;
        return ReadByPosition(tokens, out);
      }
      if (first.size() > 1 && first[1] == 'D') {
        out->kind = kRepeatMonthlyByDay;
        if (int r = ReadInterval(first.substr(2), out); r < 0) return r;
        return ReadByDay(tokens, out);
      }
      // Any other monthly form carries no pattern the calendar can use: a one-off event.
      *out = ImportRepeatRecord{};
      return kRuleOneOff;
    }
    case 'Y':
      // Yearly rules have no kind in the record, so they are unsupported and not malformed.
      return kRuleUnsupported;
    default:
      return kRuleMalformed;
  }
}

int ReadICalendarRule(std::string_view rule, TimeValue start, ImportRepeatRecord* out) {
  *out = ImportRepeatRecord{};
  std::string freq;
  std::string_view byDay, byMonthDay;
  // A rule without INTERVAL repeats at every step of its frequency.
  out->interval = 1;
  for (std::string_view part : Split(rule, ';')) {
    while (!part.empty() && (part.back() == ' ' || part.back() == '\r' || part.back() == '\n')) part.remove_suffix(1);
    if (part.empty()) continue;
    std::size_t eq = part.find('=');
    if (eq == std::string_view::npos) return kRuleMalformed;
    std::string key = Upper(part.substr(0, eq));
    std::string_view value = part.substr(eq + 1);
    std::uint32_t n = 0;
    if (key == "FREQ") {
      freq = Upper(value);
    } else if (key == "INTERVAL") {
      if (!ReadNumber(value, kMaxInterval, n) || n < 1) return kRuleMalformed;
      out->interval = static_cast<std::uint16_t>(n);
    } else if (key == "COUNT") {
      if (!ReadNumber(value, kMaxCount, n) || n < 1) return kRuleMalformed;
      out->count = n;
    } else if (key == "UNTIL") {
      TimeValue end = 0;
      if (vobj::ParseVDate(value, &end) != vobj::VDateResult::kOk) return kRuleMalformed;
      out->endTime = end;
    } else if (key == "BYDAY") {
      // Only noted here: the parts may come in any order, and what the days mean depends on FREQ.
      byDay = value;
    } else if (key == "BYMONTHDAY") {
      byMonthDay = value;
    } else if (key == "WKST") {
      // the week's first day changes nothing for these forms
    } else {
      // A part that is not understood could change which dates the rule gives, so the whole rule
      // is refused rather than read without it.
      return kRuleUnsupported;
    }
  }
  if (freq.empty()) return kRuleMalformed;
  // The start supplies the day when a weekly or monthly rule names none.
  TimeFields startFields = *ZnLocalTime(&start);
  if (freq == "DAILY") {
    if (!byDay.empty() || !byMonthDay.empty()) return kRuleUnsupported;
    out->kind = kRepeatDaily;
    return kRuleRead;
  }
  if (freq == "WEEKLY") {
    if (!byMonthDay.empty()) return kRuleUnsupported;
    out->kind = kRepeatWeekly;
    if (byDay.empty()) {
      static constexpr std::uint32_t kByWday[7] = {64, 1, 2, 4, 8, 16, 32};
      // tm_wday counts from Sunday as 0, the masks from Monday: a start on Wednesday has tm_wday 3
      // and gets 4, the bit of "WE".
      out->dayMask = kByWday[(startFields.tm_wday % 7 + 7) % 7];
      return kRuleRead;
    }
    for (std::string_view d : Split(byDay, ',')) {
      std::uint32_t bit = WeekdayBit(Upper(d));
      // The whole piece must be a weekday, so a numbered one such as "2MO" is refused in a weekly
      // rule.
      if (!bit) return kRuleUnsupported;
      out->dayMask |= bit;
    }
    return kRuleRead;
  }
  if (freq == "MONTHLY") {
    if (!byDay.empty() && !byMonthDay.empty()) return kRuleUnsupported;
    if (!byDay.empty()) {
      out->kind = kRepeatMonthlyByPosition;
      // The record holds weeks and weekdays apart, so it can only keep every week with every
      // weekday: "2TU,-1FR" would also give the second Friday, and is refused.
      std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
      for (std::string_view d : Split(byDay, ',')) {
        // The shortest form is a digit and a weekday, "1MO". A bare "MO", meaning every Monday of
        // the month, is refused.
        if (d.size() < 3) return kRuleUnsupported;
        std::uint32_t bit = WeekdayBit(Upper(d.substr(d.size() - 2)));
        std::string_view pos = d.substr(0, d.size() - 2);
        if (!bit || pos.empty()) return kRuleUnsupported;
        bool minus = pos[0] == '-';
        if (pos[0] == '+' || pos[0] == '-') pos.remove_prefix(1);
        std::uint32_t w = 0;
        if (!ReadNumber(pos, 5, w) || w < 1) return kRuleUnsupported;
        if (minus && w != 1) return kRuleUnsupported;
        // "2TU" gives week 2 and weekday 2; "-1FR" gives week 32 and weekday 16.
        out->dayMask |= minus ? 32u : (1u << (w - 1));
        out->weekdayMask |= bit;
        pairs.emplace_back(minus ? 32u : (1u << (w - 1)), bit);
      }
      // "1MO,1WE,3MO,3WE" has the weeks 1 and 4 and the weekdays 1 and 4; all four pairs were
      // named, so it is kept.
      for (std::uint32_t week = 1; week <= 32; week <<= 1)
        for (std::uint32_t day = 1; day <= 64; day <<= 1)
          if ((out->dayMask & week) && (out->weekdayMask & day) &&
              std::find(pairs.begin(), pairs.end(), std::make_pair(week, day)) == pairs.end())
            return kRuleUnsupported;
      return kRuleRead;
    }
    out->kind = kRepeatMonthlyByDay;
    if (byMonthDay.empty()) {
      // tm_mday counts from 1: a start on the 15th sets bit 14.
      out->dayMask = 1u << (startFields.tm_mday - 1);
      return kRuleRead;
    }
    for (std::string_view d : Split(byMonthDay, ',')) {
      if (d == "-1") {
        // The same bit as the "LD" of a vCalendar rule. Other days from the end, such as "-2",
        // fail as numbers below and are refused.
        out->dayMask |= 0x80000000u;
        continue;
      }
      if (!d.empty() && d[0] == '+') d.remove_prefix(1);
      std::uint32_t day = 0;
      if (!ReadNumber(d, 31, day) || day < 1) return kRuleUnsupported;
      out->dayMask |= 1u << (day - 1);
    }
    return kRuleRead;
  }
  return kRuleUnsupported;
}

int ReadRepeatRule(std::string_view rule, TimeValue start, ImportRepeatRecord* out) {
  // Looked for anywhere in the text, since FREQ need not come first: "INTERVAL=2;FREQ=DAILY" is an
  // iCalendar rule too. Only that reader needs the start.
  if (rule.find("FREQ=") != std::string_view::npos || rule.find("freq=") != std::string_view::npos)
    return ReadICalendarRule(rule, start, out);
  return ReadVCalendarRule(rule, out);
}

}  // namespace exch
