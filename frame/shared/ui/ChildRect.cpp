/*
 * Reads the child's screen rectangle and maps both corners to the parent.
 */
#include "frame/shared/ui/ChildRect.h"

namespace frame {

RECT ChildRectIn(HWND parent, HWND child)
{
    RECT rc{};
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

}  // namespace frame
