// The private home of this test program (see test_intl_home.h).
#include "test_intl_home.h"

IntlTestHome g_intlTestHome;
