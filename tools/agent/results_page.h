// The page that shows a search's hits: a Search control for the next query, then one
// Hyperlink control per hit, for the plug-in to host.
#pragma once

#include "tools/agent/search_base.h"

#include <string>
#include <vector>

constexpr char kHyperlinkClassId[] = "2E46102A-386D-11D2-AA32-00409580A05E";
constexpr char kSearchClassId[] = "2E46102E-386D-11D2-AA32-00409580A05E";

std::string ResultsPageHtml(const std::string& base, int area, const std::string& query,
                            const std::vector<SearchHit>& hits);

// Replaces the page at path in one step, so that a reader never sees half a page.
bool WriteResultsPage(const std::string& path, const std::string& html);
