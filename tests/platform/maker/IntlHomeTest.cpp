// The private home of this test program (see IntlHomeSupport.h).
#include "IntlHomeSupport.h"

IntlTestHome g_intlTestHome;
