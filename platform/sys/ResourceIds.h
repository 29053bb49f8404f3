// How code names a resource id: through one of these macros, with a decimal literal, e.g.
//   ShowMessageFromTable(RID_STRING(13627), nullptr, MB_ICONERROR);
//   DialogBoxParamA(resources, MAKEINTRESOURCEA(RID_DIALOG(1040)), owner, proc, param);
// A test scans the source tree for these uses and fails for every id missing from the packed
// library, so an id written this way is checked; a computed id (say, menu help at item id + 21000)
// is the concern of its own subsystem's tests.
#pragma once

#include "platform/sys/WinTypes.h"

namespace sys {

template <long long N>
struct ResourceIdLiteral {
  static_assert(N >= 0 && N <= 0xFFFF, "a resource id is a number from 0 to 65535");
  static constexpr UINT value = static_cast<UINT>(N);
};

}  // namespace sys

#define RID_STRING(n) (::sys::ResourceIdLiteral<(n)>::value)
#define RID_MENU(n) (::sys::ResourceIdLiteral<(n)>::value)
#define RID_ACCEL(n) (::sys::ResourceIdLiteral<(n)>::value)
#define RID_DIALOG(n) (::sys::ResourceIdLiteral<(n)>::value)
#define RID_BITMAP(n) (::sys::ResourceIdLiteral<(n)>::value)
#define RID_ICON(n) (::sys::ResourceIdLiteral<(n)>::value)
#define RID_CURSOR(n) (::sys::ResourceIdLiteral<(n)>::value)
#define RID_DATA(n) (::sys::ResourceIdLiteral<(n)>::value)
