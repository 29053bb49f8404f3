// A file of fixed-size records that carries its own binary search tree: a 4-byte header (root
// record number, a second word kept as read) and 202-byte records (left link, a word, right
// link, 196-byte payload), numbered from 1. A derived class says how keys compare, when a
// record counts as deleted and how a record changes. The tree is never rebalanced.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sys/File.h"

class RecordFile {
 public:
  static constexpr int kHeaderSize = 4;
  static constexpr int kRecordSize = 202;
  static constexpr int kPayloadOffset = 6;
  static constexpr int kPayloadSize = 196;

  // Opens the file for reading and writing; a missing file is reported (once per file) and the
  // object then holds no file, so every search finds nothing.
  explicit RecordFile(const std::string& fileName);
  virtual ~RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool IsOpen() const { return file_.IsOpen(); }
  // Whole records only.
  int RecordCount() const;
  // Makes n the current record and positions the file at its first byte.
  void SeekRecord(int n);
  // Record n's payload (valid until the next read), or null when n is out of range, cannot be
  // read or is deleted.
  std::uint8_t* ReadRecord(int n);
  // The tree search; null when not found or deleted. A search that fails leaves the record that
  // was current before it in the buffer. The walk never takes more steps than there are records.
  std::uint8_t* FindRecord(const void* key);
  // Writes the buffer back to the current record.
  bool WriteBack();

  std::int16_t RootRecord() const { return root_; }
  std::uint16_t CurrentRecord() const { return current_; }
  std::uint8_t* Payload() { return payload_; }

  virtual void SetPayload(const std::uint8_t* source) = 0;
  virtual int DeleteByKey(const void* key) = 0;
  virtual int DeleteByNumber(int n) = 0;
  virtual void SetPayloadWord(std::int16_t value) = 0;
  virtual const void* KeyOf(const std::uint8_t* payload) { return payload; }
  // -1, 0 or 1.
  virtual int Compare(const void* key, const void* recordKey) = 0;
  virtual int IsDeleted() = 0;

 protected:
  int LeftLink() const;
  int RightLink() const;

 private:
  bool ReadAt(int n);

  std::int16_t root_ = 0;
  std::int16_t header2_ = 0;
  std::uint16_t current_ = 0;
  std::unique_ptr<std::array<std::uint8_t, kRecordSize>> buffer_;
  std::uint8_t* payload_ = nullptr;
  sys::File file_;
  std::int64_t length_ = 0;
};

// The city database "cityinfo.dat": the key is the city name at the payload's start, compared
// byte by byte as unsigned bytes (case matters); byte 194 is the deleted mark.
class CityFile : public RecordFile {
 public:
  static constexpr int kZoneIdOffset = 72;
  static constexpr int kWordOffset = 192;
  static constexpr int kDeletedOffset = 194;

  explicit CityFile(const std::string& fileName) : RecordFile(fileName) {}

  void SetPayload(const std::uint8_t* source) override;
  int DeleteByKey(const void* key) override;
  int DeleteByNumber(int n) override;
  void SetPayloadWord(std::int16_t value) override;
  int Compare(const void* key, const void* recordKey) override;
  int IsDeleted() override;

  // The lowest-numbered live city of a zone, copied to `out` (196 bytes): 1, else 0 (`out`
  // then holds the last record read).
  int FirstCityOfZone(int zoneIndex, std::uint8_t* out);
};
