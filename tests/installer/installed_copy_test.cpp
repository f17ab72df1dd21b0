// A silent installation as a browser, a control container and the agent find it: the files, the
// plug-in's registry key against the plug-in's own version resource, the agent's values, the
// classes and type library of TRESSEL.OCX, the start-menu entry, and pagehost running the
// sample page's Search control through the installed plug-ins folder.
#include "setup_session.h"

#include "case_name.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "tests/fixtures/agent_driver.h"
#include "hresult_text.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <oleauto.h>
#include <shlobj.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {

class InstalledCopy : public testing::Test {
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
    void SetUp() override { ASSERT_EQ(support::Hr(CoInitialize(nullptr)), support::Hr(S_OK)); }
    void TearDown() override { CoUninitialize(); }

    static std::string folder_;
};
std::string InstalledCopy::folder_;

TEST_F(InstalledCopy, GoesIntoTheMachinesProgramFolderAndListsItselfForRemoval) {
    EXPECT_EQ(folder_, ShellFolder(CSIDL_PROGRAM_FILES) + "\\Orvanta\\Search Agent");
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"),
              "\"" + folder_ + "\\uninstall.exe\"");
    EXPECT_TRUE(FileExists(folder_ + "\\uninstall.exe"));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Orvanta Search Agent");
}

// The product's number is the control module's: in the setup program's name and in the list of
// the machine's programs.
TEST_F(InstalledCopy, CarriesTheControlModulesProductVersion) {
    const std::string module = folder_ + "\\TRESSEL.OCX";
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeA(module.c_str(), &ignored));
    ASSERT_FALSE(block.empty()) << module;
    ASSERT_TRUE(GetFileVersionInfoA(module.c_str(), 0, DWORD(block.size()), block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &size) && fixed);
    const std::string version = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwProductVersionLS)) + "." +
                                std::to_string(LOWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayVersion"), version);
    const std::string setup = SetupProgram();
    EXPECT_EQ(setup.substr(setup.find_last_of('\\') + 1), "OrvantaSearchAgent-" + version + "-setup.exe");
}

struct ShippedFile {
    const char* installed;  // under the installation folder
    const char* built;      // in the build's bin folder
};

class ShippedFiles : public InstalledCopy, public testing::WithParamInterface<ShippedFile> {};

TEST_P(ShippedFiles, AreTheBuildsOwnBytes) {
    const std::string installed = folder_ + "\\" + GetParam().installed;
    ASSERT_TRUE(FileExists(installed)) << installed;
    EXPECT_TRUE(FileBytes(installed) == FileBytes(BinFolder() + "\\" + GetParam().built)) << installed;
}

INSTANTIATE_TEST_SUITE_P(Installation, ShippedFiles,
                         testing::Values(ShippedFile{"TRESSEL.OCX", "TRESSEL.OCX"},
                                         ShippedFile{"tarvik_agent.exe", "tarvik_agent.exe"},
                                         ShippedFile{"tarvik_host.exe", "tarvik_host.exe"},
                                         ShippedFile{"plugins\\NPOVAX.dll", "NPOVAX.dll"}),
                         [](const testing::TestParamInfo<ShippedFile>& info) {
                             std::string name = info.param.built;
                             return name.substr(0, name.find('.'));
                         });

struct BrowserHost {
    const char* name;
    const char* browserKey;  // under HKLM\Software
    const char* manifest;    // in the installation folder
    const char* allowed;     // the manifest's member naming the extension
};

void PrintTo(const BrowserHost& host, std::ostream* out) { *out << host.name; }

class NativeMessagingHost : public InstalledCopy, public testing::WithParamInterface<BrowserHost> {};

TEST_P(NativeMessagingHost, IsFoundThroughTheBrowsersKeyAndNamesTheInstalledHostAndTheExtension) {
    const std::string key =
        std::string("Software\\") + GetParam().browserKey + "\\NativeMessagingHosts\\com.orvanta.tarvik";
    const std::string manifest = folder_ + "\\" + GetParam().manifest;
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, key, ""), manifest);
    std::string program = folder_ + "\\tarvik_host.exe";
    std::string escaped;
    for (char c : program) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(FileBytes(manifest),
              "{\"name\": \"com.orvanta.tarvik\", \"description\": \"Orvanta Search Agent\", "
              "\"path\": \"" +
                  escaped + "\", \"type\": \"stdio\", " + GetParam().allowed + "}\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, NativeMessagingHost,
    testing::Values(
        BrowserHost{"Chrome", "Google\\Chrome", "com.orvanta.tarvik.json",
                    "\"allowed_origins\": [\"chrome-extension://higenjehccbpdppommohedanecdjoohm/\"]"},
        BrowserHost{"Edge", "Microsoft\\Edge", "com.orvanta.tarvik.json",
                    "\"allowed_origins\": [\"chrome-extension://higenjehccbpdppommohedanecdjoohm/\"]"},
        BrowserHost{"Chromium", "Chromium", "com.orvanta.tarvik.json",
                    "\"allowed_origins\": [\"chrome-extension://higenjehccbpdppommohedanecdjoohm/\"]"},
        BrowserHost{"Firefox", "Mozilla", "com.orvanta.tarvik.firefox.json",
                    "\"allowed_extensions\": [\"search-controls@orvanta.com\"]"}),
    [](const testing::TestParamInfo<BrowserHost>& info) { return std::string(info.param.name); });

std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    return parts;
}

// A string of the file's version resource, in its first translation.
std::string VersionString(const std::string& file, const std::string& name) {
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeA(file.c_str(), &ignored));
    if (block.empty() || !GetFileVersionInfoA(file.c_str(), 0, DWORD(block.size()), block.data())) return "";
    WORD* translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &size) ||
        size < 4)
        return "";
    char path[128];
    wsprintfA(path, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], name.c_str());
    char* value = nullptr;
    return VerQueryValueA(block.data(), path, reinterpret_cast<void**>(&value), &size) && value ? value : "";
}

TEST_F(InstalledCopy, AnnouncesThePluginToBrowsersAsItsVersionResourceDoes) {
    const std::string plugin = folder_ + "\\plugins\\NPOVAX.dll";
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kPluginKey, "Path"), plugin);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kPluginKey, "Version"),
              VersionString(plugin, "FileVersion"));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kPluginKey, "Description"),
              VersionString(plugin, "FileDescription"));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kPluginKey, "ProductName"),
              VersionString(plugin, "InternalName"));
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kPluginKey, "Vendor"), "Orvanta");

    const std::vector<std::string> types = SplitBars(VersionString(plugin, "MIMEType"));
    const std::vector<std::string> suffixes = SplitBars(VersionString(plugin, "FileExtents"));
    const std::vector<std::string> descriptions = SplitBars(VersionString(plugin, "FileOpenName"));
    ASSERT_EQ(types.size(), 3u);
    ASSERT_EQ(suffixes.size(), types.size());
    ASSERT_EQ(descriptions.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        const std::string key = std::string(kPluginKey) + "\\MimeTypes\\" + types[i];
        EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, key, "Suffixes"), suffixes[i]) << key;
        EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, key, "Description"), descriptions[i]) << key;
    }
}

TEST_F(InstalledCopy, GivesTheAgentItsCommandItsFirstBaseAndTheSampleDataRoot) {
    // The program folder has a blank: the command quotes the path.
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "ENGINE"),
              "\"" + folder_ + "\\tarvik_agent.exe\"");
    const std::string base = RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "ActiveBase");
    EXPECT_EQ(base, "Handbook");
    const std::string dataRoot = RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "DataRoot");
    EXPECT_EQ(dataRoot, folder_ + "\\bases");
    EXPECT_TRUE(FileExists(dataRoot + "\\" + base)) << "the active base is a folder of the data root";
}

TEST_F(InstalledCopy, PutsTheAgentInTheStartMenuForAllUsers) {
    const std::string link =
        ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Orvanta Search Agent\\Orvanta Search Agent.lnk";
    ComPtr<IShellLinkA> shellLink;
    ASSERT_EQ(support::Hr(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                           shellLink.put_void())),
              support::Hr(S_OK));
    ComPtr<IPersistFile> file;
    ASSERT_EQ(support::Hr(shellLink.get()->QueryInterface(IID_IPersistFile, file.put_void())),
              support::Hr(S_OK));
    std::wstring wideLink(link.begin(), link.end());
    ASSERT_EQ(support::Hr(file.get()->Load(wideLink.c_str(), STGM_READ)), support::Hr(S_OK)) << link;
    char target[MAX_PATH] = "";
    EXPECT_EQ(support::Hr(shellLink.get()->GetPath(target, MAX_PATH, nullptr, 0)), support::Hr(S_OK));
    EXPECT_STREQ(target, (folder_ + "\\tarvik_agent.exe").c_str());
}

struct ControlClass {
    const char* name;
    const char* progId;  // nullptr: a property page, which has no ProgID key
    const char* clsid;
};

class RegisteredClasses : public InstalledCopy, public testing::WithParamInterface<ControlClass> {};

// Each class is served by the installed TRESSEL.OCX and a container can create it.
TEST_P(RegisteredClasses, AreServedByTheInstalledModule) {
    CLSID expected{};
    std::wstring wideClsid(GetParam().clsid, GetParam().clsid + strlen(GetParam().clsid));
    ASSERT_EQ(support::Hr(CLSIDFromString(wideClsid.c_str(), &expected)), support::Hr(S_OK));
    if (GetParam().progId) {
        std::string progId = GetParam().progId;
        CLSID found{};
        EXPECT_EQ(support::Hr(CLSIDFromProgID(std::wstring(progId.begin(), progId.end()).c_str(), &found)),
                  support::Hr(S_OK))
            << progId;
        EXPECT_TRUE(IsEqualCLSID(found, expected)) << progId;
    }
    const std::string classKey = std::string("CLSID\\") + GetParam().clsid;
    EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", ""),
              folder_ + "\\TRESSEL.OCX");
    ComPtr<IUnknown> object;
    EXPECT_EQ(support::Hr(
                  CoCreateInstance(expected, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.put_void())),
              support::Hr(S_OK))
        << GetParam().clsid;
}

INSTANTIATE_TEST_SUITE_P(
    Tressel, RegisteredClasses,
    testing::Values(
        ControlClass{"HyperlinkCtrl", "HYPERLINK.HyperlinkCtrl.1", "{2E46102A-386D-11D2-AA32-00409580A05E}"},
        ControlClass{"HyperlinkPropPage", nullptr, "{2E46102B-386D-11D2-AA32-00409580A05E}"},
        ControlClass{"SearchCtrl", "SEARCH.SearchCtrl.1", "{2E46102E-386D-11D2-AA32-00409580A05E}"},
        ControlClass{"SearchPropPage", nullptr, "{2E46102F-386D-11D2-AA32-00409580A05E}"}),
    support::CaseName());

TEST_F(InstalledCopy, RegistersTheTypeLibraryOfTheInstalledModule) {
    const LCID kLibraryLocale = 0x0409;  // the library's own, U.S. English
    GUID libid{};
    ASSERT_EQ(support::Hr(CLSIDFromString(L"{2E461027-386D-11D2-AA32-00409580A05E}", &libid)),
              support::Hr(S_OK));
    ComPtr<ITypeLib> library;
    ASSERT_EQ(support::Hr(LoadRegTypeLib(libid, 1, 0, kLibraryLocale, library.put())), support::Hr(S_OK));
    BSTR path = nullptr;
    ASSERT_EQ(support::Hr(QueryPathOfRegTypeLib(libid, 1, 0, kLibraryLocale, &path)), support::Hr(S_OK));
    std::wstring widePath(path);
    SysFreeString(path);
    EXPECT_EQ(std::string(widePath.begin(), widePath.end()), folder_ + "\\TRESSEL.OCX");
}

// The agent as a control starts it: from ENGINE, working on the active base of the data root and
// sharing the mailbox of the installed module.
TEST_F(InstalledCopy, StartsTheAgentFromItsCommandOnTheSampleBase) {
    StartedAgent agent = StartAgentFromEngine();
    ASSERT_TRUE(agent.process) << agent.failure;
    const std::vector<HWND> windows = agent_driver::AgentWindows();
    ASSERT_EQ(windows.size(), 1u);
    const std::string dataRoot = RegistryString(HKEY_LOCAL_MACHINE, kAgentKey, "DataRoot");
    const std::string text = agent_driver::WaitForAgentText(windows[0], "Mailbox: " + folder_);
    EXPECT_NE(text.find("Base: Handbook  (" + dataRoot + "\\Handbook)"), std::string::npos) << text;
    EXPECT_NE(text.find("Mailbox: " + folder_ + "\\TRESSEL.OCX"), std::string::npos) << text;
    EXPECT_EQ(agent_driver::EndRunningAgents(), 1);
    EXPECT_EQ(WaitForSingleObject(agent.process.get(), 10000), WAIT_OBJECT_0);
}

// The sample page's Search control on a page of its own, through the installed plug-ins folder.
TEST_F(InstalledCopy, LetsPagehostRunTheSamplePageThroughTheInstalledPlugin) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string page = std::string(temp) + "installed-search-page.html";
    std::ofstream(page, std::ios::binary) << "<html><body>\n<embed type=\"application/x-oleobject\" "
                                             "classid=\"2E46102E-386D-11D2-AA32-00409580A05E\"\n"
                                             "       width=800 height=64 QueryString=\"Query Text:\" "
                                             "ActiveBase=\"Handbook\">\n</body></html>\n";
    const std::string plugins = folder_ + "\\plugins";
    ProgramRun run = RunProgram("\"" + BinFolder() + "\\pagehost.exe\" --plugins \"" + plugins +
                                "\" --hold 0 \"" + page + "\"");
    DeleteFileA(page.c_str());
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("plug-in=\"" + plugins + "\\NPOVAX.dll\""), std::string::npos) << run.output;
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex(R"(NPP_New type="application/x-oleobject" .* -> 0)")))
        << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(NPP_SetWindow .* -> 0)"))) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(NPP_Destroy -> 0)"))) << run.output;
}

}  // namespace
