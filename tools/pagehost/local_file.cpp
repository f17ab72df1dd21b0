/*
 * Turns paths into full paths, folders and file URLs, and reads whole files into memory. Each
 * failure to read becomes a RunFailure that carries the path and the system's own message, so
 * callers need no Win32 error codes. The file handle is owned, so it closes on the throwing paths
 * too.
 */
#include "tools/pagehost/local_file.h"

#include <vector>

#include "tools/pagehost/failure.h"
#include "framework/core/handles.h"
#include "tools/pagehost/report.h"

namespace {

std::string SystemMessage(DWORD error) {
    char text[512] = "";
    // System messages can hold inserts such as %1; no arguments are passed for them, so they must
    // be left unexpanded.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
    // Trailing line ends and full stops go, because the error number follows on the same line.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.' ||
                          text[length - 1] == ' '))
        text[--length] = '\0';
    return length ? Format("%s (error %lu)", text, error) : Format("error %lu", error);
}

uint32_t UnixSeconds(const FILETIME& time) {
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    const unsigned long long kEpoch = 116444736000000000ULL;  // 1970-01-01 in 100 ns ticks
    // FILETIME counts 100 ns ticks, so 25,000,000 ticks past the epoch give 2 seconds; times
    // before 1970 give 0.
    return ticks.QuadPart > kEpoch ? uint32_t((ticks.QuadPart - kEpoch) / 10000000ULL) : 0;
}

}  // namespace

LocalFile ReadLocalFile(const std::string& path) {
    auto fail = [&](DWORD error) {
        return RunFailure(kExitBadPage,
                          Format("cannot read \"%s\": %s", path.c_str(), SystemMessage(error).c_str()));
    };
    KernelHandle file(NullIfInvalid(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
    if (!file) throw fail(GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) throw fail(GetLastError());
    // The single ReadFile below takes a 32-bit length, so 4 GB and more is refused.
    if (info.nFileSizeHigh != 0) throw fail(ERROR_FILE_TOO_LARGE);
    LocalFile result{path, std::string(info.nFileSizeLow, '\0'), UnixSeconds(info.ftLastWriteTime)};
    DWORD read = 0;
    if (info.nFileSizeLow && !ReadFile(file.get(), &result.bytes[0], info.nFileSizeLow, &read, nullptr))
        throw fail(GetLastError());
    // For an empty file ReadFile is skipped and both counts are 0, which passes.
    if (read != info.nFileSizeLow) throw fail(ERROR_HANDLE_EOF);
    return result;
}

std::string ResolvePath(const std::string& folder, const std::string& path) {
    bool absolute =
        (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
    std::string joined = absolute ? path : folder + "\\" + path;
    // With no buffer the call answers the size needed, terminator included.
    DWORD length = GetFullPathNameA(joined.c_str(), 0, nullptr, nullptr);
    if (length == 0) return joined;
    std::vector<char> full(length);
    GetFullPathNameA(joined.c_str(), length, full.data(), nullptr);
    return full.data();
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    // "C:\a.html" gives "C:"; ResolvePath adds the backslash that makes it the root again.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string FileUrl(const std::string& fullPath) {
    std::string url = "file:///";
    for (char c : fullPath) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\')
            url += '/';
        else if (u <= 0x20 || u >= 0x7F || c == '%' || c == '#' || c == '?' || c == '"')
            url += Format("%%%02X", u);
        else
            url += c;
    }
    return url;
}
