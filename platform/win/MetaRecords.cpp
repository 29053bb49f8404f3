// Writing and reading the records of a memory metafile.
#include "platform/win/MetaRecords.h"

#include <cstring>

#include "platform/win/GdiImpl.h"

namespace hv {

// The two leading zeros hold the place of the record's size until Finish fills them in, so
// parameters start at the fourth word, where MetaRecordReader begins.
MetaRecordWriter::MetaRecordWriter(WORD function) : words_{0, 0, function} {}

// The value is split as unsigned, so negatives keep their bits: -2 becomes 0xFFFE, then 0xFFFF,
// and the reader's Int joins them back to -2.
MetaRecordWriter& MetaRecordWriter::Int(int value) {
  const auto u = static_cast<std::uint32_t>(value);
  words_.push_back(static_cast<WORD>(u & 0xFFFF));
  words_.push_back(static_cast<WORD>(u >> 16));
  return *this;
}

MetaRecordWriter& MetaRecordWriter::Ints(std::initializer_list<int> values) {
  for (int v : values) Int(v);
  return *this;
}

// The length is kept in bytes while storage is in words, so an odd size gets a zero pad byte that
// the reader can drop: 5 bytes take two words of length and three of data. data may be null when
// size is 0.
MetaRecordWriter& MetaRecordWriter::Bytes(const void* data, size_t size) {
  Int(static_cast<int>(size));
  const size_t at = words_.size();
  words_.resize(at + (size + 1) / 2, 0);
  if (size) std::memcpy(words_.data() + at, data, size);
  return *this;
}

MetaRecordWriter& MetaRecordWriter::Points(const POINT* pts, int count) {
  Int(count);
  for (int i = 0; i < count; ++i) Int(pts[i].x).Int(pts[i].y);
  return *this;
}

// The size covers the header too: a record with two values is 3 + 4 = 7 words. The words are moved
// out, which leaves the writer spent, so call this once, last.
std::vector<WORD> MetaRecordWriter::Finish() {
  const auto size = static_cast<std::uint32_t>(words_.size());
  words_[0] = static_cast<WORD>(size & 0xFFFF);
  words_[1] = static_cast<WORD>(size >> 16);
  return std::move(words_);
}

void MetaRecordWriter::Into(Dc* d) {
  if (!d || !d->recording) return;
  // Flushing comes first so that whatever was painted before this call replays before it.
  FlushRecordedPicture(d);
  d->recording->records.push_back(Finish());
}

// The limit for all reads is rdSize, so the buffer behind record must hold at least that many
// words. A size under 3 cannot cover the header and marks the record bad.
MetaRecordReader::MetaRecordReader(const METARECORD* record) {
  if (!record || record->rdSize < 3) {
    ok_ = false;
    return;
  }
  at_ = record->rdParm;
  left_ = record->rdSize - 3;
}

int MetaRecordReader::Int() {
  if (left_ < 2) {
    ok_ = false;
    // Dropping what is left makes later reads fail as well, so a caller may read several values
    // and test ok() once. The 0 returned here looks like a real 0 until then.
    left_ = 0;
    return 0;
  }
  const std::uint32_t u = at_[0] | (static_cast<std::uint32_t>(at_[1]) << 16);
  at_ += 2;
  left_ -= 2;
  return static_cast<int>(u);
}

std::string MetaRecordReader::Bytes() {
  const int n = Int();
  // The length is in bytes and left_ in words. An odd length within the limit still leaves room
  // for its pad byte, so the subtraction below cannot wrap.
  if (n < 0 || static_cast<size_t>(n) > left_ * 2) {
    ok_ = false;
    left_ = 0;
    return {};
  }
  std::string out(reinterpret_cast<const char*>(at_), static_cast<size_t>(n));
  const size_t words = (static_cast<size_t>(n) + 1) / 2;
  at_ += words;
  left_ -= words;
  return out;
}

std::vector<POINT> MetaRecordReader::Points() {
  const int n = Int();
  std::vector<POINT> pts;
  // A point takes four words, so with 10 words left a count of 3 is refused. Testing before
  // reserve keeps a damaged count from asking for a huge allocation.
  if (n < 0 || static_cast<size_t>(n) > left_ / 4) {
    ok_ = false;
    left_ = 0;
    return pts;
  }
  pts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int x = Int();
    pts.push_back(POINT{x, Int()});
  }
  return pts;
}

void RecordCall(Dc* d, WORD function, std::initializer_list<int> params) {
  MetaRecordWriter(function).Ints(params).Into(d);
}

bool RecordedCall(HDC dc, WORD function, std::initializer_list<int> params) {
  Dc* d = FindDc(dc);
  if (!d || !d->recording) return false;
  RecordCall(d, function, params);
  return true;
}

// Objects are matched by identity, so one selected many times has a single create record. The list
// shares ownership, which keeps an address from being reused by another object during the
// recording. An object of a kind not handled below takes a slot without a create record. d must be
// recording.
int RecordObjectSlot(Dc* d, const std::shared_ptr<GdiObject>& object, int kind) {
  MetaRecording& rec = *d->recording;
  for (size_t i = 0; i < rec.objects.size(); ++i) {
    if (rec.objects[i] == object) return static_cast<int>(i);
  }
  const int slot = static_cast<int>(rec.objects.size());
  rec.objects.push_back(object);
  switch (static_cast<HandleKind>(kind)) {
    case HandleKind::Pen: {
      const auto* p = static_cast<const GdiPen*>(object.get());
      MetaRecordWriter(META_CREATEPENINDIRECT).Ints({slot, p->style, p->width, static_cast<int>(p->color)}).Into(d);
      break;
    }
    case HandleKind::Brush: {
      const auto* b = static_cast<const GdiBrush*>(object.get());
      if (b->style == BS_PATTERN) {
        const QImage img = b->pattern.convertToFormat(QImage::Format_RGB32);
        MetaRecordWriter w(META_DIBCREATEPATTERNBRUSH);
        w.Ints({slot, img.width(), img.height()});
        std::string bits;
        // Rows are copied by pixel width, not by the image's stride, so the block is exactly width
        // x height x 4 bytes, 256 for an 8 by 8 pattern. Replay refuses any other length.
        for (int y = 0; y < img.height(); ++y) {
          bits.append(reinterpret_cast<const char*>(img.constScanLine(y)), static_cast<size_t>(img.width()) * 4);
        }
        w.Bytes(bits.data(), bits.size()).Into(d);
      } else {
        // A system colour brush is recorded with the colour it has now.
        const COLORREF color = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color;
        MetaRecordWriter(META_CREATEBRUSHINDIRECT).Ints({slot, b->style, static_cast<int>(color), b->hatch}).Into(d);
      }
      break;
    }
    case HandleKind::Font: {
      const auto* f = static_cast<const GdiFont*>(object.get());
      // The structure is stored as raw bytes, and replay accepts it only if their count equals
      // sizeof(LOGFONTA).
      MetaRecordWriter(META_CREATEFONTINDIRECT).Int(slot).Bytes(&f->lf, sizeof f->lf).Into(d);
      break;
    }
    default: break;
  }
  return slot;
}

void RecordSelect(Dc* d, const std::shared_ptr<GdiObject>& object, int kind) {
  if (!d->recording || !object) return;
  // The slot is worked out before RecordCall runs, so a new object's create record lands ahead of
  // the select that needs it.
  RecordCall(d, META_SELECTOBJECT, {RecordObjectSlot(d, object, kind)});
}

// The rectangle is written even when rc is null, with a flag before it, so that replay can read
// eight fixed values first. With text given, len must not be negative, and dx must hold len
// entries.
BOOL RecordExtTextOut(Dc* d, int x, int y, UINT options, const RECT* rc, LPCSTR text, int len, const INT* dx) {
  MetaRecordWriter w(META_EXTTEXTOUT);
  w.Ints({x, y, static_cast<int>(options), rc ? 1 : 0});
  w.Ints({rc ? rc->left : 0, rc ? rc->top : 0, rc ? rc->right : 0, rc ? rc->bottom : 0});
  w.Bytes(text, text ? static_cast<size_t>(len) : 0);
  w.Int(dx && text ? len : 0);
  for (int i = 0; dx && text && i < len; ++i) w.Int(dx[i]);
  w.Into(d);
  return TRUE;
}

void RecordTabbedTextOut(Dc* d, int x, int y, LPCSTR text, int len, int tabs, const INT* stops, int origin) {
  MetaRecordWriter w(META_TABBEDTEXTOUT);
  // Without stops the count is recorded as 0, whatever tabs says, to agree with the loop below.
  w.Ints({x, y, origin, stops ? std::max(tabs, 0) : 0});
  for (int i = 0; stops && i < tabs; ++i) w.Int(stops[i]);
  w.Bytes(text, text ? static_cast<size_t>(len) : 0).Into(d);
}

void RecordClipRegion(Dc* d, const QRegion* region, int mode) {
  if (!d->recording) return;
  MetaRecordWriter w(META_EXTSELECTCLIPRGN);
  // The flag tells a null region from an empty one, which has the flag set and no corners.
  w.Int(mode).Int(region ? 1 : 0);
  std::vector<POINT> corners;
  if (region) {
    // Kept in the recording's logical units, so a replay maps them as it maps every other call.
    const QTransform back = LogicalToDevice(d->s).inverted();
    for (const QRect& r : *region) {
      const QRect l = back.mapRect(r);
      // QRect's right and bottom are inclusive, so one is added to store exclusive corners: a 5 by
      // 4 rectangle at (10, 20) is kept as (10, 20) and (15, 24). SelectClip takes the one off
      // again.
      corners.push_back(POINT{l.left(), l.top()});
      corners.push_back(POINT{l.right() + 1, l.bottom() + 1});
    }
  }
  w.Points(corners.data(), static_cast<int>(corners.size())).Into(d);
}

namespace {

// Points the context's device and painter at a new picture, which catches drawing that has no
// record of its own. The starting size is taken after the painter opens, so anything that opening
// writes does not count as drawing.
void StartSegment(Dc* d) {
  MetaRecording& rec = *d->recording;
  rec.segment = std::make_unique<QPicture>();
  d->device = rec.segment.get();
  d->devicePainter = std::make_unique<QPainter>(rec.segment.get());
  rec.segmentStart = rec.segment->size();
}

}  // namespace

void FlushRecordedPicture(Dc* d) {
  MetaRecording& rec = *d->recording;
  if (!rec.segment) {
    StartSegment(d);
    return;
  }
  if (rec.segment->size() <= rec.segmentStart) return;  // nothing drawn outside the records
  // The painter has to end before the picture's data is read. The old picture stays alive in done
  // while StartSegment replaces the painter that was built on it.
  if (d->devicePainter && d->devicePainter->isActive()) d->devicePainter->end();
  const std::unique_ptr<QPicture> done = std::move(rec.segment);
  StartSegment(d);
  // The record is pushed directly because Into begins by calling this function.
  rec.records.push_back(MetaRecordWriter(META_PICTURE).Bytes(done->data(), done->size()).Finish());
}

}  // namespace hv
