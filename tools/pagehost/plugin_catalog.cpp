/*
 * Finds the plug-ins of a folder and picks one for a MIME type. ScanPluginFolder lists the DLLs,
 * sorts them by name and keeps those for which ReadMimeTypes finds entries in the version
 * resource, which runs no code of the DLL. FindPluginForType searches that list in order, so the
 * first file name wins when two plug-ins announce the same type.
 */
#include "tools/pagehost/plugin_catalog.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "framework/core/handles.h"
#include "tools/pagehost/report.h"

namespace {

// Cuts the list at each bar, trims blanks and tabs and drops empty entries: "a/b | |c/d" gives
// "a/b" and "c/d".
std::vector<std::string> SplitEntries(const std::string& list) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t bar = list.find('|', start);
        std::string entry = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        size_t first = entry.find_first_not_of(" \t"), last = entry.find_last_not_of(" \t");
        if (first != std::string::npos) entries.push_back(entry.substr(first, last + 1 - first));
        if (bar == std::string::npos) return entries;
        start = bar + 1;
    }
}

}  // namespace

std::vector<std::string> ReadMimeTypes(const std::string& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    // A file without a version resource counts as announcing nothing, not as a failure.
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return {};

    // Matches one entry of the translation table in memory, so the byte count divided by its size
    // is the number of entries.
    struct Translation {
        WORD language, codePage;
    };
    Translation* translations = nullptr;
    UINT bytes = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &bytes))
        return {};
    for (UINT i = 0; i < bytes / sizeof(Translation); ++i) {
        // Language 0x0409 with code page 1252 (0x04E4) gives the key
        // \StringFileInfo\040904e4\MIMEType. The first translation with a value decides; later
        // ones are not read.
        std::string key = Format("\\StringFileInfo\\%04x%04x\\MIMEType", translations[i].language,
                                 translations[i].codePage);
        // Will point into `block`, so the text is copied into a string before the block goes away.
        char* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) && value &&
            length > 0)
            return SplitEntries(std::string(value, strnlen(value, length)));
    }
    return {};
}

std::vector<PluginFile> ScanPluginFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    FindHandle search(NullIfInvalid(FindFirstFileA((folder + "\\*.dll").c_str(), &found)));
    for (bool more = bool(search); more; more = FindNextFileA(search.get(), &found))
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    // The order in which the file system lists files is not fixed; sorting makes the choice
    // between plug-ins repeatable.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });

    std::vector<PluginFile> plugins;
    for (const std::string& name : names) {
        std::string path = folder + "\\" + name;
        std::vector<std::string> types = ReadMimeTypes(path);
        if (!types.empty()) plugins.push_back({path, std::move(types)});
    }
    return plugins;
}

// The answer points into `plugins` and is valid only while that vector lives unchanged.
const PluginFile* FindPluginForType(const std::vector<PluginFile>& plugins, const std::string& mimeType) {
    for (const PluginFile& plugin : plugins)
        for (const std::string& type : plugin.mimeTypes)
            if (lstrcmpiA(type.c_str(), mimeType.c_str()) == 0) return &plugin;
    return nullptr;
}
