// Hands the command line over to WinMain, as one text: the arguments joined by spaces. A request
// for the version or the usage is answered first, without starting anything.
#include <iostream>
#include <string>

#include "frame/CommandLineInfo.h"
#include "frame/WinMain.h"

int main(int argc, char** argv)
{
    if (const auto answered = frame::AnswerInformationRequest(argc, argv, std::cout)) return *answered;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.data(), 1);
}
