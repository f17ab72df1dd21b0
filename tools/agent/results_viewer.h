// The program that shows each results page to the user: the agent's registry value
// "ResultsViewer" holds a command line, which the agent runs with the page's path added after
// each search has written the page (for the demo, pagehost, which hands the page to its open
// window).
#pragma once

#include <string>

constexpr char kResultsViewerValue[] = "ResultsViewer";

// Runs the viewer with the page's quoted path as its last argument, without a shell and
// without waiting for it; nothing when no viewer is set or it cannot be started.
void ShowResultsPage(const std::string& page);
