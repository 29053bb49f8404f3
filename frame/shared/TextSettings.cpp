#include "frame/shared/TextSettings.h"

#include "frame/shared/TextParse.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"

namespace {

constexpr UINT kStopCharId = RID_STRING(1329);
constexpr UINT kStopCharsId = RID_STRING(1328);

HINSTANCE ResourceLibrary() { return GetModuleHandleA("uitext.dll"); }

// A stop-character string, or the built-in separator when the resource library cannot give it,
// so that card texts are never read as one endless field.
void LoadStopText(UINT id, LPSTR out, int size, LPCSTR fallback) {
  if (!out) return;
  if (LoadStringA(ResourceLibrary(), id, out, size) <= 0) CopyBytesDbcsSafe(out, fallback, size - 1);
}

}  // namespace

void ReadSettingOrDefault(UINT section, UINT key, LPSTR out, int size, LPCSTR defaultText) {
  if (!out || size <= 0) return;
  if (!IntlReadStringSetting(ResourceLibrary(), section, key, out, size))
    CopyBytesDbcsSafe(out, defaultText ? defaultText : "", size - 1);
}

void LoadStopChar(LPSTR out) { LoadStopText(kStopCharId, out, 2, "\t"); }

void LoadStopChars(LPSTR out) { LoadStopText(kStopCharsId, out, 3, "\r\n"); }

BOOL CopyFileOverwrite(LPCSTR source, LPCSTR destination) {
  if (!source || !destination) return FALSE;
  return sys::CopyFilePath(source, destination, true) ? TRUE : FALSE;
}
