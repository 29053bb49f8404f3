// Answers --help and --version on the terminal (before any window or contact with a running
// copy); hands any other command line over to WinMain, as one text: the arguments joined by spaces.
#include "frame/WinMain.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kVersionText[] = "Halvern Desktop 1.0\n";
constexpr char kHelpText[] =
    "Usage: halvern [CARDFILE]\n"
    "Starts Halvern Desktop; a card file named on the command line opens in the card view.\n"
    "A second start brings the running copy's window to the front.\n\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(kVersionText, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelpText, stdout);
            return 0;
        }
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.data(), 1);
}
