// What an instance keeps of the program's own memory and of the browser's, when the
// allocator fails in NPP_New, when one instance is given window after window, and when the
// browser's window destroys the instance while it is being built.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "plugin/embed_instance.h"
#include "plugin/np_entry.h"
#include "tests/plugin/allocation_probe.h"
#include "tests/plugin/counting_browser.h"

namespace {

// The plug-in's code linked into this program, started as a browser starts a plug-in.
class InProcessPlugin : public testing::Test {
protected:
    void SetUp() override {
        counting_browser::ResetCounts();
        m_plugin.size = sizeof(m_plugin);
        ASSERT_EQ(NP_GetEntryPoints(&m_plugin), NPERR_NO_ERROR);
        ASSERT_EQ(NP_Initialize(&m_host), NPERR_NO_ERROR);
    }
    void TearDown() override { EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR); }

    NPError New(NPP instance, int granted) {
        char* names[] = {const_cast<char*>("Caption"), const_cast<char*>("Width")};
        char* values[] = {const_cast<char*>("abc"), const_cast<char*>("10")};
        char mime[] = "application/oleobject";
        allocation_probe::FailingAllocations limit(granted);
        return m_plugin.newp(mime, instance, NP_EMBED, 2, names, values, nullptr);
    }

    NPNetscapeFuncs m_host = counting_browser::Table();
    NPPluginFuncs m_plugin = {};
};

class AttributeMapFailure : public InProcessPlugin, public testing::WithParamInterface<int> {};

// 0: the map itself cannot be made; 1 and 2: the copy of the first or second attribute.
TEST_P(AttributeMapFailure, NppNewAnswersOutOfMemoryAndGivesEverythingBack) {
    const long blocksBefore = allocation_probe::LiveBlocks();
    NPP_t instance = {reinterpret_cast<void*>(0x5EA1ED), nullptr};
    const NPError result = New(&instance, GetParam());
    EXPECT_EQ(result, NPERR_OUT_OF_MEMORY_ERROR);
    EXPECT_EQ(instance.pdata, nullptr);
    EXPECT_EQ(counting_browser::LiveBlocks(), 0);
    EXPECT_EQ(counting_browser::Frees(), 1);
    EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(Allocations, AttributeMapFailure, testing::Values(0, 1, 2));

// Past the attributes, NPP_New lists the instance among the plug-in's live ones; running out
// of memory there, too, answers out of memory with nothing kept.
TEST_F(InProcessPlugin, NppNewOutOfMemoryAtAnyStepGivesEverythingBack) {
    int granted = 0;
    NPP_t instance = {};
    NPError result = NPERR_OUT_OF_MEMORY_ERROR;
    for (; granted < 16; ++granted) {
        SCOPED_TRACE("allocations granted: " + std::to_string(granted));
        const long blocksBefore = allocation_probe::LiveBlocks();
        const long freesBefore = counting_browser::Frees();
        instance = {reinterpret_cast<void*>(0x5EA1ED), nullptr};
        result = New(&instance, granted);
        if (result != NPERR_OUT_OF_MEMORY_ERROR) break;
        EXPECT_EQ(instance.pdata, nullptr);
        EXPECT_EQ(counting_browser::LiveBlocks(), 0);
        EXPECT_EQ(counting_browser::Frees(), freesBefore + 1);
        EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
    }
    ASSERT_EQ(result, NPERR_NO_ERROR);
    EXPECT_GE(granted, 4) << "the map, two attributes and the listing each need memory";
    NPSavedData* saved = nullptr;
    EXPECT_EQ(m_plugin.destroy(&instance, &saved), NPERR_NO_ERROR);
    EXPECT_EQ(counting_browser::LiveBlocks(), 0);
}

TEST_F(InProcessPlugin, WindowAfterWindowKeepsOneContainerAndDestroyGivesAllBack) {
    HWND windows[2] = {
        CreateWindowExA(0, "STATIC", "first", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr),
        CreateWindowExA(0, "STATIC", "second", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr)};
    NPWindow structures[2] = {};
    NPWindow nullHandle = {};
    for (int i = 0; i < 2; ++i) structures[i].window = windows[i];
    // A different window, a null window and the same window again each build anew.
    NPWindow* sequence[] = {&structures[0], &structures[1], &nullHandle,
                            &structures[1], nullptr,        &structures[0]};
    // The window holding the container after each step; the other one is left empty.
    const int holder[] = {0, 1, 1, 1, 1, 0};
    // The first round makes what the framework keeps for the module's whole life; from the
    // second on, an instance gives back all it took.
    for (int round = 0; round < 2; ++round) {
        const long blocksBefore = allocation_probe::LiveBlocks();
        NPP_t instance = {};
        ASSERT_EQ(New(&instance, 1000), NPERR_NO_ERROR);
        long withContainer = 0;
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
            EXPECT_EQ(m_plugin.setwindow(&instance, sequence[step]), NPERR_NO_ERROR);
            const auto* record = static_cast<EmbedInstance*>(instance.pdata);
            ASSERT_NE(record->container, nullptr);
            EXPECT_NE(record->container->view, nullptr);
            if (!withContainer) withContainer = allocation_probe::LiveBlocks();
            EXPECT_EQ(allocation_probe::LiveBlocks(), withContainer) << "one container at a time";
            EXPECT_NE(GetWindow(windows[holder[step]], GW_CHILD), nullptr);
            EXPECT_EQ(GetWindow(windows[1 - holder[step]], GW_CHILD), nullptr);
        }
        NPSavedData* saved = nullptr;
        EXPECT_EQ(m_plugin.destroy(&instance, &saved), NPERR_NO_ERROR);
        if (round > 0) {
            EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
        }
        EXPECT_EQ(counting_browser::LiveBlocks(), 0);
        EXPECT_EQ(GetWindow(windows[0], GW_CHILD), nullptr);
    }
    for (HWND window : windows) DestroyWindow(window);
}

// A browser's window, subclassed, that destroys the instance from the WM_PARENTNOTIFY that
// creating the view sends it.
struct DestroyingWindow {
    DestroyingWindow(const NPPluginFuncs& plugin, NPP instance) : plugin(plugin), instance(instance) {
        handle = CreateWindowExA(0, "STATIC", "embed area", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ownProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
    }
    ~DestroyingWindow() { DestroyWindow(handle); }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<DestroyingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE && !self->destroys++) {
            NPSavedData* saved = nullptr;
            self->destroyResult = self->plugin.destroy(self->instance, &saved);
        }
        return CallWindowProcA(self->ownProcedure, window, message, wParam, lParam);
    }

    const NPPluginFuncs& plugin;
    NPP instance;
    HWND handle = nullptr;
    WNDPROC ownProcedure = nullptr;
    int destroys = 0;
    NPError destroyResult = -1;
};

// The container without a control, so that every block the test sees is the plug-in's.
TEST_F(InProcessPlugin, ADestroyDuringTheBuildGivesEverythingBackOnceTheBuildUnwinds) {
    // The first round makes what the framework keeps for the module's whole life.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const long blocksBefore = allocation_probe::LiveBlocks();
        const long doubleFreesBefore = allocation_probe::DoubleFrees();
        NPP_t instance = {};
        ASSERT_EQ(New(&instance, 1000), NPERR_NO_ERROR);
        {
            allocation_probe::KeepFreedBlocks keep;
            DestroyingWindow window(m_plugin, &instance);
            NPWindow structure = {};
            structure.window = window.handle;
            EXPECT_EQ(m_plugin.setwindow(&instance, &structure), NPERR_INVALID_INSTANCE_ERROR);
            EXPECT_EQ(window.destroys, 1);
            EXPECT_EQ(window.destroyResult, NPERR_NO_ERROR);
            EXPECT_EQ(instance.pdata, nullptr);
            EXPECT_EQ(GetWindow(window.handle, GW_CHILD), nullptr);
            EXPECT_EQ(GetWindowLongPtrA(window.handle, GWLP_WNDPROC),
                      reinterpret_cast<LONG_PTR>(DestroyingWindow::Procedure));
        }
        EXPECT_EQ(allocation_probe::DoubleFrees(), doubleFreesBefore);
        EXPECT_EQ(counting_browser::LiveBlocks(), 0);
        if (round > 0) {
            EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
        }
    }
}

}  // namespace
