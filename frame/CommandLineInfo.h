// `halvern --help` and `halvern --version`: answered on standard output before anything starts
// (no resource library, no window, no contact with a running copy).
#pragma once

#include <optional>
#include <ostream>

namespace frame {

// The exit code when the arguments ask only for information (printed to `out`); nothing when
// the program should start as usual.
std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out);

}  // namespace frame
