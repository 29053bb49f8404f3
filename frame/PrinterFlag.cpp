#include "frame/PrinterFlag.h"

#include <QPrinterInfo>

#include "frame/FrameState.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"

namespace frame {

bool ReadPrinterFlag()
{
    const std::string section = LoadText(RID_STRING(272), 32);
    const std::string key = LoadText(RID_STRING(273), 32);
    if (!section.empty() && !key.empty()) {
        char device[10] = {};
        if (GetProfileStringA(section.c_str(), key.c_str(), "", device, sizeof device) > 0 && device[0]) return true;
    }
    return !QPrinterInfo::defaultPrinterName().isEmpty();
}

}  // namespace frame
