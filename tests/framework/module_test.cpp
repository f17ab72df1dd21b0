// The library entry: static initialisation, InitInstance, ExitInstance, framework teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {
std::vector<std::string> g_events;
}

extern "C" __declspec(dllexport) void RecordModuleEvent(const char* event) { g_events.push_back(event); }

namespace {

using Events = std::vector<std::string>;

TEST(FrameworkModuleEntry, RunsStaticInitialisationThenInitInstanceAndTearsDownAfterExitInstance) {
    g_events.clear();
    SetEnvironmentVariableA("FRAMEWORK_TESTAPP_FAIL", nullptr);
    HMODULE library = LoadLibraryA("framework_testapp.dll");
    ASSERT_NE(library, nullptr) << GetLastError();
    EXPECT_EQ(g_events,
              (Events{"static", "InitInstance framework_testapp own-handle", "registered ok class"}));
    g_events.clear();
    ASSERT_TRUE(FreeLibrary(library));
    EXPECT_EQ(g_events, (Events{"ExitInstance class", "~app no-class"}))
        << "the framework unregisters its classes after ExitInstance, before static objects end";
}

TEST(FrameworkModuleEntry, AFailedInitInstanceIsFollowedByExitInstanceAndFailsTheLoad) {
    g_events.clear();
    SetEnvironmentVariableA("FRAMEWORK_TESTAPP_FAIL", "1");
    HMODULE library = LoadLibraryA("framework_testapp.dll");
    SetEnvironmentVariableA("FRAMEWORK_TESTAPP_FAIL", nullptr);
    EXPECT_EQ(library, nullptr);
    if (library) FreeLibrary(library);
    ASSERT_GE(g_events.size(), 4u);
    EXPECT_EQ(Events(g_events.begin(), g_events.begin() + 4),
              (Events{"static", "InitInstance framework_testapp own-handle", "registered ok class",
                      "ExitInstance class"}));
}

}  // namespace
