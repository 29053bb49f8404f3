// The private home of this test program: settings and data go to a temporary folder.
#include "tests/platform/maker/IntlHomeSupport.h"

IntlTestHome g_textTestHome;
