/*
 * Passes messages to the one installed handler; setting null silences them again.
 */
#include "frame/shared/TextMessages.h"

namespace {
TextMessageHandler g_handler = nullptr;
}

void SetTextMessageHandler(TextMessageHandler handler) { g_handler = handler; }

void ShowTextMessage(UINT messageId, UINT flags) {
  if (g_handler) g_handler(messageId, flags);
}
