/*
 * Copies formatted text between rich edit controls by streaming it out of one into a string and
 * from there into the other. The control calls a callback for each chunk, with the address of a
 * local stream object as cookie; this works because SendMessageA doesn't return until the
 * streaming is over.
 */
#include "panes/ui/RichTextCopy.h"

#include <algorithm>
#include <cstring>

#include "platform/win/RichEdit.h"

namespace panes_ui {
namespace {

constexpr std::size_t kFirstStore = 0x8000;
constexpr std::size_t kGrowthSlack = 5120;

struct OutStream {
  std::string bytes;
};

DWORD CALLBACK TakeChunk(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* taken) {
  auto* out = reinterpret_cast<OutStream*>(cookie);
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  // Grow by the chunk and some slack, as a buffer of the first store's size would.
  if (out->bytes.size() + n >= out->bytes.capacity()) out->bytes.reserve(out->bytes.capacity() + n + kGrowthSlack);
  out->bytes.append(reinterpret_cast<const char*>(buffer), n);
  *taken = count;
  // 0 lets the streaming go on; another value would stop it and appear in dwError.
  return 0;
}

struct InStream {
  const std::string* text;
  std::size_t at = 0;
};

DWORD CALLBACK GiveChunk(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* given) {
  auto* in = reinterpret_cast<InStream*>(cookie);
  // Gives at most what is left. Once all is given, n is 0, and that count tells the control the
  // text has ended.
  const std::size_t n = std::min<std::size_t>(count > 0 ? static_cast<std::size_t>(count) : 0, in->text->size() - in->at);
  std::memcpy(buffer, in->text->data() + in->at, n);
  in->at += n;
  *given = static_cast<LONG>(n);
  return 0;
}

}  // namespace

bool StreamOutRichText(HWND control, UINT format, std::string& text) {
  text.clear();
  if (!control) return false;
  OutStream out;
  out.bytes.reserve(kFirstStore);
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, TakeChunk};
  // No output at all counts as failure too, and `text` then stays empty.
  if (SendMessageA(control, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream)) == 0 || stream.dwError != 0)
    return false;
  text = std::move(out.bytes);
  return true;
}

LRESULT StreamInRichText(HWND control, const std::string& text, UINT format) {
  if (text.empty()) {
    SetWindowTextA(control, "");
    return 1;
  }
  InStream in{&text};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, GiveChunk};
  return SendMessageA(control, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

int CopyRichText(HWND target, HWND source) {
  std::string text;
  if (!StreamOutRichText(source, SF_RTF, text)) return 0;
  // The text ends at its first NUL, as a buffer read up to its terminator would.
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  // The result isn't checked: 1 means the source was read. If that failed, the target was left
  // untouched.
  StreamInRichText(target, text, SF_RTF);
  return 1;
}

}  // namespace panes_ui
