// Local files as a browser reads them for a page and its streams.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct LocalFile {
    std::string path;  // full path
    std::string bytes;
    uint32_t lastModified = 0;  // seconds since 1970, UTC
};

// Reads a whole file; throws RunFailure(kExitBadPage) with the reason when it cannot.
LocalFile ReadLocalFile(const std::string& path);

// The full form of `path`, taken relative to `folder` when it is not absolute.
std::string ResolvePath(const std::string& folder, const std::string& path);

// The folder part of a full path (without the trailing backslash).
std::string FolderOf(const std::string& path);

// The "file:///" URL of a full path, as a browser names the stream of a local file.
std::string FileUrl(const std::string& fullPath);
