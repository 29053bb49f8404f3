// The open cardfile lends its field names and current card to the texts that take card fields
// ("Call {Name} back" in the calendar's stock texts).
#pragma once

namespace card {

void InstallCardFieldSource();

}  // namespace card
