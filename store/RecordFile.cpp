/*
 * Finds, changes and deletes fixed-size records that are linked into a search tree inside one
 * file. A single buffer holds the record last read and current_ holds its number: a caller reads
 * or finds a record, changes bytes through the payload pointer, and WriteBack puts the buffer back
 * at that number. Another read in between replaces the buffer, so a change has to be written back
 * before the next lookup. Key searches follow the links, while the zone lookup goes through the
 * record numbers in order.
 */
#include "store/RecordFile.h"

#include <cstring>

#include "platform/maker/TimeLibrary.h"

RecordFile::RecordFile(const std::string& fileName)
    : buffer_(std::make_unique<std::array<std::uint8_t, kRecordSize>>()) {
  buffer_->fill(0);
  payload_ = buffer_->data() + kPayloadOffset;
  if (!file_.Open(fileName, sys::OpenMode::ReadWrite)) {
    // A file that is there but cannot be opened for writing counts as absent, without the report.
    if (!sys::FileExists(fileName)) zn::ReportMissingCityFile(fileName);
    return;
  }
  std::uint8_t header[kHeaderSize] = {};
  length_ = file_.Size();
  // A file too short for its header is closed again, so later calls treat it like an absent one.
  if (length_ < kHeaderSize || file_.Seek(0) != 0 || !file_.ReadExact(header, kHeaderSize)) {
    file_.Close();
    length_ = 0;
    return;
  }
  root_ = static_cast<std::int16_t>(header[0] | (header[1] << 8));
  header2_ = static_cast<std::int16_t>(header[2] | (header[3] << 8));
  current_ = static_cast<std::uint16_t>(root_);
}

int RecordFile::RecordCount() const {
  if (!file_.IsOpen() || length_ < kHeaderSize) return 0;
  // A partial record at the end is not counted: 410 bytes give (410 - 4) / 202 = 2. The cap fits
  // the signed 16-bit links, which cannot name a record above 32767.
  const std::int64_t count = (length_ - kHeaderSize) / kRecordSize;
  return count > 32767 ? 32767 : static_cast<int>(count);
}

void RecordFile::SeekRecord(int n) {
  current_ = static_cast<std::uint16_t>(n);
  if (file_.IsOpen()) file_.Seek(kHeaderSize + static_cast<std::int64_t>(n - 1) * kRecordSize);
}

bool RecordFile::ReadAt(int n) {
  if (!file_.IsOpen() || n < 1 || n > RecordCount()) return false;
  SeekRecord(n);
  return file_.ReadExact(buffer_->data(), kRecordSize);
}

std::uint8_t* RecordFile::ReadRecord(int n) {
  if (!ReadAt(n)) return nullptr;
  return IsDeleted() ? nullptr : payload_;
}

int RecordFile::LeftLink() const { return static_cast<std::int16_t>((*buffer_)[0] | ((*buffer_)[1] << 8)); }
int RecordFile::RightLink() const { return static_cast<std::int16_t>((*buffer_)[4] | ((*buffer_)[5] << 8)); }

std::uint8_t* RecordFile::FindRecord(const void* key) {
  if (root_ == 0 || !file_.IsOpen()) return nullptr;
  const int remembered = current_;
  int n = root_;
  // A damaged file may link records into a loop; a sound tree never needs more steps.
  for (int steps = 0; steps < RecordCount() && ReadAt(n); ++steps) {
    const int c = Compare(key, KeyOf(payload_));
    if (c == 0) return IsDeleted() ? nullptr : payload_;
    n = c < 0 ? LeftLink() : RightLink();
    if (n == 0) break;
  }
  ReadRecord(remembered);
  return nullptr;
}

bool RecordFile::WriteBack() {
  if (!file_.IsOpen() || current_ < 1 || current_ > RecordCount()) return false;
  // The read that filled the buffer left the file position behind the record, so it has to be set
  // back.
  SeekRecord(current_);
  return file_.Write(buffer_->data(), kRecordSize) == kRecordSize;
}

void CityFile::SetPayload(const std::uint8_t* source) {
  if (source) std::memcpy(Payload(), source, kPayloadSize);
}

int CityFile::DeleteByKey(const void* key) {
  std::uint8_t* p = FindRecord(key);
  if (!p) return 0;
  // The record is marked, not unlinked, because its links still have to lead searches to the
  // records below it.
  p[kDeletedOffset] = 1;
  return WriteBack() ? 1 : 0;
}

int CityFile::DeleteByNumber(int n) {
  std::uint8_t* p = ReadRecord(n);
  if (!p) return 0;
  p[kDeletedOffset] = 1;
  return WriteBack() ? 1 : 0;
}

void CityFile::SetPayloadWord(std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  Payload()[kWordOffset] = static_cast<std::uint8_t>(u & 0xFF);
  Payload()[kWordOffset + 1] = static_cast<std::uint8_t>(u >> 8);
}

int CityFile::Compare(const void* key, const void* recordKey) {
  const auto* a = static_cast<const unsigned char*>(key);
  const auto* b = static_cast<const unsigned char*>(recordKey);
  // The record's name lies within its payload even when its NUL is missing.
  for (int i = 0; i < kPayloadSize; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

int CityFile::IsDeleted() { return Payload()[kDeletedOffset]; }

int CityFile::FirstCityOfZone(int zoneIndex, std::uint8_t* out) {
  for (int n = 1; n <= RecordCount(); ++n) {
    const std::uint8_t* p = ReadRecord(n);
    if (!p) continue;
    if (out) std::memcpy(out, p, kPayloadSize);
    // The zone is stored in one byte, so an index outside 0-255 matches no city.
    if (p[kDeletedOffset] == 0 && p[kZoneIdOffset] == zoneIndex) return 1;
  }
  return 0;
}
