/*
 * Turns texts, pairs and pair lists into bytes and back. Nested reads share one ClassReader, so
 * each part starts where the previous one ended, and a failure anywhere makes the outer read fail
 * too. Writing runs the other way: AppendTo calls build one string, which is then copied to the
 * caller's buffer. The Length methods must follow the same layout as AppendTo.
 */
#include "store/StoredText.h"

namespace store {

namespace {
template <typename T>
int ReadWhole(T& object, const std::uint8_t* bytes, std::size_t room, std::size_t* used) {
  ClassReader in(bytes, room);
  const int r = object.Read(in);
  // Set on failure as well, so the return value has to be checked first.
  if (used) *used = in.Used();
  return r;
}

template <typename T>
int WriteWhole(const T& object, std::uint8_t* out, std::size_t room) {
  std::string bytes;
  object.AppendTo(bytes);
  return CopyOut(bytes, out, room);
}
}  // namespace

int StoredText::Read(ClassReader& in) {
  text_.clear();
  std::uint8_t presence = 0;
  if (!in.Byte(&presence) || presence > 1) return kMalformedBlock;
  if (presence == 0) return 0;
  std::uint32_t n = 0;
  if (!in.U32(&n) || !in.Bytes(n, &text_)) return kMalformedBlock;
  return 0;
}

int StoredText::Read(const std::uint8_t* bytes, std::size_t room, std::size_t* used) {
  return ReadWhole(*this, bytes, room, used);
}

void StoredText::AppendTo(std::string& out) const {
  // A stored text of length 0 reads back as empty and is written again as the single byte 0, four
  // bytes shorter.
  if (text_.empty()) {
    out.push_back('\0');
    return;
  }
  out.push_back('\1');
  AppendU32(out, static_cast<std::uint32_t>(text_.size()));
  out += text_;
}

int StoredText::Write(std::uint8_t* out, std::size_t room) const { return WriteWhole(*this, out, room); }

int TextPair::Read(ClassReader& in) {
  first_.SetText({});
  second_.SetText({});
  words_[0] = words_[1] = words_[2] = 0;
  std::uint8_t presence = 0;
  if (!in.Byte(&presence) || presence > 1) return kMalformedBlock;
  if (presence == 0) return 0;
  if (first_.Read(in) || second_.Read(in)) return kMalformedBlock;
  for (auto& w : words_)
    if (!in.U32(&w)) return kMalformedBlock;
  return 0;
}

int TextPair::Read(const std::uint8_t* bytes, std::size_t room, std::size_t* used) {
  return ReadWhole(*this, bytes, room, used);
}

void TextPair::AppendTo(std::string& out, bool inList) const {
  // Only the texts decide this: outside a list, words of a pair with two empty texts are not
  // written and read back as 0.
  if (IsEmpty() && !inList) {
    out.push_back('\0');
    return;
  }
  out.push_back('\1');
  first_.AppendTo(out);
  second_.AppendTo(out);
  for (auto w : words_) AppendU32(out, w);
}

std::size_t TextPair::Length(bool inList) const {
  if (IsEmpty() && !inList) return 1;
  // 13 is the presence byte plus three 4-byte words. Texts "ab" and "" give 13 + 7 + 1 = 21.
  return 13 + first_.Length() + second_.Length();
}

int TextPair::Write(std::uint8_t* out, std::size_t room) const { return WriteWhole(*this, out, room); }

int TextPairList::Read(ClassReader& in) {
  pairs_.clear();
  std::uint8_t b = 0;
  if (!in.Byte(&b) || b > 1) return kMalformedBlock;
  if (b == 0) return 0;
  for (;;) {
    TextPair pair;
    if (pair.Read(in)) return kMalformedBlock;
    pairs_.push_back(std::move(pair));
    // Peek leaves the byte in place because a non-zero one is the next pair's own presence byte,
    // which pair.Read consumes and checks. The first pair is read without this test, so bytes 1,
    // 0, 0 give a list of one empty pair.
    if (!in.Peek(&b)) return kMalformedBlock;
    if (b == 0) {
      in.Skip(1);
      return 0;
    }
  }
}

int TextPairList::Read(const std::uint8_t* bytes, std::size_t room, std::size_t* used) {
  return ReadWhole(*this, bytes, room, used);
}

void TextPairList::AppendTo(std::string& out) const {
  if (pairs_.empty()) {
    out.push_back('\0');
    return;
  }
  out.push_back('\1');
  for (const auto& p : pairs_) p.AppendTo(out, true);
  out.push_back('\0');
}

std::size_t TextPairList::Length() const {
  if (pairs_.empty()) return 1;
  // The leading 1 and the closing 0; a list of one empty pair takes 2 + 15 = 17 bytes.
  std::size_t n = 2;
  for (const auto& p : pairs_) n += p.Length(true);
  return n;
}

int TextPairList::Write(std::uint8_t* out, std::size_t room) const { return WriteWhole(*this, out, room); }

}  // namespace store
