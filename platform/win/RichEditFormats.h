// The rich edit control's CHARFORMAT and PARAFORMAT against Qt's text formats, with the
// properties the rich text codec keeps (protected text, automatic colour, character set,
// pitch and family, baseline offset), so that what a program sets is what the stream carries.
#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include "platform/win/RichEdit.h"

namespace hv {

// Merges the fields `cf.dwMask` names into `f`.
void MergeCharFormat(const CHARFORMATA& cf, QTextCharFormat& f);
// Every field of `cf` from `f`; the mask is CFM_ALL.
void FillCharFormat(const QTextCharFormat& f, CHARFORMATA& cf);
// The CFM_* fields on which two formats agree: a selection's format reports only those.
DWORD AgreeingCharFields(const QTextCharFormat& a, const QTextCharFormat& b);

// Merges the fields `pf.dwMask` names into `f`. Numbering is a list, which the control makes;
// `bullet` says what PFM_NUMBERING asks for (left alone when the mask has no PFM_NUMBERING).
void MergeParaFormat(const PARAFORMAT& pf, QTextBlockFormat& f, bool& bullet);
// Every field of `pf` from `f`; the mask is PFM_ALL.
void FillParaFormat(const QTextBlockFormat& f, bool bullet, PARAFORMAT& pf);

}  // namespace hv
