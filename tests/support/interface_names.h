// Names of interface identifiers as the platform headers spell them ("IOleObject"), for call
// logs and failure messages; identifiers the table does not know appear as their {GUID} text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace support {

struct NamedInterface {
    const IID* iid;
    const char* name;
};

// The name of iid among own (a fixture's own interfaces) or the platform's, else its {GUID} text.
std::string InterfaceName(REFIID iid, const std::vector<NamedInterface>& own = {});

// "{5A1C7E00-3B2D-4C6F-9E81-0D4F2A6B7C00}"
std::wstring GuidText(REFGUID guid);

}  // namespace support
