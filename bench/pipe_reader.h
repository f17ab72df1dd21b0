// Reading a pipe as a program that frames its messages does: one ReadFile takes whatever the
// pipe holds into a buffer, and messages, their length prefixes and lines are taken from there,
// so that a small message costs one read, not one per part.
#pragma once

#include <windows.h>

#include <string>

class PipeReader {
public:
    explicit PipeReader(HANDLE from) : from_(from) {}

    // Exactly size bytes; false when the pipe ends or fails first.
    bool Read(void* into, DWORD size);
    // The bytes up to the next line end, without it; what there is when the pipe ends first.
    std::string ReadLine();

private:
    bool Fill();  // one ReadFile appended to the buffer

    HANDLE from_;
    std::string buffered_;
    std::size_t taken_ = 0;  // bytes of the buffer already handed out
};
