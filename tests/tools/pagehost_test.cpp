// pagehost as a browser, seen from the plug-ins it drives: pages are written to a folder of
// their own, pagehost runs as a child process on them, and the test plug-ins' log and
// pagehost's report and exit code are compared with what a browser must do.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "framework/core/handles.h"
#include "waits.h"

namespace {

using Lines = std::vector<std::string>;

std::string BinFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full = path;
    return full.substr(0, full.find_last_of('\\'));
}

const std::string kPlugins = BinFolder() + "\\testplugins";

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Window handles differ from run to run: each distinct handle becomes #1, #2... in order of
// first appearance, so that tables can say which windows are the same.
Lines NumberHandles(const Lines& lines) {
    std::map<std::string, int> numbers;
    const std::regex handle("0x[0-9A-F]{8}");
    Lines out;
    for (const std::string& line : lines) {
        std::string result;
        auto last = line.cbegin();
        for (std::sregex_iterator m(line.begin(), line.end(), handle), end; m != end; ++m) {
            result.append(last, line.cbegin() + m->position());
            auto found = numbers.emplace(m->str(), int(numbers.size()) + 1).first;
            result += "#" + std::to_string(found->second);
            last = line.cbegin() + m->position() + m->length();
        }
        result.append(last, line.cend());
        out.push_back(result);
    }
    return out;
}

Lines Matching(const Lines& lines, const std::string& pattern) {
    Lines out;
    for (const std::string& line : lines)
        if (std::regex_search(line, std::regex(pattern))) out.push_back(line);
    return out;
}

struct Outcome {
    DWORD exitCode = 0xDEADBEEF;
    Lines out;        // stdout
    std::string err;  // stderr
    Lines log;        // the test plug-ins' calls
};

// A folder of pages and data, removed with everything in it at the end.
class PageFolder {
public:
    PageFolder() {
        static int serial = 0;
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "pagehost-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++serial);
        CreateDirectoryA(path_.c_str(), nullptr);
        char full[MAX_PATH];
        GetFullPathNameA(path_.c_str(), MAX_PATH, full, nullptr);
        path_ = full;
    }
    ~PageFolder() {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do DeleteFileA((path_ + "\\" + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    std::string Write(const std::string& name, const std::string& content) const {
        std::string file = path_ + "\\" + name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
    std::string Path(const std::string& name) const { return path_ + "\\" + name; }
    std::string Url(const std::string& name) const {
        std::string url = "file:///" + Path(name);
        for (char& c : url)
            if (c == '\\') c = '/';
        return url;
    }

private:
    std::string path_;
};

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition, 0,
                       nullptr);
}

// pagehost running as a child process; the plug-ins log into the folder's log file.
class PagehostProcess {
    // How long an ended pagehost may take to be gone.
    static const DWORD kEndLimitMs = 10000;

public:
    // `name` tells apart the output files of runs at the same time.
    PagehostProcess(const PageFolder& folder, const std::string& arguments, const std::string& name = "")
        : folder_(folder),
          out_(folder.Path("stdout" + name + ".txt")),
          err_(folder.Path("stderr" + name + ".txt")) {
        const std::string log = folder.Path("calls.log");
        if (name.empty()) DeleteFileA(log.c_str());
        SetEnvironmentVariableA("PAGEHOST_TEST_LOG", log.c_str());
        HANDLE input = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
        HANDLE output = InheritableFile(out_, GENERIC_WRITE, CREATE_ALWAYS);
        HANDLE errors = InheritableFile(err_, GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = errors;
        std::string command = "\"" + BinFolder() + "\\pagehost.exe\" " + arguments;
        started_ = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
        CloseHandle(input);
        CloseHandle(output);
        CloseHandle(errors);
        SetEnvironmentVariableA("PAGEHOST_TEST_LOG", nullptr);
        EXPECT_TRUE(started_) << "CreateProcess error " << GetLastError() << ": " << command;
    }
    ~PagehostProcess() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(process_.hProcess, 99);
            // Gone with its page window before the next case looks for an open one.
            WaitForSingleObject(process_.hProcess, kEndLimitMs);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    PagehostProcess(const PagehostProcess&) = delete;
    PagehostProcess& operator=(const PagehostProcess&) = delete;

    // The process's page window, once it has one; null when none came in time.
    HWND WaitForPageWindow() const {
        HWND page = nullptr;
        support::WaitUntil([&] { return (page = PageWindow()) != nullptr; }, 20000);
        return page;
    }
    // Waits for the end (ending a process that takes too long) and reads what it wrote.
    Outcome Finish() {
        Outcome run;
        if (started_) {
            DWORD waited = WaitForSingleObject(process_.hProcess, 60000);
            EXPECT_EQ(waited, WAIT_OBJECT_0) << "pagehost did not end";
            if (waited != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 99);
            EXPECT_EQ(WaitForSingleObject(process_.hProcess, kEndLimitMs), DWORD(WAIT_OBJECT_0))
                << "pagehost did not end when it was ended";
            GetExitCodeProcess(process_.hProcess, &run.exitCode);
        }
        run.out = NumberHandles(SplitLines(ReadFileText(out_)));
        run.err = ReadFileText(err_);
        run.log = NumberHandles(SplitLines(ReadFileText(folder_.Path("calls.log"))));
        return run;
    }

private:
    // The process's visible page window, or null.
    HWND PageWindow() const {
        for (HWND w = FindWindowExA(nullptr, nullptr, "PageHostPage", nullptr); w;
             w = FindWindowExA(nullptr, w, "PageHostPage", nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            if (process == process_.dwProcessId && IsWindowVisible(w)) return w;
        }
        return nullptr;
    }

    const PageFolder& folder_;
    std::string out_, err_;
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

// Runs pagehost with `arguments` to its end.
Outcome RunPagehost(const PageFolder& folder, const std::string& arguments) {
    return PagehostProcess(folder, arguments).Finish();
}

std::string Options(const std::string& page, const std::string& more = "") {
    return "--plugins \"" + kPlugins + "\" --hold 0 " + more + (more.empty() ? "" : " ") + "\"" + page + "\"";
}

std::string Prefixed(const std::string& tag, const Lines& lines, Lines* out) {
    for (const std::string& l : lines) out->push_back(tag + " " + l);
    return tag;
}

TEST(PageHost, DrivesThePluginThroughItsWholeLifeInBrowserOrder) {
    PageFolder folder;
    folder.Write("data.txt", "hello, stream");
    std::string page = folder.Write(
        "page.html", "<html><body><p>before</p>\n"
                     "<EMBED type=\"application/x-pagehost-test\" src=data.txt Name=first a=1 b='two words'\n"
                     "       a=3 flag width=120 height=40>\n"
                     "</body></html>\n");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.err, "");
    const Lines expected = {
        "testplugin_a attach",
        "testplugin_a NP_GetEntryPoints size=60",
        "testplugin_a NP_Initialize version=0x0009 size=88 empty-slots=0",
        "testplugin_a NPN_MemAlloc 64 -> block",
        "testplugin_a NPP_New type=application/x-pagehost-test mode=1 argc=9 saved=null",
        "testplugin_a arg[0] type=application/x-pagehost-test",
        "testplugin_a arg[1] src=data.txt",
        "testplugin_a arg[2] Name=first",
        "testplugin_a arg[3] a=1",
        "testplugin_a arg[4] b=two words",
        "testplugin_a arg[5] a=3",
        "testplugin_a arg[6] flag=",
        "testplugin_a arg[7] width=120",
        "testplugin_a arg[8] height=40",
        "testplugin_a NPP_SetWindow window=#1 parent=#2 root=#2 child=1 size=120x40 client=120x40 type=1",
        "testplugin_a NPP_NewStream type=application/x-pagehost-test url=" + folder.Url("data.txt") +
            " end=13 seekable=0 stype=1",
        "testplugin_a NPP_WriteReady",
        "testplugin_a NPP_Write offset=0 len=13 data=hello, stream",
        "testplugin_a NPP_DestroyStream reason=0",
        "testplugin_a NPP_Destroy save=given pdata=set",
        "testplugin_a NP_Shutdown",
        "testplugin_a detach",
    };
    EXPECT_EQ(run.log, expected);
}

TEST(PageHost, ReportsEveryStepWithItsResult) {
    PageFolder folder;
    folder.Write("data.txt", "abc");
    std::string page = folder.Write(
        "page.html", "<embed type=application/x-pagehost-test src=\"data.txt\" q=\"\xCF\xF0\xE8\" "
                     "width=64 height=32>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    const std::string plugin = kPlugins + "\\testplugin_a.dll";
    const Lines expected = {
        "page \"" + page + "\" embeds=1",
        "embed 1 type=\"application/x-pagehost-test\" plug-in=\"" + plugin + "\"",
        "embed 1 argn[0]=\"type\" argv[0]=\"application/x-pagehost-test\"",
        "embed 1 argn[1]=\"src\" argv[1]=\"data.txt\"",
        // The page's bytes are in the ANSI code page (1251); the report is UTF-8.
        "embed 1 argn[2]=\"q\" argv[2]=\"\xD0\x9F\xD1\x80\xD0\xB8\"",
        "embed 1 argn[3]=\"width\" argv[3]=\"64\"",
        "embed 1 argn[4]=\"height\" argv[4]=\"32\"",
        "load \"" + plugin + "\" -> ok",
        "NP_GetEntryPoints -> 0",
        "NP_Initialize version=0x0009 -> 0",
        "embed 1 NPP_New type=\"application/x-pagehost-test\" mode=1 argc=5 -> 0",
        "embed 1 NPP_SetWindow hwnd=#1 x=8 y=8 width=64 height=32 -> 0",
        "embed 1 NPP_NewStream url=\"" + folder.Url("data.txt") + "\" end=3 -> 0 stype=1",
        "embed 1 NPP_WriteReady -> 268435455",
        "embed 1 NPP_Write offset=0 len=3 -> 3",
        "embed 1 NPP_DestroyStream reason=0 -> 0",
        "hold 0 ms",
        "embed 1 window empty",
        "embed 1 NPP_Destroy -> 0",
        "NP_Shutdown -> 0",
        "unload \"" + plugin + "\"",
    };
    EXPECT_EQ(run.out, expected);
}

TEST(PageHost, DeliversTheStreamInTheChunksHostAndPluginAllow) {
    const struct {
        const char* what;
        std::string options;     // pagehost's
        std::string attributes;  // the test plug-in's
        Lines calls;             // the plug-in's stream calls after NPP_NewStream
    } cases[] = {
        {"host chunks of 4",
         "--chunk 4",
         "",
         {"NPP_WriteReady", "NPP_Write offset=0 len=4 data=abcd", "NPP_WriteReady",
          "NPP_Write offset=4 len=4 data=efgh", "NPP_WriteReady", "NPP_Write offset=8 len=2 data=ij",
          "NPP_DestroyStream reason=0"}},
        {"plug-in ready for 3",
         "",
         "writeready=3",
         {"NPP_WriteReady", "NPP_Write offset=0 len=3 data=abc", "NPP_WriteReady",
          "NPP_Write offset=3 len=3 data=def", "NPP_WriteReady", "NPP_Write offset=6 len=3 data=ghi",
          "NPP_WriteReady", "NPP_Write offset=9 len=1 data=j", "NPP_DestroyStream reason=0"}},
        {"data and file",
         "--chunk 6",
         "stype=3",
         {"NPP_WriteReady", "NPP_Write offset=0 len=6 data=abcdef", "NPP_WriteReady",
          "NPP_Write offset=6 len=4 data=ghij", "NPP_StreamAsFile content=abcdefghij",
          "NPP_DestroyStream reason=0"}},
        {"file only", "", "stype=4", {"NPP_StreamAsFile content=abcdefghij", "NPP_DestroyStream reason=0"}},
        {"seeking is not offered", "", "stype=2", {"NPP_DestroyStream reason=1"}},
    };
    for (const auto& c : cases) {
        PageFolder folder;
        folder.Write("letters.bin", "abcdefghij");
        std::string page = folder.Write("page.html", "<embed type=application/x-pagehost-test "
                                                     "src=letters.bin " +
                                                         c.attributes + ">");
        Outcome run = RunPagehost(folder, Options(page, c.options));
        EXPECT_EQ(run.exitCode, 0u) << c.what;
        Lines calls = Matching(run.log, "NPP_(Write|DestroyStream|StreamAsFile)");
        Lines expected;
        Prefixed("testplugin_a", c.calls, &expected);
        EXPECT_EQ(calls, expected) << c.what;
        EXPECT_EQ(Matching(run.log, "NPP_NewStream").size(), 1u) << c.what;
    }
}

TEST(PageHost, EndsTheStreamWhenThePluginTakesNothing) {
    PageFolder folder;
    folder.Write("data.txt", "never taken");
    std::string page =
        folder.Write("page.html", "<embed type=application/x-pagehost-test src=data.txt writeready=0>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(Matching(run.log, "NPP_Write ").empty());
    EXPECT_EQ(Matching(run.log, "NPP_DestroyStream"), Lines{"testplugin_a NPP_DestroyStream reason=1"});
    EXPECT_EQ(Matching(run.out, "NPP_DestroyStream"), Lines{"embed 1 NPP_DestroyStream reason=1 -> 0"});
}

TEST(PageHost, ReportsAMissingStreamFileAndGoesOn) {
    PageFolder folder;
    std::string page = folder.Write("page.html", "<embed type=application/x-pagehost-test src=gone.txt>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(Matching(run.log, "Stream").empty());
    Lines stream = Matching(run.out, "stream");
    ASSERT_EQ(stream.size(), 1u);
    EXPECT_EQ(stream[0].rfind("embed 1 stream \"gone.txt\" not delivered: cannot read \"" +
                                  folder.Path("gone.txt") + "\": ",
                              0),
              0u)
        << stream[0];
    EXPECT_EQ(Matching(run.log, "NPP_Destroy "), Lines{"testplugin_a NPP_Destroy save=given pdata=set"});
}

TEST(PageHost, GivesEachEmbedAChildWindowOfOnePageWindowAndLoadsThePluginOnce) {
    PageFolder folder;
    std::string page =
        folder.Write("page.html", "<embed type=application/x-pagehost-test>\n"
                                  "<embed type=application/x-pagehost-alt width=50 height=60>\n");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    const Lines expected = {
        "testplugin_a attach",
        "testplugin_a NP_GetEntryPoints size=60",
        "testplugin_a NP_Initialize version=0x0009 size=88 empty-slots=0",
        "testplugin_a NPN_MemAlloc 64 -> block",
        "testplugin_a NPP_New type=application/x-pagehost-test mode=1 argc=1 saved=null",
        "testplugin_a arg[0] type=application/x-pagehost-test",
        "testplugin_a NPP_SetWindow window=#1 parent=#2 root=#2 child=1 size=300x150 client=300x150 type=1",
        "testplugin_a NPP_New type=application/x-pagehost-alt mode=1 argc=3 saved=null",
        "testplugin_a arg[0] type=application/x-pagehost-alt",
        "testplugin_a arg[1] width=50",
        "testplugin_a arg[2] height=60",
        "testplugin_a NPP_SetWindow window=#3 parent=#2 root=#2 child=1 size=50x60 client=50x60 type=1",
        "testplugin_a NPP_Destroy save=given pdata=set",
        "testplugin_a NPP_Destroy save=given pdata=set",
        "testplugin_a NP_Shutdown",
        "testplugin_a detach",
    };
    EXPECT_EQ(run.log, expected);
    // The second embed sits below the first.
    EXPECT_EQ(Matching(run.out, "NPP_SetWindow"),
              (Lines{"embed 1 NPP_SetWindow hwnd=#1 x=8 y=8 width=300 height=150 -> 0",
                     "embed 2 NPP_SetWindow hwnd=#2 x=8 y=166 width=50 height=60 -> 0"}));
}

TEST(PageHost, PicksThePluginWhoseVersionResourceAnnouncesTheType) {
    const struct {
        const char* type;
        const char* plugin;
    } cases[] = {
        {"application/x-pagehost-test", "testplugin_a"},
        {"application/x-pagehost-alt", "testplugin_a"},
        {"APPLICATION/X-PageHost-Alt", "testplugin_a"},
        {"application/x-pagehost-other", "testplugin_b"},
    };
    for (const auto& c : cases) {
        PageFolder folder;
        std::string page = folder.Write("page.html", std::string("<embed type=\"") + c.type + "\">");
        Outcome run = RunPagehost(folder, Options(page));
        EXPECT_EQ(run.exitCode, 0u) << c.type;
        EXPECT_EQ(Matching(run.log, "NPP_New"),
                  Lines{std::string(c.plugin) + " NPP_New type=" + c.type + " mode=1 argc=1 saved=null"})
            << c.type;
        EXPECT_EQ(Matching(run.log, "attach"), Lines{std::string(c.plugin) + " attach"}) << c.type;
        EXPECT_EQ(Matching(run.out, "plug-in="),
                  Lines{std::string("embed 1 type=\"") + c.type + "\" plug-in=\"" + kPlugins + "\\" +
                        c.plugin + ".dll\""})
            << c.type;
    }
}

TEST(PageHost, StartsEachPluginOnceAndShutsThemDownAfterAllInstances) {
    PageFolder folder;
    std::string page = folder.Write("page.html", "<embed type=application/x-pagehost-other n=1>"
                                                 "<embed type=application/x-pagehost-test n=2>"
                                                 "<embed type=application/x-pagehost-other n=3>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    const Lines expected = {
        "testplugin_b attach",        "testplugin_b NP_Initialize", "testplugin_a attach",
        "testplugin_a NP_Initialize", "testplugin_b NPP_New",       "testplugin_b NPP_SetWindow",
        "testplugin_a NPP_New",       "testplugin_a NPP_SetWindow", "testplugin_b NPP_New",
        "testplugin_b NPP_SetWindow", "testplugin_b NPP_Destroy",   "testplugin_a NPP_Destroy",
        "testplugin_b NPP_Destroy",   "testplugin_b NP_Shutdown",   "testplugin_b detach",
        "testplugin_a NP_Shutdown",   "testplugin_a detach",
    };
    Lines steps;
    for (const std::string& line :
         Matching(run.log, "attach|detach|NP_Initialize|NP_Shutdown|NPP_(New|SetWindow|Destroy)"))
        steps.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(steps, expected);
}

TEST(PageHost, ReportsWhatThePluginPutInEachEmbedWindow) {
    PageFolder folder;
    std::string page =
        folder.Write("page.html", "<embed type=application/x-pagehost-test child=\"Static|Hello|120|30\" "
                                  "child=\"Button|\xCD\xE0\xE9\xF2\xE8|80|24\" status=Ready>"
                                  "<embed type=application/x-pagehost-test>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(
        Matching(run.out, "NPN_|window "),
        (Lines{"embed 1 NPN_Status \"Ready\"",
               "embed 1 window depth=1 class=\"Static\" text=\"Hello\" size=120x30 pos=0,0 visible=1",
               "embed 1 window depth=1 class=\"Button\" text=\"\xD0\x9D\xD0\xB0\xD0\xB9\xD1\x82\xD0\xB8\" "
               "size=80x24 pos=0,0 visible=1",
               "embed 2 window empty"}));
}

TEST(PageHost, DropsAnInstanceWhosePluginRefusesIt) {
    PageFolder folder;
    std::string page = folder.Write("page.html", "<embed type=application/x-pagehost-test newresult=5>"
                                                 "<embed type=application/x-pagehost-test n=2>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(Matching(run.out, "NPP_"),
              (Lines{"embed 1 NPP_New type=\"application/x-pagehost-test\" mode=1 argc=2 -> 5",
                     "embed 2 NPP_New type=\"application/x-pagehost-test\" mode=1 argc=2 -> 0",
                     "embed 2 NPP_SetWindow hwnd=#1 x=8 y=166 width=300 height=150 -> 0",
                     "embed 2 NPP_Destroy -> 0"}));
    EXPECT_EQ(Matching(run.log, "NPP_(SetWindow|Destroy)").size(), 2u);
    EXPECT_EQ(Matching(run.log, "NP_Shutdown"), Lines{"testplugin_a NP_Shutdown"});
}

TEST(PageHost, RefusesBadPagesWithOneLineAndAnExitCode) {
    PageFolder folder;
    const std::string noPlugin = folder.Write(
        "unknown.html", "<embed type=application/x-pagehost-test><embed type=application/x-unknown>");
    const struct {
        const char* what;
        std::string arguments;
        std::string message;  // the whole of stderr, or its start when `startOnly`
        bool startOnly;
        DWORD exitCode;
    } cases[] = {
        {"unreadable page", Options(folder.Path("missing.html")),
         "pagehost: cannot read \"" + folder.Path("missing.html") + "\": ", true, 1},
        {"page without embed", Options(folder.Write("none.html", "<html><object></object></html>")),
         "pagehost: no embed tag in \"" + folder.Path("none.html") + "\"\n", false, 1},
        {"embed only in a comment", Options(folder.Write("comment.html", "<!-- <embed type=a/b> -->")),
         "pagehost: no embed tag in \"" + folder.Path("comment.html") + "\"\n", false, 1},
        {"embed without type", Options(folder.Write("notype.html", "<embed src=x><embed>")),
         "pagehost: embed 1 has no type attribute\n", false, 1},
        {"type no plug-in announces", Options(noPlugin),
         "pagehost: no plug-in for type \"application/x-unknown\" (embed 2) in \"" + kPlugins + "\"\n", false,
         1},
        {"plug-in without exports",
         Options(folder.Write("broken.html", "<embed type=application/x-pagehost-noexports>")),
         "pagehost: plug-in \"" + kPlugins + "\\noexports.dll\" does not export NP_GetEntryPoints\n", false,
         3},
        {"plug-ins looked for in pagehost's own folder by default",
         "--hold 0 \"" + folder.Write("own.html", "<embed type=application/x-pagehost-test>") + "\"",
         "pagehost: no plug-in for type \"application/x-pagehost-test\" (embed 1) in \"" + BinFolder() +
             "\"\n",
         false, 1},
        {"no page named", "--hold 0", "pagehost: no page given\n", true, 2},
        {"bad hold", "--hold soon x.html", "pagehost: --hold wants a number of at least 0, not \"soon\"\n",
         true, 2},
    };
    for (const auto& c : cases) {
        Outcome run = RunPagehost(folder, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        if (c.startOnly)
            EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.what << ": " << run.err;
        else
            EXPECT_EQ(run.err, c.message) << c.what;
        // Nothing is loaded for a page that cannot be shown.
        EXPECT_TRUE(run.log.empty()) << c.what;
    }
}

// The numbers after "name=" in a report line, in order.
std::vector<long> Numbers(const std::string& line, const std::vector<std::string>& names) {
    std::vector<long> values;
    for (const std::string& name : names) {
        size_t at = line.find(" " + name + "=");
        values.push_back(at == std::string::npos ? -1 : atol(line.c_str() + at + name.size() + 2));
    }
    return values;
}

// Waits until the log of the folder holds a line that matches.
bool WaitForLog(const PageFolder& folder, const std::string& pattern) {
    return support::WaitUntil(
        [&] { return !Matching(SplitLines(ReadFileText(folder.Path("calls.log"))), pattern).empty(); },
        20000);
}

TEST(PageHost, LaysOutTextAndEmbedsTopToBottomInPageOrder) {
    PageFolder folder;
    std::string page = folder.Write(
        "page.html", "<html><head><title>Not drawn</title><style>p { color: red }</style></head><body>\n"
                     "<h1>Heading</h1><p>first line<br>second line</p>\n"
                     "<embed type=application/x-pagehost-test width=120 height=40>\n"
                     "<p>between</p><embed type=application/x-pagehost-test width=50 height=60></body>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    Lines texts = Matching(run.out, "^text ");
    Lines windows = Matching(run.out, "NPP_SetWindow");
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_NE(texts[0].find("heading=1 "), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(" \"Heading\""), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("heading=0 "), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find(" \"first line\\nsecond line\""), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find(" \"between\""), std::string::npos) << texts[2];

    // Each item starts 8 pixels below the one before it, at the left margin.
    const std::vector<std::string> box = {"x", "y", "width", "height"};
    const std::vector<std::vector<long>> items = {Numbers(texts[0], box), Numbers(texts[1], box),
                                                  Numbers(windows[0], box), Numbers(texts[2], box),
                                                  Numbers(windows[1], box)};
    long bottom = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i][0], 8) << "item " << i;
        EXPECT_EQ(items[i][1], bottom + 8) << "item " << i;
        EXPECT_GT(items[i][3], 0) << "item " << i;
        bottom = items[i][1] + items[i][3];
    }
    // Two lines of text are taller than one; the embeds keep their sizes.
    EXPECT_GT(items[1][3], items[3][3]);
    EXPECT_EQ(
        Matching(run.log, "NPP_SetWindow"),
        (Lines{
            "testplugin_a NPP_SetWindow window=#1 parent=#2 root=#2 child=1 size=120x40 client=120x40 type=1",
            "testplugin_a NPP_SetWindow window=#3 parent=#2 root=#2 child=1 size=50x60 client=50x60 "
            "type=1"}));
}

TEST(PageHost, DrawsThePageTextInItsWindow) {
    const struct {
        const char* what;
        std::string before;  // the page above the embed
        bool ink;
    } cases[] = {
        {"a heading", "<h1>Heading</h1>", true},
        {"Cyrillic text", "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>", true},
        {"markup alone", "<p><b></b></p><!-- hidden --><script>var s = 'x';</script>", false},
    };
    for (const auto& c : cases) {
        PageFolder folder;
        std::string page =
            folder.Write("page.html", c.before + "<embed type=application/x-pagehost-test snapshot>");
        Outcome run = RunPagehost(folder, Options(page));
        EXPECT_EQ(run.exitCode, 0u) << c.what;
        Lines ink = Matching(run.log, "dark pixels");
        ASSERT_EQ(ink.size(), 1u) << c.what;
        long dark = atol(ink[0].substr(ink[0].rfind(' ') + 1).c_str());
        if (c.ink)
            EXPECT_GT(dark, 20) << c.what;
        else
            EXPECT_EQ(dark, 0) << c.what;
    }
}

// The child of that class that a plug-in makes in `parent`, once it is there.
HWND WaitForChild(HWND parent, const char* className) {
    HWND child = nullptr;
    support::WaitUntil(
        [&] { return (child = FindWindowExA(parent, nullptr, className, nullptr)) != nullptr; }, 20000);
    return child;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool WaitForFocus(HWND window, HWND expected, DWORD timeoutMs) {
    return support::WaitUntil([&] { return FocusOf(window) == expected; }, timeoutMs);
}

// Shift held as pagehost's thread sees it: the test's thread shares its input state.
class ShiftHeldIn {
public:
    explicit ShiftHeldIn(HWND window) : other_(GetWindowThreadProcessId(window, nullptr)) {
        attached_ = AttachThreadInput(GetCurrentThreadId(), other_, TRUE) != FALSE;
        SetShift(0x80);
    }
    ~ShiftHeldIn() {
        Release();
        if (attached_) AttachThreadInput(GetCurrentThreadId(), other_, FALSE);
    }
    ShiftHeldIn(const ShiftHeldIn&) = delete;
    ShiftHeldIn& operator=(const ShiftHeldIn&) = delete;
    bool Attached() const { return attached_; }
    void Release() { SetShift(0); }

private:
    static void SetShift(BYTE state) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = state;
        SetKeyboardState(keys);
    }
    DWORD other_;
    bool attached_ = false;
};

// Posts Tab to the page until the focus is on `target`: a neighbour that takes the foreground
// can take the page's focus away again.
bool TabUntilFocused(HWND window, HWND target) {
    for (int tries = 0; tries < 10; ++tries) {
        PostMessageA(window, WM_KEYDOWN, VK_TAB, 0);
        if (WaitForFocus(window, target, 1000)) return true;
    }
    return false;
}

TEST(PageHost, TabFromThePageGivesTheFocusToTheFirstEmbed) {
    const struct {
        const char* what;
        std::string children;      // of the first embed
        const char* focusedClass;  // the child that gets the focus
    } cases[] = {
        {"its first tab stop", "child=\"Static|label|60|20\" child=\"Edit|text|80|20|tabstop\"", "Edit"},
        {"the plug-in's window when it has no tab stop", "child=\"Static|label|60|20\"", "Static"},
    };
    for (const auto& c : cases) {
        PageFolder folder;
        std::string page =
            folder.Write("page.html", "<p>text</p><embed type=application/x-pagehost-test " + c.children +
                                          "><embed type=application/x-pagehost-test>");
        PagehostProcess pagehost(folder, Options(page, "--hold 30000"));
        HWND window = pagehost.WaitForPageWindow();
        ASSERT_NE(window, nullptr) << c.what;
        HWND target = WaitForChild(GetDlgItem(window, 1), c.focusedClass);
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_NE(FocusOf(window), target) << c.what << ": the page starts without focus in the embed";
        EXPECT_TRUE(TabUntilFocused(window, target)) << c.what;
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(pagehost.Finish().exitCode, 0u) << c.what;
    }
}

TEST(PageHost, ShiftTabFromThePageGivesTheFocusToTheLastEmbed) {
    PageFolder folder;
    std::string page =
        folder.Write("page.html", "<embed type=application/x-pagehost-test child=\"Static|first|60|20\">"
                                  "<embed type=application/x-pagehost-test child=\"Static|last|60|20\">");
    PagehostProcess pagehost(folder, Options(page, "--hold 30000"));
    HWND window = pagehost.WaitForPageWindow();
    ASSERT_NE(window, nullptr);
    HWND last = WaitForChild(GetDlgItem(window, 2), "Static");
    ASSERT_NE(last, nullptr);
    {
        ShiftHeldIn shift(window);
        ASSERT_TRUE(shift.Attached());
        EXPECT_TRUE(TabUntilFocused(window, last)) << "focus is on " << FocusOf(window);
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(pagehost.Finish().exitCode, 0u);
}

TEST(PageHost, ASecondStartHandsItsPageToTheOpenWindowWhichDestroysTheOldInstancesFirst) {
    PageFolder folder;
    std::string first = folder.Write("first.html", "<embed type=application/x-pagehost-test n=1>"
                                                   "<embed type=application/x-pagehost-test n=2>");
    std::string second =
        folder.Write("second.html", "<h1>Second page</h1><embed type=application/x-pagehost-other n=3>");
    PagehostProcess browser(folder, Options(first, "--hold 30000"));
    HWND window = browser.WaitForPageWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForLog(folder, "NPP_SetWindow"));

    Outcome handOver = PagehostProcess(folder, Options(second), "-second").Finish();
    EXPECT_EQ(handOver.exitCode, 0u);
    EXPECT_EQ(handOver.err, "");
    EXPECT_EQ(handOver.out, Lines{"page \"" + second + "\" handed over to the open page window #1"});

    ASSERT_TRUE(WaitForLog(folder, "testplugin_b NPP_SetWindow"));
    EXPECT_EQ(FindWindowExA(window, nullptr, nullptr, nullptr), GetDlgItem(window, 1)) << "one embed window";
    EXPECT_EQ(GetDlgItem(window, 2), nullptr) << "the old page's second embed window is gone";
    PostMessageA(window, WM_CLOSE, 0, 0);
    Outcome run = browser.Finish();
    EXPECT_EQ(run.exitCode, 0u);
    Lines steps;
    for (const std::string& line :
         Matching(run.log, "attach|detach|NP_Initialize|NP_Shutdown|NPP_(New|Destroy)"))
        steps.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    const Lines expected = {
        "testplugin_a attach",      "testplugin_a NP_Initialize", "testplugin_a NPP_New",
        "testplugin_a NPP_New",     "testplugin_a NPP_Destroy",   "testplugin_a NPP_Destroy",
        "testplugin_b attach",      "testplugin_b NP_Initialize", "testplugin_b NPP_New",
        "testplugin_b NPP_Destroy", "testplugin_a NP_Shutdown",   "testplugin_a detach",
        "testplugin_b NP_Shutdown", "testplugin_b detach",
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(Matching(run.out, "^(page|navigate|hold|text)|NPP_(New|Destroy)"),
              (Lines{"page \"" + first + "\" embeds=2",
                     "embed 1 NPP_New type=\"application/x-pagehost-test\" mode=1 argc=2 -> 0",
                     "embed 2 NPP_New type=\"application/x-pagehost-test\" mode=1 argc=2 -> 0",
                     "hold 30000 ms", "navigate \"" + second + "\"", "embed 1 NPP_Destroy -> 0",
                     "embed 2 NPP_Destroy -> 0", "page \"" + second + "\" embeds=1",
                     "text heading=1 x=8 y=8 width=" +
                         std::to_string(Numbers(Matching(run.out, "^text")[0], {"width"})[0]) +
                         " height=" + std::to_string(Numbers(Matching(run.out, "^text")[0], {"height"})[0]) +
                         " \"Second page\"",
                     "embed 1 NPP_New type=\"application/x-pagehost-other\" mode=1 argc=2 -> 0",
                     "hold 30000 ms", "embed 1 NPP_Destroy -> 0"}));
}

// A watcher of the page switch hears when a page handed over is taken and when each page has
// been shown: its embeds' windows set and their messages run.
TEST(PageHost, SetsTheWatchersEventsAsAPageIsTakenAndAsEachPageIsShown) {
    PageFolder folder;
    std::string first = folder.Write("first.html", "<embed type=application/x-pagehost-test n=1>");
    std::string second = folder.Write("second.html", "<embed type=application/x-pagehost-other n=2>");
    const std::string name = "PagehostTestWatcher_" + std::to_string(GetCurrentProcessId());
    KernelHandle taken(CreateEventA(nullptr, FALSE, FALSE, (name + "_taken").c_str()));
    KernelHandle shown(CreateEventA(nullptr, FALSE, FALSE, (name + "_shown").c_str()));
    ASSERT_TRUE(taken && shown);
    const auto logged = [&](const char* pattern) {
        return !Matching(SplitLines(ReadFileText(folder.Path("calls.log"))), pattern).empty();
    };
    PagehostProcess browser(folder, Options(first, "--hold 30000 --taken-event " + name +
                                                       "_taken --shown-event " + name + "_shown"));

    ASSERT_EQ(WaitForSingleObject(shown.get(), 20000), DWORD(WAIT_OBJECT_0))
        << "the first page was not shown";
    EXPECT_TRUE(logged("testplugin_a NPP_SetWindow")) << "shown before the embed had its window";
    EXPECT_EQ(WaitForSingleObject(taken.get(), 0), DWORD(WAIT_TIMEOUT))
        << "taken before a page was handed over";
    EXPECT_EQ(PagehostProcess(folder, Options(second), "-second").Finish().exitCode, 0u);
    EXPECT_EQ(WaitForSingleObject(taken.get(), 20000), DWORD(WAIT_OBJECT_0)) << "the page handed over";
    ASSERT_EQ(WaitForSingleObject(shown.get(), 20000), DWORD(WAIT_OBJECT_0))
        << "the second page was not shown";
    EXPECT_TRUE(logged("testplugin_b NPP_SetWindow")) << "shown before the embed had its window";

    HWND window = browser.WaitForPageWindow();
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(browser.Finish().exitCode, 0u);
}

TEST(PageHost, AStartWithNoOpenWindowShowsThePageItself) {
    PageFolder folder;
    std::string page = folder.Write("page.html", "<embed type=application/x-pagehost-test>");
    Outcome run = RunPagehost(folder, Options(page));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(Matching(run.out, "handed over").empty());
    EXPECT_EQ(Matching(run.log, "NPP_New").size(), 1u);
}

void ClickAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

TEST(PageHost, AClickIntoAnEmbedGivesItTheFocus) {
    PageFolder folder;
    std::string page =
        folder.Write("page.html", "<embed type=application/x-pagehost-test>"
                                  "<embed type=application/x-pagehost-test child=\"Static|label|60|20\">");
    PagehostProcess pagehost(folder, Options(page, "--hold 30000"));
    HWND window = pagehost.WaitForPageWindow();
    ASSERT_NE(window, nullptr);
    // Above every other test's window, so that the click lands on this page.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND second = GetDlgItem(window, 2);
    HWND label = WaitForChild(second, "Static");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(FocusOf(window), label);
    // Below the label, on the embed window itself.
    POINT at = {150, 100};
    ClientToScreen(second, &at);
    bool focused = false;
    // A neighbour that takes the foreground can take the page's focus away again.
    for (int tries = 0; tries < 10 && !focused; ++tries) {
        ClickAt(at);
        focused = WaitForFocus(window, label, 1000);
    }
    EXPECT_TRUE(focused) << "focus is on " << FocusOf(window);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(pagehost.Finish().exitCode, 0u);
}

struct EmbedTabCase {
    const char* name;
    int from;  // the embed window the Tab reaches
    bool shift;
    int intoEmbed;  // the embed that gets the focus; 0: the page window itself
    bool intoLast;  // its last child gets it, else its first
};

class EmbedTab : public ::testing::TestWithParam<EmbedTabCase> {};

// A plug-in hands a Tab back to its embed window when the focus leaves its last (first) stop.
TEST_P(EmbedTab, ATabReachingAnEmbedWindowMovesTheFocusToTheNeighbourInPageOrder) {
    const EmbedTabCase& c = GetParam();
    PageFolder folder;
    std::string page =
        folder.Write("page.html", "<embed type=application/x-pagehost-test child=\"Edit||60|20|tabstop\">"
                                  "<embed type=application/x-pagehost-test child=\"Edit||60|20|tabstop\" "
                                  "child=\"Edit||60|20|tabstop\">"
                                  "<embed type=application/x-pagehost-test child=\"Edit||60|20|tabstop\">");
    PagehostProcess pagehost(folder, Options(page, "--hold 30000"));
    HWND window = pagehost.WaitForPageWindow();
    ASSERT_NE(window, nullptr);
    for (int embed = 1; embed <= 3; ++embed)
        ASSERT_NE(WaitForChild(GetDlgItem(window, embed), "Edit"), nullptr);
    HWND into = c.intoEmbed ? GetWindow(GetDlgItem(window, c.intoEmbed), GW_CHILD) : nullptr;
    HWND target = !c.intoEmbed ? window : c.intoLast ? GetWindow(into, GW_HWNDLAST) : into;
    if (c.intoEmbed) {
        ASSERT_NE(GetWindow(into, GW_HWNDLAST), into) << "the middle embed has two tab stops";
    }
    ASSERT_NE(target, nullptr);
    {
        ShiftHeldIn shift(window);
        ASSERT_TRUE(shift.Attached());
        if (!c.shift) shift.Release();
        // The focus starts inside the embed whose window the Tab then reaches.
        HWND start = GetWindow(GetDlgItem(window, c.from), GW_CHILD);
        SetFocus(start);
        ASSERT_TRUE(WaitForFocus(window, start, 5000));
        PostMessageA(GetDlgItem(window, c.from), WM_KEYDOWN, VK_TAB, 0);
        EXPECT_TRUE(WaitForFocus(window, target, 5000)) << "focus is on " << FocusOf(window);
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(pagehost.Finish().exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EmbedTab,
    ::testing::Values(EmbedTabCase{"TabToTheNextEmbedsFirstStop", 1, false, 2, false},
                      EmbedTabCase{"ShiftTabToThePreviousEmbedsLastStop", 3, true, 2, true},
                      EmbedTabCase{"TabPastTheLastEmbedToThePage", 3, false, 0, false},
                      EmbedTabCase{"ShiftTabPastTheFirstEmbedToThePage", 1, true, 0, false}),
    support::CaseName());

}  // namespace
