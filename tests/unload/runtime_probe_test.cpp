// What a library built as the deliverables are gets from its runtime on threads: exceptions
// caught on each thread with their own messages, thread-local variables of its own per thread,
// and function-local statics constructed once.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/unload/process_resources.h"
#include "tests/unload/runtime_probe.h"

namespace {

class RuntimeInALibrary : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_module, nullptr) << "LoadLibrary: " << GetLastError(); }
    void TearDown() override {
        if (m_module) FreeLibrary(m_module);
    }

    template <typename Proc>
    Proc Export(const char* name) {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    HMODULE m_module = LoadLibraryA("unload_runtime_probe.dll");
};

TEST_F(RuntimeInALibrary, TheCallingThreadCatchesEveryNestedException) {
    EXPECT_EQ(Export<ProbeCatchHereProc>("ProbeCatchHere")(25), 25);
}

TEST_F(RuntimeInALibrary, ThreadsThrowingAtOnceEachCatchTheirOwnExceptions) {
    EXPECT_EQ(Export<ProbeCatchOnThreadsProc>("ProbeCatchOnThreads")(8, 200), 8);
}

// Each ended thread's exception state and thread-local values go when it ends, not at unload.
TEST_F(RuntimeInALibrary, ThreadsThatEndWhileItStaysLoadedGiveBackWhatTheyHeld) {
    auto catchOnThreads = Export<ProbeCatchOnThreadsProc>("ProbeCatchOnThreads");
    for (int i = 0; i < 5; ++i) ASSERT_EQ(catchOnThreads(4, 3), 4);
    const unload_test::Resources before = unload_test::Measure();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(catchOnThreads(4, 3), 4);
    const unload_test::Resources after = unload_test::Measure();
    const long long growth =
        static_cast<long long>(after.heapBytes) - static_cast<long long>(before.heapBytes);
    EXPECT_LE(growth, 4000) << "heap grew by " << growth << " bytes over 400 ended threads";
    EXPECT_EQ(after.handles, before.handles);
}

TEST_F(RuntimeInALibrary, ANewThreadStartsFromTheThreadLocalInitialValue) {
    EXPECT_EQ(Export<ProbeThreadLocalOnNewThreadProc>("ProbeThreadLocalOnNewThread")(),
              kProbeThreadLocalInitial);
}

TEST_F(RuntimeInALibrary, AStaticReachedByThreadsAtOnceIsConstructedOnce) {
    EXPECT_EQ(Export<ProbeStaticConstructionsProc>("ProbeStaticConstructions")(8), 1);
}

}  // namespace
