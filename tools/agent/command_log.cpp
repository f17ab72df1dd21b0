#include "tools/agent/command_log.h"

#include <cstdio>

void CommandLog::Launched(unsigned long processId) const { Append("launch " + std::to_string(processId)); }

void CommandLog::Started(unsigned long processId) const { Append("start " + std::to_string(processId)); }

void CommandLog::Command(unsigned identifier, const unsigned char* mailbox, std::size_t size) const {
    static const char digits[] = "0123456789abcdef";
    std::string line = std::to_string(identifier) + " ";
    for (std::size_t i = 0; i < size; ++i) {
        line += digits[mailbox[i] >> 4];
        line += digits[mailbox[i] & 15];
    }
    Append(line);
}

// Opened and closed per entry, so that a reader sees each entry complete as soon as it is
// written.
void CommandLog::Append(const std::string& line) const {
    if (m_path.empty()) return;
    if (FILE* file = std::fopen(m_path.c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}
