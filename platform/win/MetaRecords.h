// Memory metafiles keep the calls drawn on them as records: each names its call and holds its
// parameters, so a recording replays call by call on any context, under that context's mapping,
// exactly as if the calls had been made there.
//
// A record is laid out as METARECORD: rdSize (its length in 16-bit words, header included),
// rdFunction (the call, META_*) and the parameters, each a 32-bit value stored low word first, in
// the call's order. Texts, point lists and pictures are a length followed by their bytes.
#pragma once

#include <QPicture>
#include <QRegion>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/MetaRecordKinds.h"

namespace hv {

struct Dc;
struct GdiObject;

struct MetaRecording {
  std::vector<std::vector<WORD>> records;
  std::vector<std::shared_ptr<GdiObject>> objects;  // by slot: what each create record made
  std::unique_ptr<QPicture> segment;  // what calls drawn outside the records paint, until flushed
  qint64 segmentStart = 0;            // the segment's size when nothing is drawn in it
};

// Builds one record.
class MetaRecordWriter {
 public:
  explicit MetaRecordWriter(WORD function);
  MetaRecordWriter& Int(int value);
  MetaRecordWriter& Ints(std::initializer_list<int> values);
  MetaRecordWriter& Bytes(const void* data, size_t size);  // its length, then the bytes
  MetaRecordWriter& Points(const POINT* pts, int count);   // the count, then x and y of each
  void Into(Dc* d);                                        // appends the record to the recording
  std::vector<WORD> Finish();                              // the record's words, its size set

 private:
  std::vector<WORD> words_;
};

// Reads a record's parameters; a read past the end marks it bad and gives zeros.
class MetaRecordReader {
 public:
  explicit MetaRecordReader(const METARECORD* record);
  int Int();
  std::string Bytes();
  std::vector<POINT> Points();
  bool ok() const { return ok_; }

 private:
  const WORD* at_ = nullptr;
  size_t left_ = 0;  // words
  bool ok_ = true;
};

// The recording hooks of the drawing calls. Each appends one record when d records.
void RecordCall(Dc* d, WORD function, std::initializer_list<int> params);
// For calls that look up their context first: true when dc records (the call is then recorded).
bool RecordedCall(HDC dc, WORD function, std::initializer_list<int> params);
// Selecting a pen, brush or font: its create record the first time, then the select record.
void RecordSelect(Dc* d, const std::shared_ptr<GdiObject>& object, int kind);
// The slot of an object in the recording, recording its creation the first time (FillRect's brush).
int RecordObjectSlot(Dc* d, const std::shared_ptr<GdiObject>& object, int kind);
// Text calls, with their bytes and advances.
BOOL RecordExtTextOut(Dc* d, int x, int y, UINT options, const RECT* rc, LPCSTR text, int len, const INT* dx);
void RecordTabbedTextOut(Dc* d, int x, int y, LPCSTR text, int len, int tabs, const INT* stops, int origin);
// A clip region change; the region is in the recording's device units, null resets the clip.
void RecordClipRegion(Dc* d, const QRegion* region, int mode);
// What calls without records of their own painted since the last record becomes one picture record.
void FlushRecordedPicture(Dc* d);

}  // namespace hv
