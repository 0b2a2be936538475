// Writes the program's Windows icon file from the design drawn in code:
//   cmake --build build --target varnolt_write_icon && build/varnolt_write_icon res/windows/varnolt.ico
// A test checks that the committed file is what this writes.

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/icon_file.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.ico\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> icon = varnolt::program_icon_file();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[1], icon.size());
    return 0;
}
