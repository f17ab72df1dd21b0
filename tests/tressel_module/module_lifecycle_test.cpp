// TRESSEL.OCX's start and end in a process as others see them: each process that holds the module
// counted in the shared section until it unloads it, no handle of the agent's event when the agent
// never ran, and the window class "CUSTOM_BUTTON": the system's push button with the module's
// pointing hand.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "agentlink/agent_commands.h"
#include "framework/core/handles.h"
#include "tests/fixtures/agent_driver.h"

using namespace agent_driver;

namespace {

KernelHandle NamedEvent(const std::string& name) {
    return KernelHandle(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
}

// tressel_module_holder as a process of its own, told by named events when to unload and end; a
// test's holders differ by their number.
class ModuleHolder {
public:
    explicit ModuleHolder(int number = 0)
        : m_name("tressel_module_holder." + std::to_string(GetCurrentProcessId()) + "." +
                 std::to_string(number)),
          m_loaded(NamedEvent(m_name + ".loaded")),
          m_unload(NamedEvent(m_name + ".unload")),
          m_unloaded(NamedEvent(m_name + ".unloaded")),
          m_exit(NamedEvent(m_name + ".exit")) {
        std::string command = "\"" + BinFolder() + "\\tressel_module_holder.exe\" " + m_name;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started))
            return;
        m_process.reset(started.hProcess);
        CloseHandle(started.hThread);
    }
    ~ModuleHolder() {
        SetEvent(m_unload.get());
        SetEvent(m_exit.get());
        if (m_process && WaitForSingleObject(m_process.get(), 10000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.get(), 1);
    }
    ModuleHolder(const ModuleHolder&) = delete;
    ModuleHolder& operator=(const ModuleHolder&) = delete;

    bool Loaded() { return Reached(m_loaded); }
    bool Unload() {
        SetEvent(m_unload.get());
        return Reached(m_unloaded);
    }

private:
    // The holder's step, or its end, whichever comes first.
    bool Reached(const KernelHandle& step) {
        if (!m_process) return false;
        HANDLE waited[] = {step.get(), m_process.get()};
        return WaitForMultipleObjects(2, waited, FALSE, 10000) == WAIT_OBJECT_0;
    }

    std::string m_name;
    KernelHandle m_loaded, m_unload, m_unloaded, m_exit, m_process;
};

// Tests that load the module here count this process in the section: no agent may hold it too.
class ModuleLifecycleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EndRunningAgents(), 0) << "an agent was left running";
        ASSERT_TRUE(tressel) << "TRESSEL.OCX cannot be loaded";
    }

    LoadedTressel tressel;
};

TEST_F(ModuleLifecycleTest, SecondProcessIsCountedUntilItUnloadsTheModule) {
    const LONG alone = tressel.Count();
    EXPECT_EQ(alone, 1) << "another process holds TRESSEL.OCX";
    ModuleHolder holder;
    ASSERT_TRUE(holder.Loaded()) << "the second process did not load the module";
    EXPECT_EQ(tressel.Count(), alone + 1);
    ASSERT_TRUE(holder.Unload()) << "the second process did not unload the module";
    EXPECT_EQ(tressel.Count(), alone);
}

// Processes that load the module at the same moment meet in one section: none of them makes a
// section of its own, and each is counted once.
TEST_F(ModuleLifecycleTest, ProcessesStartingAtOnceAreCountedInOneSection) {
    const LONG alone = tressel.Count();
    constexpr int kHolders = 6;
    std::vector<std::unique_ptr<ModuleHolder>> holders;
    for (int number = 0; number < kHolders; ++number)
        holders.push_back(std::make_unique<ModuleHolder>(number));
    for (auto& holder : holders) ASSERT_TRUE(holder->Loaded()) << "a holder did not load the module";
    EXPECT_EQ(tressel.Count(), alone + kHolders);
    for (auto& holder : holders) ASSERT_TRUE(holder->Unload()) << "a holder did not unload the module";
    EXPECT_EQ(tressel.Count(), alone);
}

// A handle held by the module would keep the event alive: creating it would find it there.
TEST_F(ModuleLifecycleTest, HoldsNoAgentEventWhenTheAgentNeverRan) {
    KernelHandle created(CreateEventA(nullptr, TRUE, FALSE, kAgentEventName));
    ASSERT_TRUE(created) << GetLastError();
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

// The parent of a button: every WM_COMMAND it receives.
class CommandRecorder {
public:
    CommandRecorder() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TresselModuleCommandRecorder";
        RegisterClassA(&windowClass);
        m_window.reset(CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                       nullptr, nullptr, windowClass.hInstance, nullptr));
        SetWindowLongPtrA(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    HWND Window() const { return m_window.get(); }
    const std::vector<std::pair<WPARAM, LPARAM>>& Commands() const { return m_commands; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<CommandRecorder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_COMMAND && self) self->m_commands.emplace_back(wParam, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    }

    OwnedWindow m_window;
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;
};

constexpr int kButtonId = 204;

TEST_F(ModuleLifecycleTest, CustomButtonIsTheSystemButtonWithThePointingHand) {
    HMODULE module = GetModuleHandleA("TRESSEL.OCX");
    WNDCLASSA system = {}, custom = {};
    ASSERT_TRUE(GetClassInfoA(nullptr, "BUTTON", &system));
    ASSERT_TRUE(GetClassInfoA(module, "CUSTOM_BUTTON", &custom)) << "the module registered no CUSTOM_BUTTON";
    EXPECT_EQ(custom.lpfnWndProc, system.lpfnWndProc);
    EXPECT_EQ(custom.style, system.style);
    EXPECT_EQ(custom.cbClsExtra, system.cbClsExtra);
    EXPECT_EQ(custom.cbWndExtra, system.cbWndExtra);
    EXPECT_EQ(custom.hbrBackground, system.hbrBackground);
    EXPECT_EQ(custom.hCursor, LoadCursorA(module, MAKEINTRESOURCEA(201)));

    ICONINFO hand = {};
    ASSERT_TRUE(GetIconInfo(custom.hCursor, &hand));
    OwnedBitmap mask(hand.hbmMask), colour(hand.hbmColor);
    EXPECT_EQ(hand.xHotspot, 6u);
    EXPECT_EQ(hand.yHotspot, 2u);
}

TEST_F(ModuleLifecycleTest, CustomButtonIsPushedWhilePressedAndTellsItsParentOfTheClick) {
    CommandRecorder parent;
    ASSERT_TRUE(parent.Window());
    OwnedWindow button(CreateWindowExA(0, "CUSTOM_BUTTON", "link", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0,
                                       0, 100, 20, parent.Window(), reinterpret_cast<HMENU>(kButtonId),
                                       GetModuleHandleA("TRESSEL.OCX"), nullptr));
    ASSERT_TRUE(button) << GetLastError();
    EXPECT_EQ(
        GetClassLongPtrA(button.get(), GCLP_HCURSOR),
        reinterpret_cast<ULONG_PTR>(LoadCursorA(GetModuleHandleA("TRESSEL.OCX"), MAKEINTRESOURCEA(201))));

    EXPECT_EQ(SendMessageA(button.get(), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SendMessageA(button.get(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_NE(SendMessageA(button.get(), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_TRUE(parent.Commands().empty()) << "a press alone is no click";
    SendMessageA(button.get(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(SendMessageA(button.get(), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    const std::vector<std::pair<WPARAM, LPARAM>> clicked = {
        {MAKEWPARAM(kButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(button.get())}};
    EXPECT_EQ(parent.Commands(), clicked);
}

}  // namespace
