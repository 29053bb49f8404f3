// Copying the formatted contents of one rich edit control into another by streaming the source
// out as rich text and the text into the target.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace panes_ui {

// The control's contents in the format (SF_RTF, SF_TEXT); false for no control or when the control
// reports a failure (the text is then empty).
bool StreamOutRichText(HWND control, UINT format, std::string& text);
// The control's answer to the stream-in; an empty text empties the control and answers 1.
LRESULT StreamInRichText(HWND control, const std::string& text, UINT format);
// 1 when copied, 0 when the source could not be streamed out (the target is then unchanged).
int CopyRichText(HWND target, HWND source);

}  // namespace panes_ui
