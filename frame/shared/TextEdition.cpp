/*
 * Holds one process-wide flag, FALSE until set and stored as TRUE or FALSE.
 */
#include "frame/shared/TextEdition.h"

namespace {
BOOL g_japaneseEdition = FALSE;
}

void SetJapaneseEdition(BOOL japanese) { g_japaneseEdition = japanese ? TRUE : FALSE; }

BOOL IsJapaneseEdition() { return g_japaneseEdition; }
