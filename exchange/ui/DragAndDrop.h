// Links, vCards and calendars dropped on the card book and the calendar, and links dragged out of
// card text. Dropped data is read in one order of formats (bookmark or text/x-moz-url,
// text/uri-list, vCard, calendar, plain text) and acted on by kind: a link is appended to the
// card text or becomes a URL card, vCard and calendar data (given or behind a link, fetched once)
// are imported.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/net/FetchUrl.h"
#include "platform/win/Ole.h"

class QMimeData;

namespace exch {

// The formats of a drop, as MIME types. The bookmark block is a private type: 2049 bytes, the URL
// from offset 0 and its title from offset 1024.
inline constexpr char kMimeBookmark[] = "application/x-halvern-bookmark";
inline constexpr char kMimeMozUrl[] = "text/x-moz-url";
inline constexpr char kMimeUriList[] = "text/uri-list";
inline constexpr char kMimePlainText[] = "text/plain";
inline constexpr std::size_t kBookmarkBlockSize = 2049;
inline constexpr std::size_t kBookmarkTitleOffset = 1024;

// What a dropped data object holds.
enum DropDataKind : int {
  kDropNothing = 0,
  kDropUrlText = 1,       // a URL (a bookmark's: the URL, a TAB and the title)
  kDropVCardText = 2,
  kDropVCalendarText = 3,
  kDropVCardUrl = 4,      // a URL whose content is vCard data (fetched)
  kDropVCalendarUrl = 5,  // a URL whose content is calendar data (fetched)
};

// The window a target serves, which decides what a dropped link does.
enum class DropRole { CardBody, CardList, Calendar };

struct DroppedData {
  int kind = kDropNothing;
  std::string text;  // the URL text, or the vCard or calendar text (fetched for kinds 4 and 5)
};

// The first format of the drop order the data offers; empty for none.
QString QueryDropFormat(const QMimeData& data);

// Reads the drop in `format`; a link is fetched once to see whether it holds vCard or calendar
// data (a failed fetch leaves it a link).
DroppedData ReadDroppedText(const QMimeData& data, const QString& format, const FetchOptions& options = {});

// Does what the drop asks on the target window: 1 when it was taken. Calendar data dropped on the
// card book goes into the calendar only when the user says so.
int ActOnDrop(HWND target, DropRole role, const DroppedData& dropped);

// Calendar data met where cards were expected (`what` names it: a file's name, or the drop):
// imported into the calendar when the user agrees. 1 when imported.
int ImportCalendarIntoCalendarAsked(HWND owner, std::string_view text, const std::string& what);

// A target for the window, registered with the window system; null when it cannot be.
std::shared_ptr<DropTarget> RegisterDropTarget(HWND window, DropRole role);
void RevokeDropTarget(HWND window);

// The data of a drag out: with `url`, the URL of `dragText` (before its TAB) as plain text, URI
// list, text/x-moz-url and the bookmark block with the title after the TAB; else the plain text
// and `vcard` as text/vcard.
std::unique_ptr<QMimeData> CreateDragDataObject(std::string_view dragText, std::string_view vcard, bool url);

// Runs a drag out of the card area; 1 when a drag was started. While it runs, drops on the card
// text are refused (a link dragged out of a card is not dropped back into it).
int DragEntryOut(HWND owner, std::string_view dragText, std::string_view vcard, bool url);
bool IsCardDragOut();

// Fetch options of the drops (tests point them at their own server).
void SetDropFetchOptions(const FetchOptions& options);

}  // namespace exch
