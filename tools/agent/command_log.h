// A record, for tests, of every command the agent handled, with the mailbox as it was when
// the command arrived. One line per entry: "launch <process id>" first thing in every process
// of the agent (also one that ends at once because another agent runs), "start <process id>"
// when the agent starts, then "<command identifier> <2,048 mailbox bytes in hexadecimal>".
#pragma once

#include <cstddef>
#include <string>

class CommandLog {
public:
    explicit CommandLog(std::string path) : m_path(std::move(path)) {}

    void Launched(unsigned long processId) const;
    void Started(unsigned long processId) const;
    void Command(unsigned identifier, const unsigned char* mailbox, std::size_t size) const;

private:
    void Append(const std::string& line) const;

    std::string m_path;
};
