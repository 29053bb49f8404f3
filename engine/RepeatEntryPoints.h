// The slot engine's entries for the repeat engine: one occurrence of a schedule pattern added to
// or removed from the engine's days, and the pattern's exception items when it is removed.
#pragma once

#include <vector>

#include "engine/RepeatPatterns.h"

// State 2: the series text as one event on the day of `time`, its id word 0 the SeriesId, added
// to the engine's days (0 when the text is not an event). State 3: the occurrence of the series
// shown in the local day removed. Other states: the pattern number.
int PutRepeatOccurrence(RepeatStore& store, int index, TimeValue time);
// State 3: the exception items freed.
int FreeRepeatExceptions(RepeatStore& store, int index);
// State 3: the new starts of the moved occurrences, in item order, put ahead of the dates.
int MergeRepeatExceptionDates(const RepeatStore& store, int index, std::vector<TimeValue>& dates);
