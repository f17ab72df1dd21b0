// The plug-in's code linked into this program starts as the library does: COM on the test
// thread and the "ActiveXViev" class registered for this program's instance.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include "plugin/view_window_class.h"

namespace {

class PluginModuleStart : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        RegisterViewWindowClass();
        WNDCLASSA registered;
        ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kViewWindowClassName, &registered));
    }
    void TearDown() override { CoUninitialize(); }
};

const testing::Environment* const g_moduleStart = testing::AddGlobalTestEnvironment(new PluginModuleStart);

}  // namespace
