// The test local server's class and the named events through which it tells a test that it
// started and the test tells it to end; shared by the server program and its tests.
#pragma once
#include <windows.h>

namespace local_server_probe {

// {5E2B8C41-93A7-4F06-B1D8-2C6E0A9F7D35}
constexpr CLSID kClsid = {0x5e2b8c41, 0x93a7, 0x4f06, {0xb1, 0xd8, 0x2c, 0x6e, 0x0a, 0x9f, 0x7d, 0x35}};
constexpr wchar_t kProgramName[] = L"container_local_server_probe.exe";
// Manual-reset events: set by the server as soon as it runs, and by the test to end it.
constexpr wchar_t kStartedEvent[] = L"OrvantaContainerTests.LocalServer.Started";
constexpr wchar_t kStopEvent[] = L"OrvantaContainerTests.LocalServer.Stop";
// Without a word from its test, the server ends after this long.
constexpr DWORD kLifetimeMs = 20000;

}  // namespace local_server_probe
