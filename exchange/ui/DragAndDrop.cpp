/*
 * Carries links, vCards and calendar data in and out by drag and drop. For an incoming drag the
 * target picks a format on entry, and on the drop reads it, fetching a link's content to see what
 * it is, and hands the result to ActOnDrop, which imports it or inserts the link. For an outgoing
 * one DragEntryOut offers the entry in several formats and keeps a flag up while the drag runs, by
 * which the card body refuses its own link. The fetch options are shared and apply from the next
 * drop on.
 */
#include "exchange/ui/DragAndDrop.h"

#include <QByteArray>
#include <QMimeData>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardfileState.h"
#include "exchange/CalendarWindowServices.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "exchange/UrlCards.h"
#include "exchange/VCardMapping.h"
#include "platform/win/Controls.h"

namespace exch {
namespace {

const char* const kVCardTypes[] = {"text/vcard", "text/x-vcard", "text/directory"};
const char* const kCalendarTypes[] = {"text/calendar", "text/x-vcalendar"};

FetchOptions& DropFetchOptions() {
  static FetchOptions options;
  return options;
}

bool g_cardDragOut = false;

// The calendar is brought up with a file to take the events, then they are imported; 0 when
// there is none to import into.
int ImportIntoCalendar(std::string_view text, bool tellCount) {
  if (!CalendarWindow().prepareImport()) return 0;
  ImportVCalendarText(text, nullptr, tellCount);
  return 1;
}

// Only the text is lowered, so the needle must be lower case already: "begin:vcard" finds
// "BEGIN:VCARD", but an upper-case needle would find nothing.
bool ContainsNoCase(const std::string& text, std::string_view needle) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  if (needle.size() > text.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// A URL and what its content is: vCard or calendar data (kept, so the import does not fetch
// again), or a plain link.
DroppedData ClassifyFetchedUrl(const std::string& url, const std::string& title, const FetchOptions& options) {
  // A failed fetch is no error: the address is then kept as a plain link. Content that holds both
  // markers counts as vCard, since that is tested first.
  FetchResult fetched = FetchUrlContent(url, options);
  if (fetched.ok && ContainsNoCase(fetched.content, "begin:vcard")) return {kDropVCardUrl, std::move(fetched.content)};
  if (fetched.ok && ContainsNoCase(fetched.content, "begin:vcalendar"))
    return {kDropVCalendarUrl, std::move(fetched.content)};
  // The tab separates address and title; ActOnDrop cuts there for the card list, and the card body
  // receives both.
  return {kDropUrlText, title.empty() ? url : url + "\t" + title};
}

// Stops at a NUL, after max bytes or at the end of the data, whichever comes first, so the block
// need not be terminated. Of 10 bytes, from 4 with max 100 reads at most 6.
std::string ZeroEnded(const QByteArray& bytes, std::size_t from, std::size_t max) {
  if (static_cast<std::size_t>(bytes.size()) <= from) return {};
  const char* start = bytes.constData() + from;
  return std::string(start, strnlen(start, std::min(max, static_cast<std::size_t>(bytes.size()) - from)));
}

// Drop relies on what DragEnter found: format_ is the format to read, and held_ says that there is
// one. Without a known format the effect is none and a drop fails.
class ExchangeDropTarget final : public DropTarget {
 public:
  ExchangeDropTarget(HWND window, DropRole role) : window_(window), role_(role) {}

  HRESULT DragEnter(const QMimeData* data, DWORD keys, DropPoint, DWORD* effect) override {
    format_ = data ? QueryDropFormat(*data) : QString();
    held_ = !format_.isEmpty();
    *effect = held_ ? EffectFor(keys) : DROPEFFECT_NONE;
    if (held_) {
      HWND top = GetAncestor(window_, GA_ROOTOWNER);
      BringWindowToTop(top);
      UpdateWindow(top);
    }
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, DropPoint, DWORD* effect) override {
    *effect = held_ ? EffectFor(keys) : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    held_ = false;
    return S_OK;
  }
  HRESULT Drop(const QMimeData* data, DWORD keys, DropPoint, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    if (!held_ || !data) return E_FAIL;
    const QString format = format_;
    // Clears held_, so another Drop without a new DragEnter is refused.
    DragLeave();
    // A link dragged out of the card text is not dropped back into it.
    if (IsCardDragOut() && role_ == DropRole::CardBody) return E_FAIL;
    const DroppedData dropped = ReadDroppedText(*data, format, DropFetchOptions());
    if (dropped.kind != kDropNothing && format != QLatin1String(kMimePlainText)) ActOnDrop(window_, role_, dropped);
    *effect = EffectFor(keys);
    return S_OK;
  }

 private:
  // Ctrl copies, anything else links. A move is not reported, so a source has no cause to delete
  // its data.
  static DWORD EffectFor(DWORD keys) { return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_LINK; }

  HWND window_;
  DropRole role_;
  QString format_;
  bool held_ = false;
};

class CardDropSource final : public DropSource {
 public:
  // Escape is tested first and cancels even if the button is released at the same moment.
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keys) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

// The order decides when a drag offers several formats: link formats come first, plain text last.
// A link from CreateDragDataObject is there as bookmark, Mozilla URL, URI list and plain text, and
// is read as a bookmark. An empty result means nothing usable.
QString QueryDropFormat(const QMimeData& data) {
  for (const char* type : {kMimeBookmark, kMimeMozUrl, kMimeUriList})
    if (data.hasFormat(QLatin1String(type))) return QLatin1String(type);
  for (const char* type : kVCardTypes)
    if (data.hasFormat(QLatin1String(type))) return QLatin1String(type);
  for (const char* type : kCalendarTypes)
    if (data.hasFormat(QLatin1String(type))) return QLatin1String(type);
  if (data.hasFormat(QLatin1String(kMimePlainText))) return QLatin1String(kMimePlainText);
  return {};
}

// Turns the chosen format into a kind and its text. The three link formats fetch the address
// before this returns; vCard and calendar data are passed on as they came. Data without an address
// gives an empty result.
DroppedData ReadDroppedText(const QMimeData& data, const QString& format, const FetchOptions& options) {
  const QByteArray bytes = data.data(format);
  if (format == QLatin1String(kMimeBookmark)) {
    // A block too short to hold its title is not a bookmark.
    if (static_cast<std::size_t>(bytes.size()) <= kBookmarkTitleOffset) return {};
    // The last byte before the title is left out, as it is kept for the NUL that ends the address.
    const std::string url = ZeroEnded(bytes, 0, kBookmarkTitleOffset - 1);
    if (url.empty()) return {};
    return ClassifyFetchedUrl(url, ZeroEnded(bytes, kBookmarkTitleOffset, kBookmarkBlockSize - kBookmarkTitleOffset),
                              options);
  }
  if (format == QLatin1String(kMimeMozUrl)) {
    // UTF-16: the URL, a line break and the title.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // value() gives an empty string for a missing second line, so an address without a title needs
    // no case of its own.
    const QStringList lines = text.split(u'\n');
    const std::string url = lines.value(0).trimmed().toStdString();
    if (url.empty()) return {};
    return ClassifyFetchedUrl(url, lines.value(1).trimmed().toStdString(), options);
  }
  if (format == QLatin1String(kMimeUriList)) {
    // Only the first address counts. Lines starting with # are comments in a URI list, and
    // trimming removes the CR that is left from CRLF.
    for (const QByteArray& line : bytes.split('\n')) {
      const QByteArray url = line.trimmed();
      if (url.isEmpty() || url.startsWith('#')) continue;
      return ClassifyFetchedUrl(url.toStdString(), {}, options);
    }
    return {};
  }
  for (const char* type : kVCardTypes)
    if (format == QLatin1String(type)) return {kDropVCardText, bytes.toStdString()};
  for (const char* type : kCalendarTypes)
    if (format == QLatin1String(type)) return {kDropVCalendarText, bytes.toStdString()};
  if (format == QLatin1String(kMimePlainText)) return {kDropNothing, bytes.toStdString()};
  return {};
}

// Returns 0 when nothing was taken. Links depend on the role: the card list makes a card of the
// address alone, the card body takes address and title, the calendar takes none. vCards are
// imported into the open card file whatever the role.
int ActOnDrop(HWND target, DropRole role, const DroppedData& dropped) {
  if (!IsWindow(target)) return 0;
  switch (dropped.kind) {
    case kDropUrlText: {
      if (role == DropRole::CardList) {
        return UrlIntoCardfile(card::OpenCardfile(), std::string_view(dropped.text).substr(0, dropped.text.find('\t')));
      }
      if (role != DropRole::CardBody) return 0;
      // Appended whole at the end of the card text, or not at all when the card cannot hold it.
      const int length = GetWindowTextLengthA(target);
      if (length < 0 || static_cast<std::size_t>(length) + dropped.text.size() > kMaxImportedCardText) {
        MessageBeep(0);
        return 0;
      }
      // An empty selection at the end makes EM_REPLACESEL insert there instead of overwriting what
      // the user had selected; TRUE lets the edit undo it.
      SendMessageA(target, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
      SendMessageA(target, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(dropped.text.c_str()));
      return 1;
    }
    case kDropVCardText:
    case kDropVCardUrl:
      // The card being edited is stored before the imported cards take the screen.
      if (!card::CommitCurrentCard()) return 0;
      return ImportVCardText(card::OpenCardfile(), dropped.text, true);
    case kDropVCalendarText:
    case kDropVCalendarUrl:
      // Calendar data dropped on cards needs the user's consent first; on the calendar itself it
      // is imported without a question and without a count.
      if (role != DropRole::Calendar)
        return ImportCalendarIntoCalendarAsked(target, dropped.text, ExchangeStringOr(kStrDroppedData, "What was dropped"));
      return ImportIntoCalendar(dropped.text, false);
    default: return 0;
  }
}

// The format comes from the string table and must hold exactly one %s, as a single argument is
// passed to it. Answering No returns 0 and leaves the calendar alone.
int ImportCalendarIntoCalendarAsked(HWND owner, std::string_view text, const std::string& what) {
  const std::string format =
      ExchangeStringOr(kMsgCalendarDataOnCards, "%s holds calendar entries, not cards. Import them into the calendar?");
  char question[600];
  // The name is cut to 300 bytes so that a long one leaves room for the question in the 600-byte
  // buffer; snprintf cuts whatever still does not fit.
  std::snprintf(question, sizeof question, format.c_str(), what.substr(0, 300).c_str());
  const std::string caption = ExchangeStringOr(kStrProgramName, "Halvern Desktop");
  if (MessageBoxA(GetAncestor(owner, GA_ROOTOWNER), question, caption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  return ImportIntoCalendar(text, true);
}

// Null when the window could not be registered; otherwise the target serves the window until
// RevokeDropTarget.
std::shared_ptr<DropTarget> RegisterDropTarget(HWND window, DropRole role) {
  auto target = std::make_shared<ExchangeDropTarget>(window, role);
  if (!SUCCEEDED(RegisterDragDrop(window, target))) return nullptr;
  return target;
}

void RevokeDropTarget(HWND window) { RevokeDragDrop(window); }

// Splits dragText at its first tab into link and title. When url is false, only the part before
// the tab is offered, as plain text, with the vCard beside it if there is one.
std::unique_ptr<QMimeData> CreateDragDataObject(std::string_view dragText, std::string_view vcard, bool url) {
  auto data = std::make_unique<QMimeData>();
  const std::size_t tab = dragText.find('\t');
  const std::string link(dragText.substr(0, tab));
  if (!url) {
    data->setData(QLatin1String(kMimePlainText), QByteArray(link.data(), static_cast<int>(link.size())));
    if (!vcard.empty()) data->setData(QLatin1String("text/vcard"), QByteArray(vcard.data(), static_cast<int>(vcard.size())));
    return data;
  }
  const std::string title = tab == std::string_view::npos ? std::string() : std::string(dragText.substr(tab + 1));
  data->setData(QLatin1String(kMimePlainText), QByteArray::fromStdString(link));
  data->setData(QLatin1String(kMimeUriList), QByteArray::fromStdString(link + "\r\n"));
  const QString moz = QString::fromStdString(link) + u'\n' + QString::fromStdString(title);
  // The size is in bytes, two for each UTF-16 unit, with no NUL at the end; ReadDroppedText halves
  // it again. QByteArray copies the data, so moz may go out of scope.
  data->setData(QLatin1String(kMimeMozUrl),
                QByteArray(reinterpret_cast<const char*>(moz.utf16()), static_cast<int>(moz.size() * 2)));
  // The block starts out all zero and both copies stop one byte short of their field, so address
  // and title end in a NUL even when cut. ReadDroppedText finds the title by the same fixed
  // offset.
  QByteArray block(static_cast<int>(kBookmarkBlockSize), '\0');
  std::memcpy(block.data(), link.data(), std::min(link.size(), kBookmarkTitleOffset - 1));
  std::memcpy(block.data() + kBookmarkTitleOffset, title.data(),
              std::min(title.size(), kBookmarkBlockSize - kBookmarkTitleOffset - 1));
  data->setData(QLatin1String(kMimeBookmark), block);
  return data;
}

int DragEntryOut(HWND owner, std::string_view dragText, std::string_view vcard, bool url) {
  (void)owner;
  std::unique_ptr<QMimeData> data = CreateDragDataObject(dragText, vcard, url);
  if (!data) return 0;
  CardDropSource source;
  DWORD effect = DROPEFFECT_NONE;
  // DoDragDrop returns only when the drag has ended, so the flag covers exactly its run, and the
  // source may live on the stack.
  g_cardDragOut = true;
  DoDragDrop(std::move(data), &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
  g_cardDragOut = false;
  // Says that a drag ran, not that something was dropped: a cancelled drag gives 1 too.
  return 1;
}

bool IsCardDragOut() { return g_cardDragOut; }

void SetDropFetchOptions(const FetchOptions& options) { DropFetchOptions() = options; }

}  // namespace exch
