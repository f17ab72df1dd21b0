#include "setup_session.h"

#include "tests/fixtures/agent_driver.h"
#include "waits.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <fstream>
#include <sstream>

namespace {

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       disposition, 0, nullptr);
}

std::string TempFileName() {
    char folder[MAX_PATH], file[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "ins", 0, file);
    return file;
}

bool ProcessRunning(const char* exeName) {
    KernelHandle snapshot(NullIfInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    if (!snapshot || !Process32First(snapshot.get(), &entry)) return false;
    do
        if (lstrcmpiA(entry.szExeFile, exeName) == 0) return true;
    while (Process32Next(snapshot.get(), &entry));
    return false;
}

constexpr DWORD kRunLimitMs = 60000;

KernelHandle TokenWithoutAdministrators() {
    KernelHandle own, restricted;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, own.put()) ||
        !AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &administrators))
        return restricted;
    SID_AND_ATTRIBUTES disabled = {administrators, 0};
    CreateRestrictedToken(own.get(), 0, 1, &disabled, 0, nullptr, 0, nullptr, restricted.put());
    FreeSid(administrators);
    return restricted;
}

}  // namespace

ProgramRun RunProgram(const std::string& commandLine, Rights rights) {
    const std::string outFile = TempFileName();
    KernelHandle input(NullIfInvalid(InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING)));
    KernelHandle output(NullIfInvalid(InheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS)));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = output.get();
    std::string command = commandLine;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    KernelHandle token;
    if (rights == Rights::withoutAdministrators) token = TokenWithoutAdministrators();
    BOOL started =
        rights == Rights::withoutAdministrators
            ? token && CreateProcessAsUserA(token.get(), nullptr, &command[0], nullptr, nullptr, TRUE,
                                            CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)
            : CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &process);
    if (started) {
        KernelHandle processHandle(process.hProcess), thread(process.hThread);
        if (WaitForSingleObject(processHandle.get(), kRunLimitMs) != WAIT_OBJECT_0) {
            TerminateProcess(processHandle.get(), ERROR_TIMEOUT);
            WaitForSingleObject(processHandle.get(), INFINITE);
        }
        GetExitCodeProcess(processHandle.get(), &run.exitCode);
    } else {
        run.output = "CreateProcess error " + std::to_string(GetLastError()) + ": " + commandLine;
    }
    output.reset();
    run.output += FileBytes(outFile);
    DeleteFileA(outFile.c_str());
    return run;
}

std::string SetupProgram() { return SETUP_PROGRAM_PATH; }

ProgramRun InstallSilently(const std::string& arguments, Rights rights) {
    return RunProgram("\"" + SetupProgram() + "\" /S" + (arguments.empty() ? "" : " " + arguments), rights);
}

ProgramRun UninstallSilently(const std::string& installFolder, Rights rights) {
    ProgramRun run = RunProgram("\"" + installFolder + "\\uninstall.exe\" /S", rights);
    // The uninstaller names its copy so; the copy runs on after the first one has ended.
    support::WaitUntil([] { return !ProcessRunning("Un.exe"); }, kRunLimitMs);
    return run;
}

StartedAgent StartAgentFromEngine() {
    std::string command = RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "ENGINE");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    StartedAgent agent;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        agent.failure = "CreateProcess error " + std::to_string(GetLastError()) + ": " + command;
        return agent;
    }
    KernelHandle started(process.hProcess), thread(process.hThread);
    if (!support::WaitUntil([] { return !agent_driver::AgentWindows().empty(); }, 10000))
        agent.failure = "no agent window: " + command;
    else
        agent.process = std::move(started);
    return agent;
}

std::string RegistryString(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
    char value[2048] = "";
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    RegistryKey opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS ||
        RegQueryValueExA(opened.get(), name.empty() ? nullptr : name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return "<missing>";
    return value;
}

std::string InstalledFolder() { return RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"); }

std::string ShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::string BinFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full = path;
    return full.substr(0, full.find_last_of('\\'));
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
