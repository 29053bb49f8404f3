/*
 * Scans the arguments for a help or version request, prints the answer to the given stream and
 * returns exit code 0, or returns nothing so that the start goes on.
 */
#include "frame/CommandLineInfo.h"

#include <string_view>

#include "frame/AppVersion.h"

namespace frame {

std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out)
{
    for (int i = 1; i < argc; ++i) {
        // A null entry counts as an empty argument. The first request found wins, wherever it
        // stands: a card file name followed by --help still prints the help.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--version" || arg == "-v") {
            out << "Halvern Desktop " << AppVersion() << " (built " << AppBuildDate() << ")\n";
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            out << "Usage: halvern [CARDFILE]\n"
                   "Halvern Desktop: your calendar, cards, notes and world clock in one window.\n"
                   "\n"
                   "  CARDFILE       open this card file in the Cards view\n"
                   "  -h, --help     show this help and exit\n"
                   "  -v, --version  show the version and exit\n"
                   "\n"
                   "Only one copy runs at a time: starting it again brings the running copy forward.\n";
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace frame
