// Costs of the window system's hot paths: sending, posting and dispatching messages, and GDI
// text and fills on a memory bitmap.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

namespace {

// Runs without a display.
const bool kOffscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

// Answers WM_USER with wp + 1, so a caller can tell from the result that the message reached this
// procedure. Everything else, including the creation messages, goes to the default handling.
LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) return static_cast<LRESULT>(wp + 1);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND BenchWindow() {
  // The static initializer runs once, so the class is registered a single time and the benchmarks
  // share one window, never destroyed here. hv::test::Init has to come before the window calls.
  static HWND h = [] {
    hv::test::Init();
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "HvBenchWindow";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "HvBenchWindow", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }();
  return h;
}

void BM_SendMessage(benchmark::State& state) {
  HWND h = BenchWindow();
  WPARAM i = 0;
  // Each result is the next wParam (0 gives 1, 1 gives 2), so every send depends on the one before
  // it.
  for (auto _ : state) benchmark::DoNotOptimize(i = static_cast<WPARAM>(SendMessageA(h, WM_USER, i, 0)));
}
BENCHMARK(BM_SendMessage);

void BM_PostAndDispatch(benchmark::State& state) {
  HWND h = BenchWindow();
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) PostMessageA(h, WM_USER, static_cast<WPARAM>(i), 0);
    MSG msg;
    // The whole batch is queued before the first peek, so Arg(100) measures a queue that is 100
    // deep. A null window takes messages for any window of this thread.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // Counts messages rather than iterations, which makes the rates for batches of 1 and 100
  // comparable.
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(100);

void BM_TextOutOnBitmap(benchmark::State& state) {
  // Called only for the initialization inside it; the drawing goes to the memory bitmap.
  BenchWindow();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 400, 100);
  SelectObject(dc, bmp);
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(dc, font);
  for (auto _ : state) TextOutA(dc, 5, 5, "Meeting with the planning group", 31);
  // The context goes first, because GDI objects must not be deleted while still selected into one.
  DeleteDC(dc);
  DeleteObject(bmp);
  DeleteObject(font);
}
BENCHMARK(BM_TextOutOnBitmap);

void BM_FillRectOnBitmap(benchmark::State& state) {
  BenchWindow();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 400, 100);
  SelectObject(dc, bmp);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  RECT rc{10, 10, 200, 30};
  for (auto _ : state) FillRect(dc, &rc, brush);
  DeleteDC(dc);
  DeleteObject(bmp);
  DeleteObject(brush);
}
BENCHMARK(BM_FillRectOnBitmap);

void BM_TextExtent(benchmark::State& state) {
  BenchWindow();
  HDC dc = GetDC(nullptr);
  SIZE size;
  for (auto _ : state) GetTextExtentPoint32A(dc, "Meeting with the planning group", 31, &size);
  ReleaseDC(nullptr, dc);
}
BENCHMARK(BM_TextExtent);

}  // namespace
