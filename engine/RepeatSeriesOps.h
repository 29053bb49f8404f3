// The series operations behind the repeat dialog's Add, Change and Delete, on a RepeatStore:
// each checks the new or chosen series against the others, updates the patterns and has the
// occurrences written. All-or-nothing: a failure puts back every day written and the pattern.
#pragma once

#include "engine/RepeatPatterns.h"

// -13 empty subject, -7 when 480 patterns exist, -2 when the pattern file was refused, -16 for
// an equal series, the writer's error; else 1 with the new pattern last.
int AddSeriesToStore(void* window, RepeatStore& store, const store::RepeatRule& rule, RepeatSeriesEntry entry,
                     bool subjectEmpty);
// The pattern `index` gets the new rule (keeping its SeriesId) and text: -13, -14, -16, -15 for
// no date, or the writer's error with the old occurrences and pattern back.
int ChangeSeriesInStore(void* window, RepeatStore& store, int index, store::RepeatRule rule, RepeatSeriesEntry entry,
                        bool subjectEmpty);
