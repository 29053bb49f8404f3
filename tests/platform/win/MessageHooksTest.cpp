/*
 * Checks the chain of WH_GETMESSAGE hooks: which hooks run when a message is taken from the queue,
 * in what order, and when the chain ends. The hook procedures note their calls in global vectors
 * and pass the message on with CallNextHookEx, and the tests read the vectors after a peek or get.
 * The hook handles are global because the procedures need them, so they must be set before a
 * message is taken. Each test unhooks what it installed, or its hooks would run in later tests.
 */
#include "platform/win/MessageHooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/TestSupport.h"

namespace {

// Not cleared during the test, so the sizes checked at its end count both messages.
std::vector<UINT> g_first, g_second;
HHOOK g_firstHook = nullptr, g_secondHook = nullptr;

LRESULT FirstHook(int code, WPARAM wp, LPARAM lp) {
  // For this kind of hook lParam points to the MSG being taken.
  g_first.push_back(reinterpret_cast<const MSG*>(lp)->message);
  return CallNextHookEx(g_firstHook, code, wp, lp);
}
LRESULT SecondHook(int code, WPARAM wp, LPARAM lp) {
  g_second.push_back(reinterpret_cast<const MSG*>(lp)->message);
  return CallNextHookEx(g_secondHook, code, wp, lp);
}

TEST(WinMessageHooks, GetMessageHooksSeeEachTakenMessageNewestFirstAndOnlyWhenRemoved) {
  hv::test::Init();
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE + 1, FirstHook, nullptr, 0), nullptr) << "only message hooks";
  g_firstHook = SetWindowsHookExA(WH_GETMESSAGE, FirstHook, nullptr, 0);
  g_secondHook = SetWindowsHookExA(WH_GETMESSAGE, SecondHook, nullptr, 0);
  ASSERT_NE(g_firstHook, nullptr);
  ASSERT_NE(g_secondHook, nullptr);
  const UINT kMessage = WM_APP + 77;
  PostMessageA(nullptr, kMessage, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, kMessage, kMessage, PM_NOREMOVE));
  EXPECT_TRUE(g_second.empty()) << "a peek that leaves the message runs no hook";
  // The filter on kMessage keeps other messages from being taken and noted by the hooks.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, kMessage, kMessage, PM_REMOVE));
  EXPECT_EQ(g_second, std::vector<UINT>{kMessage});
  EXPECT_EQ(g_first, std::vector<UINT>{kMessage}) << "passed on down the chain";
  EXPECT_TRUE(UnhookWindowsHookEx(g_secondHook));
  EXPECT_FALSE(UnhookWindowsHookEx(g_secondHook));
  PostMessageA(nullptr, kMessage, 1, 0);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, kMessage, kMessage));
  EXPECT_EQ(g_first.size(), 2u);
  EXPECT_EQ(g_second.size(), 1u) << "an unhooked hook sees nothing more";
  EXPECT_TRUE(UnhookWindowsHookEx(g_firstHook));
}

}  // namespace

namespace {

std::vector<char> g_calls;
HHOOK g_newest = nullptr;

// Both pass the message on naming the newest hook, as a procedure left installed by a window
// that is gone names the hook its successor made.
LRESULT OlderHook(int code, WPARAM wp, LPARAM lp) {
  g_calls.push_back('o');
  return CallNextHookEx(g_newest, code, wp, lp);
}
LRESULT NewerHook(int code, WPARAM wp, LPARAM lp) {
  g_calls.push_back('n');
  return CallNextHookEx(g_newest, code, wp, lp);
}

TEST(WinMessageHooks, TheChainGoesOnAfterTheRunningHookWhateverHandleItNames) {
  hv::test::Init();
  hv::test::PumpUntilIdle();
  HHOOK older = SetWindowsHookExA(WH_GETMESSAGE, OlderHook, nullptr, 0);
  g_newest = SetWindowsHookExA(WH_GETMESSAGE, NewerHook, nullptr, 0);
  const UINT kMessage = WM_APP + 78;
  PostMessageA(nullptr, kMessage, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, kMessage, kMessage, PM_REMOVE));
  // NewerHook names itself and OlderHook names the newer one. If the next hook were looked up from
  // the named handle, OlderHook would be called again and again; going on from the running hook
  // gives n, o and then the end.
  EXPECT_EQ(g_calls, (std::vector<char>{'n', 'o'})) << "each hook once, newest first, and the chain ends";
  EXPECT_TRUE(UnhookWindowsHookEx(g_newest));
  EXPECT_TRUE(UnhookWindowsHookEx(older));
}

}  // namespace
