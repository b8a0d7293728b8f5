// The render tool's program: its run, and a last line should anything throw.
#include "render/Render.h"

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    try {
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        return gyrelle::render::runRender(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "gyrelle-render: " << e.what() << '\n';
        return 1;
    }
}
