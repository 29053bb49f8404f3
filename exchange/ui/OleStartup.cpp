#include "exchange/ui/OleStartup.h"

#include "exchange/ShellFileType.h"
#include "platform/win/Ole.h"

namespace exch {
namespace {
bool g_started = false;
}  // namespace

int InitOle(const std::string& installDir) {
  // Only a first start is ours to end: a start that found drag and drop running ends nothing.
  const HRESULT hr = OleInitialize(nullptr);
  if (hr == S_FALSE) OleUninitialize();
  g_started = hr == S_OK;
  RegisterShellFileType(installDir);
  return g_started ? 1 : 0;
}

void ShutdownOle() {
  if (!g_started) return;
  OleUninitialize();
  g_started = false;
}

bool IsOleStarted() { return g_started; }

}  // namespace exch
