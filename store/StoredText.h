// The binary texts inside the store classes' event bodies: a stored text (presence byte, int32
// length, bytes), a text pair (two stored texts and three words) and a list of text pairs.
//
//   StoredText    0                      | 1, int32 n, n bytes
//   TextPair      0 (both texts empty)   | 1, StoredText, StoredText, 3 x int32
//   TextPairList  0 (empty)              | 1, TextPair..., 0
//
// Inside a list an empty pair is written in its long form (presence byte 1, two empty texts,
// three words), since its short form, a single 0, reads as the list's end; readers take both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/ClassBytes.h"

namespace store {

class StoredText {
 public:
  StoredText() = default;
  explicit StoredText(std::string text) : text_(std::move(text)) {}
  // 0, or 673 for a presence byte other than 0 and 1 or a length past the end.
  int Read(const std::uint8_t* bytes, std::size_t room, std::size_t* used);
  int Read(ClassReader& in);
  // The length written, -1 when it does not fit.
  int Write(std::uint8_t* out, std::size_t room) const;
  void AppendTo(std::string& out) const;
  std::size_t Length() const { return text_.empty() ? 1 : 5 + text_.size(); }
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

class TextPair {
 public:
  TextPair() = default;
  TextPair(std::string first, std::string second, std::uint32_t w0 = 0, std::uint32_t w1 = 0, std::uint32_t w2 = 0)
      : first_(std::move(first)), second_(std::move(second)), words_{w0, w1, w2} {}
  int Read(const std::uint8_t* bytes, std::size_t room, std::size_t* used);
  int Read(ClassReader& in);
  int Write(std::uint8_t* out, std::size_t room) const;
  // `inList`: an empty pair takes its long form.
  void AppendTo(std::string& out, bool inList = false) const;
  std::size_t Length(bool inList = false) const;
  bool IsEmpty() const { return first_.Text().empty() && second_.Text().empty(); }
  const std::string& First() const { return first_.Text(); }
  const std::string& Second() const { return second_.Text(); }
  std::uint32_t Word(int i) const { return words_[i]; }

 private:
  StoredText first_;
  StoredText second_;
  std::uint32_t words_[3] = {0, 0, 0};
};

class TextPairList {
 public:
  int Read(const std::uint8_t* bytes, std::size_t room, std::size_t* used);
  int Read(ClassReader& in);
  int Write(std::uint8_t* out, std::size_t room) const;
  void AppendTo(std::string& out) const;
  std::size_t Length() const;
  void Append(TextPair pair) { pairs_.push_back(std::move(pair)); }
  std::size_t Count() const { return pairs_.size(); }
  const TextPair& At(std::size_t i) const { return pairs_[i]; }
  void Clear() { pairs_.clear(); }

 private:
  std::vector<TextPair> pairs_;
};

}  // namespace store
