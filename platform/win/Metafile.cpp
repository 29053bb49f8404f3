// Memory metafiles: a context that records what is drawn on it into a picture, replayed on any
// other context under that context's mapping.
#include <QPicture>

#include "platform/win/GdiImpl.h"

namespace hv {
namespace {

struct GdiMetafile : HandleObject {
  QPicture picture;
};

// The one record a metafile enumerates: the whole recorded picture.
struct PictureRecord {
  DWORD rdSize;
  WORD rdFunction;
  WORD rdReserved;
  const QPicture* picture;
};
constexpr WORD kPictureRecord = 0x0F43;

GdiMetafile* FindMetafile(HMETAFILE mf) { return FindHandle<GdiMetafile>(mf, HandleKind::Metafile); }

bool Play(HDC dc, const QPicture& picture) {
  Dc* d = FindDc(dc);
  if (!d) return false;
  DcPainter dp(d);
  if (!dp.ok()) return d->kind == Dc::Kind::Info;
  dp.p().drawPicture(0, 0, picture);
  return true;
}

}  // namespace
}  // namespace hv

using namespace hv;

HDC CreateMetaFileA(LPCSTR file) {
  if (file) return nullptr;  // only memory metafiles
  auto picture = std::make_shared<QPicture>();
  auto d = std::make_shared<Dc>();
  d->kind = Dc::Kind::Device;
  d->metafile = true;
  d->owned = picture;
  d->device = picture.get();
  d->dpi = 96;
  d->deviceSize = QSize(0x7FFF, 0x7FFF);
  d->devicePainter = std::make_unique<QPainter>(picture.get());
  return AddDcHandle(std::move(d));
}

HMETAFILE CloseMetaFile(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || !d->metafile) return nullptr;
  if (d->devicePainter && d->devicePainter->isActive()) d->devicePainter->end();
  auto mf = std::make_shared<GdiMetafile>();
  mf->picture = *static_cast<QPicture*>(d->owned.get());
  d->devicePainter.reset();
  d->device = nullptr;
  Handles().Remove(dc);
  return static_cast<HMETAFILE>(Handles().Add(HandleKind::Metafile, mf));
}

BOOL PlayMetaFile(HDC dc, HMETAFILE mf) {
  GdiMetafile* m = FindMetafile(mf);
  return m && Play(dc, m->picture) ? TRUE : FALSE;
}

BOOL EnumMetaFile(HDC dc, HMETAFILE mf, MFENUMPROC proc, LPARAM data) {
  GdiMetafile* m = FindMetafile(mf);
  if (!m || !proc) return FALSE;
  PictureRecord record{sizeof(PictureRecord) / 2, kPictureRecord, 0, &m->picture};
  HANDLETABLE table{};
  return proc(dc, &table, reinterpret_cast<METARECORD*>(&record), 0, data) ? TRUE : FALSE;
}

BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE*, const METARECORD* record, UINT) {
  if (!record || record->rdFunction != kPictureRecord) return FALSE;
  const auto* r = reinterpret_cast<const PictureRecord*>(record);
  return Play(dc, *r->picture) ? TRUE : FALSE;
}

BOOL DeleteMetaFile(HMETAFILE mf) { return Handles().Remove(mf) ? TRUE : FALSE; }
