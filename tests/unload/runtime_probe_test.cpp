// What a library built as the deliverables are gets from its runtime on threads: exceptions
// caught on each thread with their own messages, thread-local variables of its own per thread,
// and function-local statics constructed once.
#include <windows.h>

#include <gtest/gtest.h>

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

TEST_F(RuntimeInALibrary, ANewThreadStartsFromTheThreadLocalInitialValue) {
    EXPECT_EQ(Export<ProbeThreadLocalOnNewThreadProc>("ProbeThreadLocalOnNewThread")(),
              kProbeThreadLocalInitial);
}

TEST_F(RuntimeInALibrary, AStaticReachedByThreadsAtOnceIsConstructedOnce) {
    EXPECT_EQ(Export<ProbeStaticConstructionsProc>("ProbeStaticConstructions")(8), 1);
}

}  // namespace
