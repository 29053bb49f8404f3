// Registration of the common control classes.
#include "platform/win/ControlImpl.h"

namespace hv {

void RegisterCommonControlClasses() {}

}  // namespace hv
