// What pagehost did, one line per step on stdout, in UTF-8 for the terminal that reads it.
#pragma once

#include <string>

// Writes one line and flushes it, so that a reader sees each step as it happens.
void ReportLine(const std::string& line);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A text of the page or of a window, in the ANSI code page, as a quoted UTF-8 report token:
// quotes and control characters are escaped with a backslash.
std::string Quoted(const std::string& ansiText);
