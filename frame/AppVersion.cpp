/*
 * Gives the version from a build definition and rewrites the compiler's date text as numbers.
 */
#include "frame/AppVersion.h"

#include <cstdio>
#include <cstring>

#ifndef HALVERN_VERSION
#error "HALVERN_VERSION comes from the CMake project's version"
#endif

namespace frame {

std::string AppVersion() { return HALVERN_VERSION; }

std::string AppBuildDate()
{
    // __DATE__ is "Mmm dd yyyy".
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;
    char month[4] = {date[0], date[1], date[2], '\0'};
    const char* at = std::strstr(kMonths, month);
    // The offset in the month list gives the number: "Mar" is found at 6, and 6 / 3 + 1 = 3.
    const int m = at ? static_cast<int>(at - kMonths) / 3 + 1 : 0;
    int day = 0, year = 0;
    // A day below 10 is padded with a space in __DATE__, which %d skips.
    std::sscanf(date + 4, "%d %d", &day, &year);
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, m, day);
    return out;
}

}  // namespace frame
