// Speed of the card book's windows over a cardfile of 30,000 cards, offscreen: opening the
// cardfile and painting its list, a character typed into the look-up box until the card it
// finds is painted, and a character typed into a 4,000-byte card until it is painted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/cardfile/CardBenchFiles.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

using namespace card;

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

struct BenchBook {
  HWND host = nullptr;
  HWND book = nullptr;
  BenchBook() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Files();  // the cardfile first: it sets the temporary home
    hv::test::Init();
    hv::test::EnableTestMode();
    Services().askQuestion = [](unsigned, const std::string&) { return kAnswerNo; };
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "HvCardBookBenchHost";
    RegisterClassA(&wc);
    host = CreateWindowExA(0, wc.lpszClassName, "Cards", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700, nullptr, nullptr,
                           nullptr, nullptr);
    book = CreateCardBook(host, nullptr);
    RECT rc;
    GetClientRect(host, &rc);
    MoveWindow(book, 0, 0, rc.right, rc.bottom, TRUE);
    ShowWindow(book, SW_SHOW);
    ShowWindow(host, SW_SHOW);
    Open();
  }
  void Open() {
    OpenCardfileState& st = OpenCardfile();
    st = OpenCardfileState{};
    InitCardFileState(st);
    if (!CardFileOpen(st, Files().path, false)) std::abort();
    RefreshCardBook();
    PaintAll();
  }
  void PaintAll() {
    UpdateWindow(book);
    for (HWND w : {CardBookIndexList(), CardBookSlider(), CardBookArea(), CardBookBodyEdit()})
      if (w) UpdateWindow(w);
  }
};

BenchBook& Book() {
  static BenchBook book;
  return book;
}

void BM_OpenAndPaintCardList30000(benchmark::State& s) {
  BenchBook& b = Book();
  for (auto _ : s) b.Open();
}
BENCHMARK(BM_OpenAndPaintCardList30000)->Unit(benchmark::kMillisecond);

// One typed character of a name: the card it names becomes current and is painted.
void BM_JumpByQuickIndex30000(benchmark::State& s) {
  BenchBook& b = Book();
  HWND edit = CardBookLookupEdit();
  const char* names[] = {"sm", "we", "ga", "ro", "no", "cl"};
  int round = 0;
  for (auto _ : s) {
    s.PauseTiming();
    const char* name = names[round++ % 6];
    SetWindowTextA(edit, std::string(1, name[0]).c_str());
    SendMessageA(edit, EM_SETSEL, 1, 1);
    s.ResumeTiming();
    SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(name[1]), 0);
    b.PaintAll();
  }
}
BENCHMARK(BM_JumpByQuickIndex30000)->Unit(benchmark::kMicrosecond);

// One character typed into the middle of a 4,000-byte card and the card painted again.
void BM_TypeCharInto4000ByteCard(benchmark::State& s) {
  BenchBook& b = Book();
  HWND body = CardBookBodyEdit();
  std::string text;
  for (int i = 0; text.size() < 4000; ++i) text += "line " + std::to_string(i) + " of the card's free text\r\n";
  SetWindowTextA(body, text.c_str());
  b.PaintAll();
  int round = 0;
  for (auto _ : s) {
    const int at = 1000 + (round++ % 2000);
    SendMessageA(body, EM_SETSEL, at, at);
    SendMessageA(body, WM_CHAR, 'x', 0);
    UpdateWindow(body);
    s.PauseTiming();
    SendMessageA(body, EM_SETSEL, at, at + 1);
    SendMessageA(body, WM_CLEAR, 0, 0);
    s.ResumeTiming();
  }
  SendMessageA(body, EM_SETMODIFY, FALSE, 0);
}
BENCHMARK(BM_TypeCharInto4000ByteCard)->Unit(benchmark::kMicrosecond);

}  // namespace
