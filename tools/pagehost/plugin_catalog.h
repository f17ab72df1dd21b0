// The plug-ins of a folder: every DLL whose version resource announces MIME types.
#pragma once

#include <string>
#include <vector>

struct PluginFile {
    std::string path;                    // full path of the DLL
    std::vector<std::string> mimeTypes;  // the "MIMEType" entries, as announced
};

// The plug-in DLLs of `folder`, by file name.  DLLs without a "MIMEType" string are not
// plug-ins and are left out.
std::vector<PluginFile> ScanPluginFolder(const std::string& folder);

// The "MIMEType" entries of one file's version resource, read through its translation
// table; empty when it announces none.
std::vector<std::string> ReadMimeTypes(const std::string& path);

// The first plug-in that announces `mimeType` (compared without regard to case); null when none.
const PluginFile* FindPluginForType(const std::vector<PluginFile>& plugins, const std::string& mimeType);
