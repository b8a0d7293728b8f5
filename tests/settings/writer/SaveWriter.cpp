// A writer of the settings file for tests that need real processes: with a clock of its own
// (libfaketime), in a pid namespace of its own, or stopped.
//   gyrelle_save_writer save FILE COUNT DELAY: COUNT saves of DELAY,8,0,1; says the first
//       failure on standard error; exits with the number that failed, at most 100.
//   gyrelle_save_writer hold FOLDER: makes a save's new file in FOLDER as a save under way
//       would, says its name on standard output, and waits to be ended.
#include "ports/SettingsFileSystem.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int save(const std::filesystem::path& file, int count, double delay) {
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const gyrelle::SaveResult saved = gyrelle::savers({delay, 8, 0, 1}, file);
        if (!saved.ok() && failures++ == 0) {
            std::cerr << saved.path.string() << ": " << saved.error.message() << std::endl;
        }
    }
    return std::min(failures, 100);
}

int hold(const std::filesystem::path& folder) {
    const std::string name = ".gyrelle-0-" + gyrelle::processTag() + ".tmp";
    std::ofstream(folder / name) << "401,8,0,1\r\n";
    std::cout << name << std::endl;
    for (;;) {
        pause();
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "save") {
        return save(args[1], std::stoi(args[2]), std::stod(args[3]));
    }
    if (args.size() == 2 && args[0] == "hold") {
        return hold(args[1]);
    }
    std::cerr << "usage: gyrelle_save_writer save FILE COUNT DELAY | hold FOLDER\n";
    return 127;
}
