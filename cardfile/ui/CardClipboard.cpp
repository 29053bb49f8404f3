/*
 * Moves plain text between the Qt clipboard and the program's code page. Reading converts the
 * text, cuts it to the size limit and pads it with zero bytes, and each failure shows a message
 * and gives nothing. Writing cuts the text first and converts it afterwards, so its limit counts
 * code page bytes.
 */
#include "cardfile/ui/CardClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <new>

#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/ui/CardMessageBoxes.h"
#include "platform/sys/CodePage.h"

namespace card {
namespace {

constexpr unsigned kMsgNoClipboardData = 433;
constexpr unsigned kMsgClipboardBusy = 1079;

// QGuiApplication::clipboard needs a GUI application, so without one the result is null.
QClipboard* Clipboard() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr; }

std::string ToCodePage(const QString& text) {
  std::string utf8 = text.toStdString();
  if (sys::ActiveCodePage() == CP_UTF8) return utf8;
  return sys::ConvertText(CP_UTF8, CP_ACP, utf8);
}

QString FromCodePage(std::string_view text) {
  if (sys::ActiveCodePage() == CP_UTF8) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return QString::fromStdString(sys::ConvertText(CP_ACP, CP_UTF8, text));
}

int Error(HWND owner, unsigned textId) { return ShowMessageById(owner, textId, 0, MB_OK | MB_ICONERROR); }

}  // namespace

std::optional<std::string> GetClipboardBlock(HWND owner, UINT format) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) {
    Error(owner, kMsgClipboardBusy);
    return std::nullopt;
  }
  const QMimeData* data = clipboard->mimeData();
  if (format != kClipboardText || !data || !data->hasText()) {
    Error(owner, kMsgNoClipboardData);
    return std::nullopt;
  }
  std::string text = ToCodePage(data->text());
  try {
    std::string block(FitCharacters(text, kMaxClipboardBytes), '\0');
    std::copy_n(text.data(), block.size(), block.begin());
    // A three-byte text gives a block of 14 bytes, so the block's size is not the text's length.
    block.append(kClipboardSpare, '\0');
    return block;
  } catch (const std::bad_alloc&) {
    Error(owner, kMsgOutOfMemory);
    return std::nullopt;
  }
}

void PutClipboardText(std::string_view text, std::size_t n) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return;
  // The text ends at the first NUL, even when n reaches further.
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  text = text.substr(0, FitCharacters(text, std::min(text.size(), n)));
  clipboard->setText(FromCodePage(text));
}

}  // namespace card
