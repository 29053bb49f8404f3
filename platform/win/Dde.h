// Window-message DDE inside the process: the option, data and poke blocks of the protocol,
// packing two handle-sized values into one message parameter, and the initiate sent to every
// top-level window.
#pragma once

#include "platform/sys/Atoms.h"
#include "platform/sys/Memory.h"
#include "platform/win/WinUser.h"

inline constexpr WORD CF_TEXT_FORMAT = 1;

// The first word of each block, bit by bit as the protocol lays it out.
struct DDEACK {
  unsigned short bAppReturnCode : 8, reserved : 6, fBusy : 1, fAck : 1;
};
struct DDEADVISE {
  unsigned short reserved : 14, fDeferUpd : 1, fAckReq : 1;
  short cfFormat;
};
struct DDEDATA {
  unsigned short unused : 12, fResponse : 1, fRelease : 1, reserved : 1, fAckReq : 1;
  short cfFormat;
  BYTE Value[1];
};
struct DDEPOKE {
  unsigned short unused : 13, fRelease : 1, fReserved : 2;
  short cfFormat;
  BYTE Value[1];
};
inline constexpr SIZE_T kDdeBlockHead = 4;  // flag word and format before the value

// Packs the two values of WM_DDE_ACK, WM_DDE_ADVISE, WM_DDE_DATA and WM_DDE_POKE into a
// parameter that UnpackDDElParam reads back and FreeDDElParam releases; the other messages
// carry MAKELPARAM(lo, hi) as they are.
LPARAM PackDDElParam(UINT msg, UINT_PTR lo, UINT_PTR hi);
BOOL UnpackDDElParam(UINT msg, LPARAM lParam, UINT_PTR* lo, UINT_PTR* hi);
BOOL FreeDDElParam(UINT msg, LPARAM lParam);
// Packed parameters still held (for tests: none may leak).
int PendingDDElParams();

// Sends WM_DDE_INITIATE from the client window to each top-level window (the application and
// topic atoms in the low and high word); returns how many windows were asked.
int SendDdeInitiate(HWND client, ATOM application, ATOM topic);
