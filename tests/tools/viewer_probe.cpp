// A results viewer for the agent's tests: writes its arguments, one "arg=" line each, and the
// size of the file its last argument names as "page-bytes=", into the file its first argument
// names (whole, once it is complete).
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    const std::string record = __argv[1];
    std::string text;
    for (int i = 1; i < __argc; ++i) text += std::string("arg=") + __argv[i] + "\n";
    std::ifstream page(__argv[__argc - 1], std::ios::binary | std::ios::ate);
    text += "page-bytes=" + std::to_string(page ? static_cast<long long>(page.tellg()) : -1) + "\n";
    std::ofstream(record + ".new", std::ios::binary) << text;
    return MoveFileExA((record + ".new").c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
