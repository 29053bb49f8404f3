// The data-folder upgrade is not built yet: no older pattern file is converted, so such a file is
// refused as unreadable and stays exactly as it is.
#include "store/UpgradeServices.h"

namespace store {

int ConvertOlderPatternFile(const std::string& /*path*/) { return 0; }

}  // namespace store
