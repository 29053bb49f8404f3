// The priority a planner page prints for an item: the letter and the digit, or for digit 7 one
// character (the first of the priority names for A, B and C, else the letter).
#pragma once

#include <string>

namespace print::planner {

std::string PriorityText(char letter, char digit);

}  // namespace print::planner
