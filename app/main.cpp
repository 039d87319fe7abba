// The game's executable.
#include <iostream>

#include "app/app_options.h"
#include "app/game_app.h"

// Exit codes: 2 for a bad command line, 0 for help, otherwise what run returns. The program name
// in argv[0] is skipped.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseAppOptions(args, error);
    if (!options) {
        std::cerr << "stackmart: " << error << "\n" << appUsage();
        return 2;
    }
    if (options->showHelp) {
        std::cout << appUsage();
        return 0;
    }
    GameApp app(std::move(*options));
    return app.run();
}
