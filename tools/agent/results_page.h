// The page that shows a search's hits: a Search control for the next query, then one
// Hyperlink control per hit, for the plug-in to host.
#pragma once

#include "tools/agent/control_classes.h"
#include "tools/agent/search_base.h"

#include <string>
#include <vector>

std::string ResultsPageHtml(const std::string& base, int area, const std::string& query,
                            const std::vector<SearchHit>& hits);

// Replaces the page at path in one step, so that a reader never sees half a page.
bool WriteResultsPage(const std::string& path, const std::string& html);
