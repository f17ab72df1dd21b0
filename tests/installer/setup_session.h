// The setup program and its uninstaller run as a user runs them, silently, from this test
// program in the installer tests' own prefix; and what the installation is to be found by.
#pragma once

#include "framework/core/handles.h"

#include <windows.h>

#include <string>

// The registry key that lists the installation among the machine's programs.
constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvantaSearchAgent";
constexpr char kAgentKey[] = "Software\\Orvanta\\Tarvik\\1.0";
constexpr char kPluginKey[] = "Software\\MozillaPlugins\\@orvanta.com/NPOVAX";

struct ProgramRun {
    DWORD exitCode = 0xDEADBEEF;
    std::string output;  // stdout and stderr
};

enum class Rights { asTheUser, withoutAdministrators };

// Runs the command line with no window, its output into a file, and waits up to 60 seconds.
// Without administrators, the program's token has the Administrators group for deny only, as a
// standard user's has.
ProgramRun RunProgram(const std::string& commandLine, Rights rights = Rights::asTheUser);

// The setup program of this build, as a path in the prefix.
std::string SetupProgram();

// "<setup> /S" and then the arguments.
ProgramRun InstallSilently(const std::string& arguments = "", Rights rights = Rights::asTheUser);

// "<folder>\uninstall.exe /S", which hands over to a copy of itself in the temporary folder;
// waits until that copy has ended too.
ProgramRun UninstallSilently(const std::string& installFolder, Rights rights = Rights::asTheUser);

struct StartedAgent {
    KernelHandle process;  // empty when the agent did not start or showed no window
    std::string failure;
};

// Starts the agent as a control does, from the command in its "ENGINE" value, and waits up to
// 10 seconds for its window.
StartedAgent StartAgentFromEngine();

// A string value, or "<missing>" when the key or value is not there; in the registry view given
// (KEY_WOW64_32KEY, KEY_WOW64_64KEY) or the program's own.
std::string RegistryString(HKEY root, const std::string& key, const std::string& name, REGSAM view = 0);

// The folder the installation names in its uninstall key.
std::string InstalledFolder();

// A shell folder of the machine (CSIDL_PROGRAM_FILES, CSIDL_COMMON_PROGRAMS...).
std::string ShellFolder(int csidl);

// The folder of this test program, where the build's programs are.
std::string BinFolder();

bool FileExists(const std::string& path);
std::string FileBytes(const std::string& path);
