// Which pages' requests the host carries to the agent: local pages (origin "file://") always,
// any other origin only when an administrator lists it in the agent key's "AllowedOrigins"
// (REG_MULTI_SZ, one origin such as "https://intranet.example.com" per string; a REG_SZ holds
// one). The list is read for every request, so a change takes effect at once.
#pragma once

#include <string>

constexpr char kAllowedOriginsValue[] = "AllowedOrigins";
constexpr char kLocalPagesOrigin[] = "file://";

bool IsOriginAllowed(const std::string& origin);
