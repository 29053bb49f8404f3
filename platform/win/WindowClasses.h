// Class registry lookups shared by window creation and the class-word functions.
#pragma once

#include <memory>

#include "platform/win/WindowImpl.h"

namespace hv {

std::shared_ptr<WindowClass> FindClass(LPCSTR name);
ATOM RegisterWindowClass(const WNDCLASSEXA& wc);

}  // namespace hv
