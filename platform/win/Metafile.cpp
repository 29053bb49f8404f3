// Memory metafiles: a context that keeps the calls drawn on it as records (MetaRecords.h), and
// their replay, record by record, on any other context under that context's mapping.
#include <QPicture>
#include <cstring>

#include "platform/win/GdiImpl.h"
#include "platform/win/MetaRecords.h"

namespace hv {
namespace {

// A closed recording. It keeps only the number of objects, not the objects: each replay makes its
// own from the create records, in a table of this size.
struct GdiMetafile : HandleObject {
  std::vector<std::vector<WORD>> records;
  int objects = 0;  // slots its create records fill
};

GdiMetafile* FindMetafile(HMETAFILE mf) { return FindHandle<GdiMetafile>(mf, HandleKind::Metafile); }

// A replay running on a context: its save level and clip when it began. A recording's absolute
// RestoreDC levels count from the level, and a recorded clip region is cut to the clip.
struct Playback {
  HDC dc;
  int level;
  std::optional<QRegion> clip;
};
// A stack, since a callback may start another replay while one is running. Replay pushes and pops
// in pairs, so the innermost replay is last.
std::vector<Playback>& Playbacks() {
  static std::vector<Playback> running;
  return running;
}
// Searching from the back finds the innermost replay on this context and passes over those on
// others. The pointer goes stale at the next push or pop, so use it at once.
const Playback* PlaybackOn(HDC dc) {
  auto& all = Playbacks();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (it->dc == dc) return &*it;
  }
  return nullptr;
}

// A recording starts from a fresh context's state, whatever the context it is replayed on holds.
void ResetDrawingState(HDC dc) {
  // Mapping is not reset here, because a recording is meant to follow the target's own. Replay
  // calls SaveDC first, so its RestoreDC undoes all these changes.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, OPAQUE);
  SetROP2(dc, R2_COPYPEN);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetPolyFillMode(dc, ALTERNATE);
  SetStretchBltMode(dc, BLACKONWHITE);
  SetTextCharacterExtra(dc, 0);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  MoveToEx(dc, 0, 0, nullptr);
}

// A page is replayed at any scale: a hairline along the middle of a solid fill keeps a rule at
// least one pixel thick when it is drawn smaller; larger, the fill covers it.
void KeepFillVisible(Dc* d, const RECT& rc, HBRUSH brush) {
  auto b = BrushFromHandle(brush);
  if (!b || b->style != BS_SOLID || rc.right <= rc.left || rc.bottom <= rc.top) return;
  DcPainter dp(d);
  if (!dp.ok()) return;
  // Width 0 and the cosmetic flag make the line one device pixel thick under any scale.
  QPen hairline(ToColor(d, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color), 0);
  hairline.setCosmetic(true);
  dp.p().setPen(hairline);
  const QRect r(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
  // The line follows the longer side. For a rule from (0, 0) to (100, 3), y is 0 + (3 - 1) / 2 = 1
  // and the line runs from x 0 to 99.
  if (r.width() >= r.height()) {
    const int y = r.top() + (r.height() - 1) / 2;
    dp.p().drawLine(r.left(), y, r.right(), y);
  } else {
    const int x = r.left() + (r.width() - 1) / 2;
    dp.p().drawLine(x, r.top(), x, r.bottom());
  }
}

// The table owns its handles, so the old object is deleted before its entry is overwritten; a null
// object just empties the slot. The caller must have checked the slot's range.
void ReplaceSlot(HANDLETABLE* table, int slot, HGDIOBJ object) {
  if (table->objectHandle[slot]) DeleteObject(table->objectHandle[slot]);
  table->objectHandle[slot] = object;
}

bool SelectClip(Dc* d, HDC dc, int mode, bool has, const std::vector<POINT>& corners) {
  const Playback* run = PlaybackOn(dc);
  // An empty base means there is no limit: either no replay is running on this context or it had
  // no clip when the replay began.
  const std::optional<QRegion> base = run ? run->clip : std::nullopt;
  if (!has) {
    // A null region makes sense only as a copy. It goes back to the clip the replay started with
    // rather than to none, so the recording cannot lift the target's own clip.
    if (mode != RGN_COPY) return false;
    d->s.clip = base;
    return true;
  }
  QRegion region;
  const QTransform map = LogicalToDevice(d->s);
  // Corners come in pairs, and an odd one at the end is ignored. The pair (10, 20) and (15, 24)
  // gives a 5 by 4 rectangle, which a mapping of scale 2 turns into 10 by 8 at (20, 40).
  for (size_t i = 0; i + 1 < corners.size(); i += 2) {
    const QRect logical(QPoint(corners[i].x, corners[i].y), QPoint(corners[i + 1].x - 1, corners[i + 1].y - 1));
    region += map.mapRect(logical);
  }
  // With no clip set, the whole target counts as the current region, so RGN_DIFF can cut a hole in
  // it.
  const QRegion current = d->s.clip ? *d->s.clip : QRegion(QRect(QPoint(0, 0), TargetSize(d)));
  switch (mode) {
    case RGN_COPY: d->s.clip = base ? (*base & region) : region; break;
    case RGN_AND: d->s.clip = current & region; break;
    case RGN_OR: d->s.clip = current | region; break;
    case RGN_XOR: d->s.clip = current ^ region; break;
    case RGN_DIFF: d->s.clip = current - region; break;
    default: return false;
  }
  return true;
}

bool PlayPicture(Dc* d, const std::string& bytes) {
  QPicture picture;
  picture.setData(bytes.data(), static_cast<uint>(bytes.size()));
  if (picture.isNull()) return false;
  DcPainter dp(d);
  // An Info context without a painter still counts the picture as played; for other kinds that is
  // a failure.
  if (!dp.ok()) return d->kind == Dc::Kind::Info;
  dp.p().drawPicture(0, 0, picture);
  return true;
}

// Shared by PlayMetaFile and EnumMetaFile, which differ only in proc. A zero from proc ends the
// run with FALSE, but the clean-up below still takes place.
BOOL Replay(HDC dc, const GdiMetafile& m, MFENUMPROC proc, LPARAM data) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const int level = SaveDC(dc);
  ResetDrawingState(dc);
  // The clip is noted before any record can change it, and the level is the one SaveDC gave just
  // above.
  Playbacks().push_back(Playback{dc, level, d->s.clip});
  // There is at least one entry, so the table pointer is valid even for a recording without
  // objects. Null marks a slot whose create record has not been played.
  std::vector<HGDIOBJ> made(static_cast<size_t>(std::max(m.objects, 1)), nullptr);
  auto* table = reinterpret_cast<HANDLETABLE*>(made.data());
  BOOL ok = TRUE;
  for (const auto& words : m.records) {
    // The records belong to the metafile and are not copied. A callback that wrote into one would
    // change later replays too.
    auto* record = reinterpret_cast<METARECORD*>(const_cast<WORD*>(words.data()));
    if (!proc(dc, table, record, m.objects, data)) {
      ok = FALSE;
      break;
    }
  }
  Playbacks().pop_back();
  // Restoring comes before the deletions so that the context no longer has the replay's objects
  // selected when they go.
  RestoreDC(dc, level);
  for (HGDIOBJ object : made) {
    if (object) DeleteObject(object);
  }
  return ok;
}

// Since this always returns 1, PlayMetaFile fails only when the metafile or the context is not
// found.
int PlayEach(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM) {
  PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
  return 1;  // a record that cannot be played is skipped, as a damaged one
}

}  // namespace
}  // namespace hv

using namespace hv;

HDC CreateMetaFileA(LPCSTR file) {
  if (file) return nullptr;  // only memory metafiles
  auto d = std::make_shared<Dc>();
  d->kind = Dc::Kind::Device;
  d->metafile = true;
  d->recording = std::make_shared<MetaRecording>();
  d->dpi = 96;
  d->deviceSize = QSize(0x7FFF, 0x7FFF);
  // Ownership moves into the handle table on the next line, so the plain pointer is taken first
  // for the flush.
  Dc* raw = d.get();
  HDC dc = AddDcHandle(std::move(d));
  FlushRecordedPicture(raw);  // opens the picture calls without records of their own draw into
  return dc;
}

// Turns a recording context into a metafile and uses up dc, which is no longer a valid handle
// afterwards. A context that does not record is left as it was and gives null.
HMETAFILE CloseMetaFile(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || !d->recording) return nullptr;
  // Saves anything painted since the last record, which would otherwise be lost.
  FlushRecordedPicture(d);
  // The flush has left a painter open on a segment, so the painter is ended and dropped before the
  // recording that owns the picture goes away.
  if (d->devicePainter && d->devicePainter->isActive()) d->devicePainter->end();
  d->devicePainter.reset();
  d->device = nullptr;
  auto mf = std::make_shared<GdiMetafile>();
  mf->records = std::move(d->recording->records);
  mf->objects = static_cast<int>(d->recording->objects.size());
  // Everything needed from d is taken before this, since removing the handle may free it.
  Handles().Remove(dc);
  return static_cast<HMETAFILE>(Handles().Add(HandleKind::Metafile, mf));
}

BOOL PlayMetaFile(HDC dc, HMETAFILE mf) {
  GdiMetafile* m = FindMetafile(mf);
  return m && Replay(dc, *m, PlayEach, 0) ? TRUE : FALSE;
}

// Replay itself draws nothing: proc gets each record and has to hand it to PlayMetaFileRecord for
// it to appear.
BOOL EnumMetaFile(HDC dc, HMETAFILE mf, MFENUMPROC proc, LPARAM data) {
  GdiMetafile* m = FindMetafile(mf);
  if (!m || !proc) return FALSE;
  return Replay(dc, *m, proc, data);
}

// Makes the call that one record stands for. Parameters are read in the order they were written,
// and in full before the call, so a record cut short draws nothing and gives FALSE. objects must
// be the number of entries in table.
BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, const METARECORD* record, UINT objects) {
  Dc* d = FindDc(dc);
  if (!d || !record) return FALSE;
  MetaRecordReader in(record);
  // Eight is the largest number of fixed values a case below reads, so read must not be given
  // more.
  int a[8] = {};
  auto read = [&](int n) {
    for (int i = 0; i < n; ++i) a[i] = in.Int();
    return in.ok();
  };
  // A null table is accepted for records that use no object; those that name a slot fail here
  // instead of indexing it.
  auto slot = [&](int s) { return table && s >= 0 && static_cast<UINT>(s) < objects; };
  switch (record->rdFunction) {
    case META_SAVEDC: return SaveDC(dc) ? TRUE : FALSE;
    case META_RESTOREDC: {
      if (!read(1)) return FALSE;
      const Playback* run = PlaybackOn(dc);
      // Positive levels count from the recording's own first save. If Replay saved at level 3, a
      // recorded 1 means level 4. Negative levels are relative already and pass unchanged.
      return RestoreDC(dc, a[0] > 0 && run ? run->level + a[0] : a[0]);
    }
    case META_SETBKMODE: return read(1) && SetBkMode(dc, a[0]) ? TRUE : FALSE;
    case META_SETMAPMODE: return read(1) && SetMapMode(dc, a[0]) ? TRUE : FALSE;
    case META_SETROP2: return read(1) && (SetROP2(dc, a[0]), true) ? TRUE : FALSE;
    case META_SETPOLYFILLMODE: return read(1) && (SetPolyFillMode(dc, a[0]), true) ? TRUE : FALSE;
    case META_SETSTRETCHBLTMODE: return read(1) && (SetStretchBltMode(dc, a[0]), true) ? TRUE : FALSE;
    // The setter returns the old value, and 0 is a normal one for spacing, left alignment or
    // black. The comma drops it, so success depends on the read alone.
    case META_SETTEXTCHAREXTRA: return read(1) && (SetTextCharacterExtra(dc, a[0]), true) ? TRUE : FALSE;
    case META_SETTEXTALIGN: return read(1) && (SetTextAlign(dc, static_cast<UINT>(a[0])), true) ? TRUE : FALSE;
    case META_SETBKCOLOR: return read(1) && (SetBkColor(dc, static_cast<COLORREF>(a[0])), true) ? TRUE : FALSE;
    case META_SETTEXTCOLOR: return read(1) && (SetTextColor(dc, static_cast<COLORREF>(a[0])), true) ? TRUE : FALSE;
    case META_SETWINDOWORG: return read(2) && SetWindowOrgEx(dc, a[0], a[1], nullptr);
    case META_SETWINDOWEXT: return read(2) && SetWindowExtEx(dc, a[0], a[1], nullptr);
    case META_SETVIEWPORTORG: return read(2) && SetViewportOrgEx(dc, a[0], a[1], nullptr);
    case META_SETVIEWPORTEXT: return read(2) && SetViewportExtEx(dc, a[0], a[1], nullptr);
    case META_OFFSETVIEWPORTORG: return read(2) && OffsetViewportOrgEx(dc, a[0], a[1], nullptr);
    case META_SETBRUSHORG: return read(2) && SetBrushOrgEx(dc, a[0], a[1], nullptr);
    case META_MOVETO: return read(2) && MoveToEx(dc, a[0], a[1], nullptr);
    case META_LINETO: return read(2) && LineTo(dc, a[0], a[1]);
    case META_RECTANGLE: return read(4) && Rectangle(dc, a[0], a[1], a[2], a[3]);
    case META_ELLIPSE: return read(4) && Ellipse(dc, a[0], a[1], a[2], a[3]);
    case META_ROUNDRECT: return read(6) && RoundRect(dc, a[0], a[1], a[2], a[3], a[4], a[5]);
    case META_ARC: return read(8) && Arc(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case META_PIE: return read(8) && Pie(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case META_CHORD: return read(8) && Chord(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case META_PATBLT: return read(5) && PatBlt(dc, a[0], a[1], a[2], a[3], static_cast<DWORD>(a[4]));
    // Black is 0 and a valid result, so failure is tested against CLR_INVALID.
    case META_SETPIXEL: return read(3) && SetPixel(dc, a[0], a[1], static_cast<COLORREF>(a[2])) != static_cast<COLORREF>(CLR_INVALID);
    case META_INTERSECTCLIPRECT: return read(4) && IntersectClipRect(dc, a[0], a[1], a[2], a[3]) != RGN_ERROR;
    case META_EXCLUDECLIPRECT: return read(4) && ExcludeClipRect(dc, a[0], a[1], a[2], a[3]) != RGN_ERROR;
    // These three share one layout, a count and its points, and differ only in the call made.
    case META_POLYLINE:
    case META_POLYLINETO:
    case META_POLYGON: {
      const std::vector<POINT> pts = in.Points();
      if (!in.ok()) return FALSE;
      const int n = static_cast<int>(pts.size());
      if (record->rdFunction == META_POLYLINE) return Polyline(dc, pts.data(), n);
      if (record->rdFunction == META_POLYGON) return Polygon(dc, pts.data(), n);
      return PolylineTo(dc, pts.data(), static_cast<DWORD>(n));
    }
    case META_POLYPOLYGON: {
      const int polys = in.Int();
      if (!in.ok() || polys <= 0 || polys > 0xFFFF) return FALSE;
      std::vector<INT> counts;
      // The sum is 64-bit because up to 65535 counts could overflow an int. It has to match the
      // points stored: counts of 3 and 4 need exactly 7.
      long long total = 0;
      for (int i = 0; i < polys; ++i) {
        counts.push_back(in.Int());
        total += std::max(counts.back(), 0);
      }
      const std::vector<POINT> pts = in.Points();
      if (!in.ok() || static_cast<long long>(pts.size()) != total) return FALSE;
      return PolyPolygon(dc, pts.data(), counts.data(), polys);
    }
    case META_FILLRECT: {
      if (!read(5) || !slot(a[0])) return FALSE;
      const RECT rc{a[1], a[2], a[3], a[4]};
      const auto brush = static_cast<HBRUSH>(table->objectHandle[a[0]]);
      if (!FillRect(dc, &rc, brush)) return FALSE;
      KeepFillVisible(d, rc, brush);
      return TRUE;
    }
    case META_EXTTEXTOUT: {
      // The eight values are x, y, the options, the rectangle flag and the rectangle. A flag of 0
      // passes a null rectangle on, whatever its four values are.
      if (!read(8)) return FALSE;
      const RECT rc{a[4], a[5], a[6], a[7]};
      const std::string text = in.Bytes();
      const int advances = in.Int();
      // Advances are either absent or one per byte of text. A shorter array would let ExtTextOutA
      // read past its end.
      if (!in.ok() || (advances != 0 && advances != static_cast<int>(text.size()))) return FALSE;
      std::vector<INT> dx;
      for (int i = 0; i < advances; ++i) dx.push_back(in.Int());
      if (!in.ok()) return FALSE;
      return ExtTextOutA(dc, a[0], a[1], static_cast<UINT>(a[2]), a[3] ? &rc : nullptr, text.data(),
                         static_cast<UINT>(text.size()), dx.empty() ? nullptr : dx.data());
    }
    case META_DRAWTEXT: {
      if (!read(5)) return FALSE;
      RECT rc{a[0], a[1], a[2], a[3]};
      const std::string text = in.Bytes();
      if (!in.ok()) return FALSE;
      // DT_CALCRECT is masked out because it would measure the text into the local rectangle and
      // draw nothing.
      DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rc, static_cast<UINT>(a[4]) & ~static_cast<UINT>(DT_CALCRECT));
      return TRUE;
    }
    case META_TABBEDTEXTOUT: {
      // The count of stops is the fourth value and the origin the third; the stops come before the
      // text. The upper limit bounds the loop when the count is damaged.
      if (!read(4) || a[3] < 0 || a[3] > 0xFFFF) return FALSE;
      std::vector<INT> stops;
      for (int i = 0; i < a[3]; ++i) stops.push_back(in.Int());
      const std::string text = in.Bytes();
      if (!in.ok()) return FALSE;
      TabbedTextOutA(dc, a[0], a[1], text.data(), static_cast<int>(text.size()), a[3], stops.empty() ? nullptr : stops.data(), a[2]);
      return TRUE;
    }
    case META_EXTSELECTCLIPRGN: {
      if (!read(2)) return FALSE;
      const std::vector<POINT> corners = in.Points();
      return in.ok() && SelectClip(d, dc, a[0], a[1] != 0, corners) ? TRUE : FALSE;
    }
    case META_CREATEPENINDIRECT: {
      if (!read(4) || !slot(a[0])) return FALSE;
      HPEN pen = CreatePen(a[1], a[2], static_cast<COLORREF>(a[3]));
      // The slot is changed only once the new object exists, so a failed create leaves the earlier
      // one in place. The brush and font cases do the same.
      if (!pen) return FALSE;
      ReplaceSlot(table, a[0], pen);
      return TRUE;
    }
    case META_CREATEBRUSHINDIRECT: {
      // For a pattern brush the last field would be read as a bitmap handle, which a recorded
      // number cannot be. Patterns have their own record with the pixels in it.
      if (!read(4) || !slot(a[0]) || a[1] == BS_PATTERN) return FALSE;
      LOGBRUSH lb{static_cast<UINT>(a[1]), static_cast<COLORREF>(a[2]), static_cast<ULONG_PTR>(a[3])};
      HBRUSH brush = CreateBrushIndirect(&lb);
      if (!brush) return FALSE;
      ReplaceSlot(table, a[0], brush);
      return TRUE;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      // With both sides capped at 4096, the largest pattern is 4096 x 4096 x 4 = 67108864 bytes,
      // so the size product below cannot overflow.
      if (!read(3) || !slot(a[0]) || a[1] <= 0 || a[2] <= 0 || a[1] > 4096 || a[2] > 4096) return FALSE;
      const std::string bits = in.Bytes();
      if (!in.ok() || bits.size() != static_cast<size_t>(a[1]) * static_cast<size_t>(a[2]) * 4) return FALSE;
      HBITMAP bmp = CreateBitmap(a[1], a[2], 1, 32, bits.data());
      HBRUSH brush = bmp ? CreatePatternBrush(bmp) : nullptr;
      // The bitmap is only a step towards the brush and is deleted whether or not the brush was
      // made.
      if (bmp) DeleteObject(bmp);
      if (!brush) return FALSE;
      ReplaceSlot(table, a[0], brush);
      return TRUE;
    }
    case META_CREATEFONTINDIRECT: {
      if (!read(1) || !slot(a[0])) return FALSE;
      const std::string bytes = in.Bytes();
      if (!in.ok() || bytes.size() != sizeof(LOGFONTA)) return FALSE;
      LOGFONTA lf;
      // Copying into a local gives the structure its proper alignment, which the string's bytes do
      // not promise.
      std::memcpy(&lf, bytes.data(), sizeof lf);
      HFONT font = CreateFontIndirectA(&lf);
      if (!font) return FALSE;
      ReplaceSlot(table, a[0], font);
      return TRUE;
    }
    case META_SELECTOBJECT:
      // A null entry means the object was never made, failed to be made or was deleted, so the
      // selection is refused and the current object stays.
      return read(1) && slot(a[0]) && table->objectHandle[a[0]] && SelectObject(dc, table->objectHandle[a[0]]) ? TRUE : FALSE;
    case META_DELETEOBJECT:
      if (!read(1) || !slot(a[0])) return FALSE;
      // The emptied slot may be filled again by a later create record, and Replay's final clean-up
      // skips it if it is not.
      ReplaceSlot(table, a[0], nullptr);
      return TRUE;
    case META_PICTURE: {
      const std::string bytes = in.Bytes();
      return in.ok() && PlayPicture(d, bytes) ? TRUE : FALSE;
    }
    // An unknown kind is reported as FALSE, which PlayEach ignores, so the rest of the recording
    // still plays.
    default: return FALSE;
  }
}

BOOL DeleteMetaFile(HMETAFILE mf) { return Handles().Remove(mf) ? TRUE : FALSE; }
