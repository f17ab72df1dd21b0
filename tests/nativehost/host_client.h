// tarvik_host.exe started as a browser starts it: its standard input and output are pipes of
// this process, which writes framed requests and reads framed answers.
#pragma once

#include "framework/core/handles.h"

#include <windows.h>

#include <string>

namespace host_test {

class HostClient {
public:
    HostClient();
    ~HostClient();
    HostClient(const HostClient&) = delete;
    HostClient& operator=(const HostClient&) = delete;

    explicit operator bool() const { return static_cast<bool>(m_process); }
    // Bytes as they are, or one message with its 32-bit little-endian length.
    void SendBytes(const std::string& bytes) const;
    void Send(const std::string& message) const;
    // The next answer's body; empty with closed set when the host's output ended first.
    std::string Receive(bool* closed = nullptr) const;
    // Sends and answers the reply.
    std::string Ask(const std::string& message) const;
    // Closes the host's input as a browser does, then reads the output to its end.
    std::string CloseInputAndReadRest();
    // The host's exit code once it has ended (bounded wait: STILL_ACTIVE when it did not).
    DWORD ExitCode(DWORD timeoutMs = 10000) const;

private:
    KernelHandle m_process;
    KernelHandle m_toHost;
    KernelHandle m_fromHost;
};

// One framed message: the 32-bit little-endian length, then the bytes.
std::string Framed(const std::string& message);

}  // namespace host_test
