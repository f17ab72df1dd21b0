// window_rect, which the demo's session and the end-to-end cases ask where a control's window is:
// it reports each visible window of the class (and text) asked for, at any depth inside the
// top-level window whose title holds the text given, in that window's client coordinates; it
// reports nothing and ends with 1 when there is no such window, and with 2 on a wrong call.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "case_name.h"
#include "framework/core/handles.h"

namespace {

std::string BinFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full = path;
    return full.substr(0, full.find_last_of('\\'));
}

struct Outcome {
    DWORD exitCode = 0xDEADBEEF;
    std::string out;
};

// window_rect with the arguments given, its standard output read through a pipe to its end.
Outcome WindowRect(const std::string& arguments) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    Outcome run;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    KernelHandle reader(readEnd), writer(writeEnd);
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writer.get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string command = "\"" + BinFolder() + "\\window_rect.exe\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &process);
    writer.reset();
    EXPECT_TRUE(started) << "CreateProcess error " << GetLastError() << ": " << command;
    if (!started) return run;
    KernelHandle processHandle(process.hProcess), thread(process.hThread);
    char buffer[512];
    DWORD read = 0;
    while (ReadFile(reader.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        run.out.append(buffer, read);
    WaitForSingleObject(processHandle.get(), INFINITE);
    GetExitCodeProcess(processHandle.get(), &run.exitCode);
    return run;
}

// A captioned page window (so its client area starts inside it) holding a panel that holds an
// edit and two buttons, one of them hidden.
class PageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        title_ = "window_rect page " + std::to_string(GetCurrentProcessId());
        page_.reset(CreateWindowExA(0, "STATIC", title_.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60,
                                    400, 300, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(page_);
        HWND panel = Child(page_.get(), "STATIC", "", 5, 6, 300, 200);
        Child(panel, "EDIT", "query", 10, 12, 150, 24);
        Child(panel, "BUTTON", "Search", 170, 12, 80, 23);
        Child(panel, "BUTTON", "Other", 170, 40, 80, 23);
        ShowWindow(Child(panel, "BUTTON", "Search", 170, 70, 80, 23), SW_HIDE);
    }
    static HWND Child(HWND parent, const char* className, const char* text, int x, int y, int width,
                      int height) {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                               nullptr, nullptr, nullptr);
    }
    std::string Quoted(const std::string& text) const { return "\"" + text + "\""; }

    std::string title_;
    OwnedWindow page_;
};

TEST_F(PageWindow, ReportsAWindowOfTheClassAndTextInsideThePageInItsClientCoordinates) {
    const Outcome run =
        WindowRect(Quoted("page " + std::to_string(GetCurrentProcessId())) + " button Search");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, "175 18 80 23\n") << "the panel's offset added, the hidden button left out";
}

TEST_F(PageWindow, ReportsEachWindowOfTheClassWhenNoTextIsGiven) {
    const Outcome run = WindowRect(Quoted(title_) + " Button");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, "175 18 80 23\n175 46 80 23\n");
}

struct Miss {
    const char* name;
    const char* arguments;  // after the page's title; "" for a title no window has
    DWORD exitCode;
};

class Misses : public PageWindow, public ::testing::WithParamInterface<Miss> {};

TEST_P(Misses, ReportNothing) {
    const Miss& miss = GetParam();
    const std::string title = *miss.arguments ? Quoted(title_) : Quoted(title_ + " and more") + " Button";
    const Outcome run = WindowRect(title + " " + miss.arguments);
    EXPECT_EQ(run.exitCode, miss.exitCode);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(WindowRect, Misses,
                         ::testing::Values(Miss{"NoWindowOfTheText", "Button Cancel", 1},
                                           Miss{"NoWindowOfTheClass", "ComboBox", 1},
                                           Miss{"NoPageOfTheTitle", "", 1},
                                           Miss{"TooManyArguments", "Button Search more", 2}),
                         support::CaseName());

}  // namespace
