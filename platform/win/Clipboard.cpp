// The clipboard over the desktop's: formats as MIME types, promised formats rendered by their
// owner when asked for (a QMimeData whose retrieveData sends WM_RENDERFORMAT), the owner told
// when it loses the clipboard and asked to render everything before it goes.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/LastError.h"
#include "platform/sys/Memory.h"
#include "platform/win/ByteText.h"
#include "platform/win/ClipboardImpl.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/Windows.h"

namespace {

// A registered format's number is this base plus its index in RegisteredNames, so the second name
// registered is 0xC001.
constexpr UINT kFirstRegistered = 0xC000;
constexpr char kPrivatePrefix[] = "application/x-halvern-";
constexpr char kQtImage[] = "application/x-qt-image";

// Names are only appended; removing or reordering them would change the meaning of numbers already
// given out.
std::vector<std::string>& RegisteredNames() {
  static std::vector<std::string> names;
  return names;
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A registered name containing a slash is taken as a MIME type itself, in lower case, and can be
// exchanged with other programs; other names go under the private prefix. An empty result means
// the format is unknown.
QString MimeOf(UINT format) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) return QStringLiteral("text/plain");
  if (format == CF_BITMAP) return QStringLiteral("image/png");
  const auto& names = RegisteredNames();
  if (format < kFirstRegistered || format - kFirstRegistered >= names.size()) return {};
  const std::string& name = names[format - kFirstRegistered];
  if (name.find('/') != std::string::npos) return QString::fromStdString(Lowered(name));
  return QString::fromStdString(kPrivatePrefix + name);
}

// The format a MIME type stands for; 0 for none of ours.
UINT FormatOfMime(const QString& mime) {
  if (mime == QLatin1String("text/plain") || mime.startsWith(QLatin1String("text/plain;"))) return CF_TEXT;
  if (mime == QLatin1String("image/png") || mime == QLatin1String(kQtImage)) return CF_BITMAP;
  const auto& names = RegisteredNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (MimeOf(kFirstRegistered + static_cast<UINT>(i)) == mime) return kFirstRegistered + static_cast<UINT>(i);
  return 0;
}

// Both text formats share one entry, held as UTF-8, so text given in one can be fetched in the
// other.
UINT Canonical(UINT format) { return format == CF_UNICODETEXT ? CF_TEXT : format; }

// What one owner put on the clipboard: data given at once and formats promised for later.
class OwnedMimeData : public QMimeData {
 public:
  explicit OwnedMimeData(HWND owner) : owner_(owner) {}
  HWND owner() const { return owner_; }
  void forgetOwner() { owner_ = nullptr; }
  // Data given settles an earlier promise, so a format is never both rendered and promised.
  void put(UINT format, QByteArray bytes, QImage image = {}) {
    promised_.erase(format);
    rendered_[format] = std::move(bytes);
    if (format == CF_BITMAP) image_ = std::move(image);
  }
  void promise(UINT format) {
    // A promise does not displace data that is already there.
    if (!rendered_.count(format)) promised_.insert(format);
  }
  bool promised(UINT format) const { return promised_.count(format) != 0; }
  std::set<UINT> promisedFormats() const { return promised_; }
  void dropPromises() { promised_.clear(); }
  bool holds(UINT format) const { return rendered_.count(format) || promised_.count(format); }
  // May send WM_RENDERFORMAT to the owner before it returns; the result is empty when the format
  // is absent or the owner did not deliver.
  QByteArray bytesOf(UINT format) const {
    ensureRendered(format);
    auto it = rendered_.find(format);
    return it == rendered_.end() ? QByteArray() : it->second;
  }

  // Promised formats are listed like rendered ones, without asking the owner for them. A bitmap
  // appears under two types, as PNG for other programs and under the type Qt looks for when asked
  // for an image.
  QStringList formats() const override {
    QStringList list;
    auto add = [&](UINT format) {
      list << MimeOf(format);
      if (format == CF_BITMAP) list << QString::fromLatin1(kQtImage);
    };
    for (const auto& [format, bytes] : rendered_) add(format);
    for (UINT format : promised_) add(format);
    return list;
  }
  bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

 protected:
  // Qt calls this when someone reads the data, which is the moment a promise must be kept. An
  // image request gets the stored QImage, a string request decoded text, and the rest the raw
  // bytes.
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    const UINT format = FormatOfMime(mime);
    if (!format || !holds(format)) return {};
    ensureRendered(format);
    if (format == CF_BITMAP && (mime == QLatin1String(kQtImage) || type.id() == QMetaType::QImage)) {
      if (!image_.isNull()) return image_;
    }
    auto it = rendered_.find(format);
    if (it == rendered_.end()) return {};
    if (format == CF_TEXT && type.id() == QMetaType::QString) return QString::fromUtf8(it->second);
    return it->second;
  }

 private:
  void ensureRendered(UINT format) const;

  HWND owner_ = nullptr;
  // Mutable because the const retrieveData can cause a rendering that fills these in.
  mutable std::map<UINT, QByteArray> rendered_;
  mutable QImage image_;
  std::set<UINT> promised_;
};

struct ClipboardState {
  bool open = false;
  HWND openedBy = nullptr;
  bool emptied = false;                 // this opening owns the clipboard
  std::unique_ptr<OwnedMimeData> next;  // what EmptyClipboard started, set on the desktop at close
  const QMimeData* live = nullptr;      // ours while it is the desktop's clipboard
  // Becomes null by itself when the desktop clipboard deletes the data, whereas `live` is a plain
  // pointer, fit for comparing but not for following.
  QPointer<OwnedMimeData> liveData;
  HWND liveOwner = nullptr;             // the owner of `live`, until it is told it lost it
  OwnedMimeData* rendering = nullptr;   // the data a WM_RENDERFORMAT is answering for
  UINT renderingFormat = 0;
  bool settingOurs = false;
  bool watching = false;
  std::vector<HGLOBAL> handedOut;       // GetClipboardData's blocks, freed at close
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

QClipboard* DesktopClipboard() {
  // Without a GUI application there is no clipboard, and the callers see null.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Our data counts as live only if it still exists and the desktop still holds that very object;
// another program's copy makes this null.
OwnedMimeData* LiveOwned() {
  ClipboardState& s = State();
  QClipboard* clipboard = DesktopClipboard();
  if (!clipboard || !s.liveData || clipboard->mimeData() != s.live) return nullptr;
  return s.liveData.data();
}

// The previous owner hears that its data is gone (emptied, or taken by another program).
void TellOwnerDestroyed() {
  ClipboardState& s = State();
  // The data may already be gone (the desktop clipboard deletes it when replaced).
  HWND owner = s.liveOwner;
  // Everything is cleared before the message goes out, so a handler that calls back into the
  // clipboard finds no live data and the owner is told once.
  if (s.liveData) s.liveData->forgetOwner();
  s.liveData = nullptr;
  s.live = nullptr;
  s.liveOwner = nullptr;
  if (owner && IsWindow(owner)) SendMessageA(owner, WM_DESTROYCLIPBOARD, 0, 0);
}

// Connects once for the whole run; later calls return at the flag.
void WatchDesktopClipboard(QClipboard* clipboard) {
  ClipboardState& s = State();
  if (s.watching) return;
  s.watching = true;
  QObject::connect(clipboard, &QClipboard::changed, clipboard, [](QClipboard::Mode mode) {
    ClipboardState& st = State();
    // Changes made by CloseClipboard itself are passed over, as is the time when nothing of ours
    // is there to lose.
    if (mode != QClipboard::Clipboard || st.settingOurs || !st.live) return;
    QClipboard* c = DesktopClipboard();
    // The signal alone proves no loss; the owner is told only if a different object is now on the
    // clipboard.
    if (c && c->mimeData() != st.live) TellOwnerDestroyed();
  });
}

void OwnedMimeData::ensureRendered(UINT format) const {
  if (rendered_.count(format) || !promised_.count(format)) return;
  ClipboardState& s = State();
  // One rendering at a time, as the state has a single slot for the target. A request refused here
  // keeps its promise and can be tried later.
  if (s.rendering || !owner_ || !IsWindow(owner_)) return;
  s.rendering = const_cast<OwnedMimeData*>(this);
  s.renderingFormat = format;
  // Sent synchronously: the owner answers with SetClipboardData inside this call, which finds the
  // target through `rendering`.
  SendMessageA(owner_, WM_RENDERFORMAT, format, 0);
  s.rendering = nullptr;
  s.renderingFormat = 0;
  // Asked once: a format the owner did not render is not asked for again.
  const_cast<OwnedMimeData*>(this)->promised_.erase(format);
}

// The bytes of a block given to SetClipboardData; the block is the clipboard's and goes.
bool TakeBlock(UINT format, HANDLE data, QByteArray& bytes, QImage& image) {
  if (format == CF_BITMAP) {
    auto* bitmap = hv::FindHandle<hv::GdiBitmap>(data, hv::HandleKind::Bitmap);
    // On failure the handle is left alone and still belongs to the caller.
    if (!bitmap) return false;
    image = bitmap->image;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG bytes serve other programs, while the image itself is kept for requests that take a
    // QImage.
    if (!image.save(&buffer, "PNG")) return false;
    DeleteObject(static_cast<HGDIOBJ>(data));
    return true;
  }
  const SIZE_T size = GlobalSize(data);
  const auto* p = static_cast<const char*>(GlobalLock(data));
  if (!p && size) return false;
  if (format == CF_TEXT) {
    // The text ends at the first NUL or at the end of the block, whichever comes first, so an
    // unterminated block is not overrun.
    const std::size_t length = p ? strnlen(p, size) : 0;
    // Goes through BytesToQt so that bytes that are not valid UTF-8 survive as private-use
    // characters; BlockOf turns them back.
    bytes = hv::BytesToQt(std::string_view(p, length)).toUtf8();
  } else if (format == CF_UNICODETEXT) {
    const auto* units = reinterpret_cast<const char16_t*>(p);
    std::size_t n = 0;
    while (n < size / 2 && units[n]) ++n;
    bytes = QString(reinterpret_cast<const QChar*>(units), static_cast<qsizetype>(n)).toUtf8();
  } else {
    bytes = QByteArray(p, static_cast<qsizetype>(size));
  }
  GlobalUnlock(data);
  GlobalFree(data);
  return true;
}

// Text gets its terminator back in the width asked for: "é" becomes C3 A9 00 for CF_TEXT and E9 00
// 00 00 for CF_UNICODETEXT. Other formats are copied as they are.
HGLOBAL BlockOf(UINT format, const QByteArray& bytes) {
  std::string out;
  if (format == CF_TEXT) out = hv::QtToBytes(QString::fromUtf8(bytes)) + '\0';
  else if (format == CF_UNICODETEXT) {
    const QString text = QString::fromUtf8(bytes);
    out.assign(reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
    out.append(2, '\0');
  } else out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, out.size());
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    if (!out.empty()) std::memcpy(p, out.data(), out.size());
    GlobalUnlock(block);
  }
  return block;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = State();
  QClipboard* clipboard = DesktopClipboard();
  // A second open fails until CloseClipboard, even for the same window.
  if (!clipboard || s.open) return FALSE;
  WatchDesktopClipboard(clipboard);
  s.open = true;
  s.openedBy = owner;
  s.emptied = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  if (LiveOwned()) TellOwnerDestroyed();
  // Only starts a new collection for the window that opened the clipboard; the desktop's content
  // is not replaced until CloseClipboard.
  s.next = std::make_unique<OwnedMimeData>(s.openedBy);
  s.emptied = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  // The format as given is kept because it tells TakeBlock how to read the block, while the
  // canonical one is the key it is stored under.
  const UINT given = format;
  format = Canonical(format);
  if (MimeOf(format).isEmpty()) return nullptr;
  OwnedMimeData* target = nullptr;
  // Rendering comes first: the clipboard is often open for a reader at that moment, and the answer
  // must go to the data being read.
  if (s.rendering) target = s.rendering;                        // answering WM_RENDERFORMAT
  else if (s.open && s.emptied) target = s.next.get();          // filling the clipboard
  else if (s.open && LiveOwned() && LiveOwned()->owner() == s.openedBy) target = LiveOwned();  // render-all
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!data) {
    // A null handle promises the format for later. The null returned here is also what a failure
    // returns.
    target->promise(format);
    return nullptr;
  }
  QByteArray bytes;
  QImage image;
  if (!TakeBlock(given, data, bytes, image)) return nullptr;
  target->put(format, std::move(bytes), std::move(image));
  // TakeBlock has already freed the block or deleted the bitmap, so the handle returned signals
  // success and must not be used.
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  QClipboard* clipboard = DesktopClipboard();
  if (!s.open || !clipboard) return nullptr;
  const QMimeData* data = clipboard->mimeData();
  if (!data) return nullptr;
  const UINT canonical = Canonical(format);
  const QString mime = MimeOf(canonical);
  if (mime.isEmpty() || canonical == CF_BITMAP || !data->hasFormat(mime)) return nullptr;
  QByteArray bytes;
  // Our own data is asked directly, which renders a promised format and avoids a conversion by Qt.
  if (const auto* owned = dynamic_cast<const OwnedMimeData*>(data)) bytes = owned->bytesOf(canonical);
  else if (canonical == CF_TEXT) bytes = data->text().toUtf8();
  else bytes = data->data(mime);
  // Empty text still yields a block holding just the terminator; for other formats empty means
  // there is nothing to give.
  if (bytes.isEmpty() && canonical != CF_TEXT) return nullptr;
  HGLOBAL block = BlockOf(format, bytes);
  // The block stays the clipboard's: the caller must copy what it needs before CloseClipboard and
  // not free it.
  if (block) s.handedOut.push_back(block);
  return block;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  // An opening that only read, or only rendered promises, leaves the desktop's clipboard object in
  // place.
  if (s.emptied && s.next) {
    QClipboard* clipboard = DesktopClipboard();
    OwnedMimeData* data = s.next.release();
    // Setting the data raises the change signal while `live` does not yet name the new object; the
    // flag keeps the watcher from taking that for a loss.
    s.settingOurs = true;
    clipboard->setMimeData(data);  // the clipboard owns it now
    s.settingOurs = false;
    s.live = data;
    s.liveData = data;
    // Remembered apart from the data, so the owner can still be told after the data has been
    // deleted.
    s.liveOwner = s.openedBy;
  }
  for (HGLOBAL block : s.handedOut) GlobalFree(block);
  s.handedOut.clear();
  s.next.reset();
  s.open = false;
  s.openedBy = nullptr;
  s.emptied = false;
  return TRUE;
}

// Names are matched without case, so registering one again returns the same number; the first
// spelling is kept.
UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) return 0;
  auto& names = RegisteredNames();
  const std::string wanted = Lowered(name);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Lowered(names[i]) == wanted) return kFirstRegistered + static_cast<UINT>(i);
  // Keeps the numbers within 16 bits: the last one given is 0xFFFE.
  if (names.size() >= 0x3FFF) return 0;
  names.emplace_back(name);
  return kFirstRegistered + static_cast<UINT>(names.size() - 1);
}

// Works without opening the clipboard, and a promised format counts as available without being
// rendered.
BOOL IsClipboardFormatAvailable(UINT format) {
  QClipboard* clipboard = DesktopClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return FALSE;
  const UINT canonical = Canonical(format);
  if (const auto* owned = dynamic_cast<const OwnedMimeData*>(data)) return owned->holds(canonical) ? TRUE : FALSE;
  if (canonical == CF_TEXT) return data->hasText() && !data->text().isEmpty();
  if (canonical == CF_BITMAP) return data->hasImage();
  const QString mime = MimeOf(canonical);
  return !mime.isEmpty() && data->hasFormat(mime);
}

HWND GetClipboardOwner() {
  OwnedMimeData* live = LiveOwned();
  return live ? live->owner() : nullptr;
}

namespace hv {

// Must run while the window can still receive messages, as the owner is asked to render within the
// call.
void ClipboardOwnerGoing(HWND window) {
  OwnedMimeData* live = LiveOwned();
  if (!live || live->owner() != window) return;
  if (!live->promisedFormats().empty()) SendMessageA(window, WM_RENDERALLFORMATS, 0, 0);
  // What was not rendered now can never be; the data stays on the clipboard without an owner.
  if ((live = LiveOwned())) {
    // The live data is looked up again because the handler may have changed the clipboard.
    // Dropping the promises stops those formats from being offered.
    live->dropPromises();
    live->forgetOwner();
  }
  // Nobody is left to hear WM_DESTROYCLIPBOARD when this data is replaced later.
  State().liveOwner = nullptr;
}

}  // namespace hv
