#include "host_client.h"

#include "tests/fixtures/agent_driver.h"

namespace host_test {

std::string Framed(const std::string& message) {
    const auto length = static_cast<unsigned long>(message.size());
    std::string framed;
    for (int shift = 0; shift < 32; shift += 8) framed += char((length >> shift) & 0xFF);
    return framed + message;
}

HostClient::HostClient() {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE hostInput = nullptr, toHost = nullptr, fromHost = nullptr, hostOutput = nullptr;
    if (!CreatePipe(&hostInput, &toHost, &inheritable, 0)) return;
    KernelHandle hostInputOwned(hostInput);
    m_toHost.reset(toHost);
    if (!CreatePipe(&fromHost, &hostOutput, &inheritable, 0)) return;
    KernelHandle hostOutputOwned(hostOutput);
    m_fromHost.reset(fromHost);
    SetHandleInformation(toHost, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromHost, HANDLE_FLAG_INHERIT, 0);
    KernelHandle nul(
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = hostInput;
    startup.hStdOutput = hostOutput;
    startup.hStdError = nul.get();
    std::string command = "\"" + agent_driver::BinFolder() + "\\tarvik_host.exe\"";
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &started))
        return;
    CloseHandle(started.hThread);
    m_process.reset(started.hProcess);
}

HostClient::~HostClient() {
    m_toHost.reset();
    if (m_process && ExitCode() == STILL_ACTIVE) TerminateProcess(m_process.get(), 1);
}

void HostClient::SendBytes(const std::string& bytes) const {
    DWORD written = 0;
    WriteFile(m_toHost.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void HostClient::Send(const std::string& message) const { SendBytes(Framed(message)); }

namespace {

bool ReadExactly(HANDLE from, char* into, DWORD size) {
    while (size > 0) {
        DWORD read = 0;
        if (!ReadFile(from, into, size, &read, nullptr) || read == 0) return false;
        into += read;
        size -= read;
    }
    return true;
}

}  // namespace

std::string HostClient::Receive(bool* closed) const {
    if (closed) *closed = false;
    unsigned char prefix[4];
    if (!ReadExactly(m_fromHost.get(), reinterpret_cast<char*>(prefix), 4)) {
        if (closed) *closed = true;
        return {};
    }
    const DWORD length = prefix[0] | prefix[1] << 8 | prefix[2] << 16 | DWORD(prefix[3]) << 24;
    std::string body(length, '\0');
    if (!ReadExactly(m_fromHost.get(), body.data(), length)) {
        if (closed) *closed = true;
        return {};
    }
    return body;
}

std::string HostClient::Ask(const std::string& message) const {
    Send(message);
    return Receive();
}

std::string HostClient::CloseInputAndReadRest() {
    m_toHost.reset();
    std::string rest;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(m_fromHost.get(), chunk, sizeof chunk, &read, nullptr) && read > 0)
        rest.append(chunk, read);
    return rest;
}

DWORD HostClient::ExitCode(DWORD timeoutMs) const {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(m_process.get(), timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(m_process.get(), &code);
    return code;
}

}  // namespace host_test
