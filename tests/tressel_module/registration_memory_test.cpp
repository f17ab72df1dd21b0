// TRESSEL.OCX's self-registration with its allocations failing at each point in turn, built from
// the module's code into a test library whose allocator can run dry. DllRegisterServer and
// DllUnregisterServer answer an HRESULT every time (E_OUTOFMEMORY when the failure reaches them,
// SELFREG_E_CLASS when a class's registration fails on it) and succeed once memory suffices. The
// build's registration is put back at the end.
#include <gtest/gtest.h>

#include <windows.h>

#include <olectl.h>

#include <string>

#include "apartment.h"
#include "case_name.h"
#include "framework/core/handles.h"
#include "hresult_text.h"
#include "tressel_files.h"
#include "tressel_sources.h"

using support::Hr;

namespace {

template <class Function>
Function* Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct EntryCase {
    const char* name;  // the export
};

class RegistrationWithoutMemory : public testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr(com_.result()), Hr(S_OK));
        ASSERT_TRUE(library_) << tressel_sources::kLibraryName;
        entry_ = Export<HRESULT WINAPI()>(library_.get(), GetParam().name);
        fail_ = Export<tressel_sources::FailFunction>(library_.get(), "FailAllocationsAfter");
        stop_ = Export<tressel_sources::StopFunction>(library_.get(), "StopFailingAllocations");
        ASSERT_TRUE(entry_ && fail_ && stop_);
    }

    // The entry's answer with `granted` allocations allowed; whether one was refused.
    HRESULT CallWith(int granted, bool& refused) {
        fail_(granted);
        const HRESULT hr = entry_();
        refused = stop_() != FALSE;
        return hr;
    }

    tressel_module::BuildRegistrationRestorer restorer_;
    // As regsvr32 calls them: DllUnregisterServer uses the caller's COM.
    support::Apartment com_{support::Apartment::Kind::ole};
    LoadedModule library_{LoadLibraryA(tressel_sources::kLibraryName)};
    HRESULT(WINAPI* entry_)() = nullptr;
    tressel_sources::FailFunction* fail_ = nullptr;
    tressel_sources::StopFunction* stop_ = nullptr;
};

TEST_P(RegistrationWithoutMemory, TheFirstAllocationFailingAnswersOutOfMemory) {
    bool refused = false;
    EXPECT_EQ(Hr(CallWith(0, refused)), Hr(E_OUTOFMEMORY));
    EXPECT_TRUE(refused);
}

TEST_P(RegistrationWithoutMemory, EveryAllocationFailingInTurnAnswersAFailureUntilMemorySuffices) {
    constexpr int kMostAllocations = 5000;
    int granted = 0;
    for (; granted < kMostAllocations; ++granted) {
        SCOPED_TRACE("allocations granted: " + std::to_string(granted));
        bool refused = false;
        const HRESULT hr = CallWith(granted, refused);
        if (!refused) {
            EXPECT_EQ(Hr(hr), Hr(S_OK));
            break;
        }
        EXPECT_TRUE(hr == E_OUTOFMEMORY || hr == SELFREG_E_CLASS) << Hr(hr);
    }
    EXPECT_LT(granted, kMostAllocations) << "the call succeeds once its allocations are granted";
    EXPECT_GT(granted, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, RegistrationWithoutMemory,
                         testing::Values(EntryCase{"DllRegisterServer"}, EntryCase{"DllUnregisterServer"}),
                         support::CaseName());

}  // namespace
