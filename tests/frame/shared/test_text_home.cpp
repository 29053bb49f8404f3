// The private home of this test program (see test_text_home.h).
#include "test_text_home.h"

TextTestHome g_textTestHome;
