// The setup program on 64-bit Windows (a WoW64 prefix of its own): the 64-bit plug-in and module
// beside the 32-bit ones, each registered and announced under MozillaPlugins in its own view of
// the registry, and the uninstaller taking both builds out of both views.
#include "machine_state.h"
#include "setup_session.h"

#include "case_name.h"
#include "tools/agent/control_classes.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

namespace {

constexpr char kTypeLibraryVersionKey[] =
    "Software\\Classes\\TypeLib\\{2E461027-386D-11D2-AA32-00409580A05E}\\1.0\\409\\";

std::string ClassServerKey(const char* classId) {
    return std::string("Software\\Classes\\CLSID\\{") + classId + "}\\InprocServer32";
}

// The machine a PE file is built for, from its file header.
WORD MachineOf(const std::string& bytes) {
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return 0;
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    if (bytes.size() < size_t(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32)) return 0;
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew)->FileHeader.Machine;
}

struct Build {
    const char* name;
    REGSAM view;
    const char* module;  // under the installation folder
    const char* plugin;
    const char* builtIn;  // the build's bin folder
    WORD machine;
    const char* platform;  // of the type library
};

class Wow64Installation : public testing::TestWithParam<Build> {
protected:
    static void SetUpTestSuite() {
        ProgramRun run = InstallSilently();
        ASSERT_EQ(run.exitCode, 0u) << run.output;
        folder_ = InstalledFolder();
    }
    static void TearDownTestSuite() {
        ProgramRun run = UninstallSilently(folder_);
        EXPECT_EQ(run.exitCode, 0u) << run.output;
    }
    static std::string folder_;
};
std::string Wow64Installation::folder_;

TEST_P(Wow64Installation, InstallsEachBuildAndRegistersAndAnnouncesItInItsOwnView) {
    const Build& b = GetParam();
    const std::string module = folder_ + "\\" + b.module, plugin = folder_ + "\\" + b.plugin;
    const std::string builtIn = b.builtIn[0] ? b.builtIn : BinFolder();
    EXPECT_TRUE(FileBytes(module) == FileBytes(builtIn + "\\TRESSEL.OCX")) << module;
    EXPECT_TRUE(FileBytes(plugin) == FileBytes(builtIn + "\\NPOVAX.dll")) << plugin;
    EXPECT_EQ(MachineOf(FileBytes(module)), b.machine) << module;
    EXPECT_EQ(MachineOf(FileBytes(plugin)), b.machine) << plugin;

    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kPluginKey, "Path", b.view), plugin);
    EXPECT_EQ(
        RegistryString(HKEY_LOCAL_MACHINE, std::string(kPluginKey) + "\\MimeTypes\\application/x-oleobject",
                       "Suffixes", b.view),
        RegistryString(HKEY_LOCAL_MACHINE, std::string(kPluginKey) + "\\MimeTypes\\application/x-oleobject",
                       "Suffixes", KEY_WOW64_32KEY));
    for (const char* classId : {kSearchClassId, kHyperlinkClassId})
        EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, ClassServerKey(classId), "", b.view), module) << classId;
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, std::string(kTypeLibraryVersionKey) + b.platform, "",
                             KEY_WOW64_64KEY),
              module);
}

INSTANTIATE_TEST_SUITE_P(Builds, Wow64Installation,
                         testing::Values(Build{"Win32", KEY_WOW64_32KEY, "TRESSEL.OCX", "plugins\\NPOVAX.dll",
                                               "", IMAGE_FILE_MACHINE_I386, "win32"},
                                         Build{"Win64", KEY_WOW64_64KEY, "x64\\TRESSEL.OCX",
                                               "x64\\plugins\\NPOVAX.dll", BIN64_FOLDER,
                                               IMAGE_FILE_MACHINE_AMD64, "win64"}),
                         support::CaseName());

// Lines joined for a failure message.
std::string Listed(const MachineState& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// The two safety categories are the system's: registering creates them, nothing removes them.
MachineState WithoutSharedCategories(const MachineState& lines) {
    MachineState kept;
    for (const std::string& line : lines)
        if (line.find("\\Component Categories\\{7DD9580") == std::string::npos) kept.insert(line);
    return kept;
}

TEST(Wow64Removal, TheUninstallerTakesBothBuildsOutOfBothViews) {
    const MachineState before32 = RegistryState(HKEY_LOCAL_MACHINE, "Software", KEY_WOW64_32KEY);
    const MachineState before64 = RegistryState(HKEY_LOCAL_MACHINE, "Software", KEY_WOW64_64KEY);
    const MachineState files = FileState(ShellFolder(CSIDL_PROGRAM_FILES));
    ProgramRun run = InstallSilently();
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const std::string folder = InstalledFolder();
    ASSERT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kPluginKey, "Path", KEY_WOW64_64KEY),
              folder + "\\x64\\plugins\\NPOVAX.dll")
        << "the 64-bit plug-in was not announced";

    run = UninstallSilently(folder);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_FALSE(FileExists(folder)) << folder;
    EXPECT_EQ(Listed(WithoutSharedCategories(
                  Added(before32, RegistryState(HKEY_LOCAL_MACHINE, "Software", KEY_WOW64_32KEY)))),
              "");
    EXPECT_EQ(Listed(WithoutSharedCategories(
                  Added(before64, RegistryState(HKEY_LOCAL_MACHINE, "Software", KEY_WOW64_64KEY)))),
              "");
    EXPECT_EQ(Listed(Added(files, FileState(ShellFolder(CSIDL_PROGRAM_FILES)))), "");
}

}  // namespace
