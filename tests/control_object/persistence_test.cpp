// The painting control's one exchange routine through every persistence interface a container
// uses: round trips through a stream, a property bag and a storage, the stream's exact bytes, a
// bag of page attributes read by name, the reset that a new control gets, and the dirty state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "control_host.h"
#include "hresult_text.h"
#include "memory_media.h"
#include "recording_bag.h"

using support::Hr;

namespace control_object_test {
namespace {

HRESULT Put(IUnknown* control, DISPID dispid, Variant value) {
    ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(control, IID_IDispatch);
    if (!dispatch) return E_NOINTERFACE;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{value.get(), &named, 1, 1};
    return dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// Where a saved control went.
struct Saved {
    ComPtr<IStream> stream;
    ComPtr<RecordingBag> bag{new RecordingBag};
    ComPtr<IStorage> storage;
};

struct Medium {
    const char* name;
    HRESULT (*save)(IUnknown* control, Saved& saved);
    HRESULT (*load)(IUnknown* control, Saved& saved);
};

const Medium kMedia[] = {
    {"Stream",
     [](IUnknown* control, Saved& saved) {
         CreateStreamOnHGlobal(nullptr, TRUE, saved.stream.put());
         return QueryAs<IPersistStreamInit>(control, IID_IPersistStreamInit)->Save(saved.stream.get(), TRUE);
     },
     [](IUnknown* control, Saved& saved) {
         Rewind(saved.stream.get());
         return QueryAs<IPersistStreamInit>(control, IID_IPersistStreamInit)->Load(saved.stream.get());
     }},
    {"PropertyBag",
     [](IUnknown* control, Saved& saved) {
         return QueryAs<IPersistPropertyBag>(control, IID_IPersistPropertyBag)
             ->Save(saved.bag.get(), TRUE, TRUE);
     },
     [](IUnknown* control, Saved& saved) {
         return QueryAs<IPersistPropertyBag>(control, IID_IPersistPropertyBag)
             ->Load(saved.bag.get(), nullptr);
     }},
    {"Storage",
     [](IUnknown* control, Saved& saved) {
         saved.storage = EmptyStorage();
         ComPtr<IPersistStorage> persist = QueryAs<IPersistStorage>(control, IID_IPersistStorage);
         const HRESULT hr = persist->Save(saved.storage.get(), FALSE);
         return SUCCEEDED(hr) ? persist->SaveCompleted(nullptr) : hr;
     },
     [](IUnknown* control, Saved& saved) {
         return QueryAs<IPersistStorage>(control, IID_IPersistStorage)->Load(saved.storage.get());
     }},
};

class Persistence : public ControlTest {
protected:
    ComPtr<IUnknown> NewControl() {
        ComPtr<IOleObject> object = Create(control_probe::kPaintingClsid);
        EXPECT_TRUE(object);
        EXPECT_EQ(Hr(QueryAs<IPersistStreamInit>(object.get(), IID_IPersistStreamInit)->InitNew()), Hr(S_OK));
        return ComPtr<IUnknown>(object.get());
    }
    static void SetEverything(IUnknown* control) {
        ASSERT_EQ(Hr(Put(control, 1, Variant::Text(L"Saved"))), Hr(S_OK));
        ASSERT_EQ(Hr(Put(control, 2, Variant::Long(42))), Hr(S_OK));
        ASSERT_EQ(Hr(Put(control, 3, Variant::Bool(true))), Hr(S_OK));
        ASSERT_EQ(Hr(Put(control, DISPID_ENABLED, Variant::Bool(false))), Hr(S_OK));
        ASSERT_EQ(Hr(Put(control, DISPID_BACKCOLOR, Variant::Long(0x123456))), Hr(S_OK));
    }
};

class RoundTrip : public Persistence, public ::testing::WithParamInterface<Medium> {};

TEST_P(RoundTrip, ANewControlLoadsWhatAnotherSaved) {
    Saved saved;
    {
        ComPtr<IUnknown> first = NewControl();
        SetEverything(first.get());
        ASSERT_EQ(Hr(GetParam().save(first.get(), saved)), Hr(S_OK));
        EXPECT_EQ(Hr(QueryAs<IPersistStreamInit>(first.get(), IID_IPersistStreamInit)->IsDirty()),
                  Hr(S_FALSE))
            << "a save that clears the dirty state leaves the control clean";
    }
    ComPtr<IUnknown> second = NewControl();
    ASSERT_EQ(Hr(GetParam().load(second.get(), saved)), Hr(S_OK));
    const control_probe::Loaded& loaded = record().loaded;
    EXPECT_STREQ(loaded.caption, "Saved");
    EXPECT_EQ(loaded.count, 42);
    EXPECT_TRUE(loaded.armed);
    EXPECT_FALSE(loaded.enabled);
    EXPECT_EQ(loaded.backColor, 0x123456u);
    EXPECT_EQ(Hr(QueryAs<IPersistStreamInit>(second.get(), IID_IPersistStreamInit)->IsDirty()), Hr(S_FALSE));
}

INSTANTIATE_TEST_SUITE_P(Media, RoundTrip, ::testing::ValuesIn(kMedia), support::CaseName());

class CountingLog final : public ComObject<CountingLog, IErrorLog> {
public:
    STDMETHODIMP AddError(LPCOLESTR, EXCEPINFO*) override {
        ++errors;
        return S_OK;
    }
    int errors = 0;
};

std::string Bytes4(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

TEST_F(Persistence, TheStreamHoldsTheBaseExchangeThenTheControlsInOrder) {
    ComPtr<IUnknown> control = NewControl();
    ASSERT_EQ(Hr(Put(control.get(), 1, Variant::Text(L"Hi"))), Hr(S_OK));
    SIZEL extent{};
    ASSERT_EQ(Hr(QueryAs<IOleObject>(control.get(), IID_IOleObject)->GetExtent(DVASPECT_CONTENT, &extent)),
              Hr(S_OK));
    ComPtr<IStream> stream;
    ASSERT_EQ(Hr(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())), Hr(S_OK));
    ComPtr<IPersistStreamInit> persist = QueryAs<IPersistStreamInit>(control.get(), IID_IPersistStreamInit);
    ULARGE_INTEGER sizeMax{};
    ASSERT_EQ(Hr(persist->GetSizeMax(&sizeMax)), Hr(S_OK));
    ASSERT_EQ(Hr(persist->Save(stream.get(), FALSE)), Hr(S_OK));

    const std::string expected = Bytes4(0x00010000) + Bytes4(DWORD(extent.cx)) + Bytes4(DWORD(extent.cy)) +
                                 std::string("\xFF\xFF", 2) + Bytes4(0x80000000 | COLOR_WINDOW) + Bytes4(2) +
                                 "Hi" + Bytes4(7) + std::string("\0\0", 2);
    EXPECT_EQ(BytesOf(stream.get()), expected);
    EXPECT_EQ(sizeMax.QuadPart, expected.size());
    EXPECT_EQ(Hr(persist->IsDirty()), Hr(S_OK)) << "a save that keeps the dirty state";
}

TEST_F(Persistence, ABagOfPageAttributesIsReadByNameOnceEachWithoutTheErrorLog) {
    ComPtr<IUnknown> control = NewControl();
    ComPtr<RecordingBag> bag(new RecordingBag);
    bag->Put(L"Caption", Variant::Text(L"From the page"));
    bag->Put(L"Count", Variant::Text(L"12"));
    bag->Put(L"Enabled", Variant::Text(L"0"));
    bag->Put(L"BackColor", Variant::Text(L"not a colour"));
    ComPtr<CountingLog> log(new CountingLog);
    ASSERT_EQ(
        Hr(QueryAs<IPersistPropertyBag>(control.get(), IID_IPersistPropertyBag)->Load(bag.get(), log.get())),
        Hr(S_OK));
    EXPECT_EQ(log->errors, 0);

    const control_probe::Loaded& loaded = record().loaded;
    EXPECT_STREQ(loaded.caption, "From the page");
    EXPECT_EQ(loaded.count, 12);
    EXPECT_FALSE(loaded.armed) << "a name the bag lacks takes its default";
    EXPECT_FALSE(loaded.enabled);
    EXPECT_EQ(loaded.backColor, 0x80000000u | COLOR_WINDOW)
        << "a value that does not convert takes its default";
    const std::vector<BagCall> expected = {
        {L"_Version", VT_I4, nullptr},  {L"_ExtentX", VT_I4, nullptr},  {L"_ExtentY", VT_I4, nullptr},
        {L"Enabled", VT_BOOL, nullptr}, {L"BackColor", VT_I4, nullptr}, {L"Caption", VT_BSTR, nullptr},
        {L"Count", VT_I4, nullptr},     {L"Armed", VT_BOOL, nullptr},
    };
    EXPECT_EQ(bag->Reads(), expected);
}

TEST_F(Persistence, InitNewResetsEveryPropertyAndLeavesTheControlClean) {
    ComPtr<IUnknown> control = NewControl();
    SetEverything(control.get());
    ComPtr<IPersistStreamInit> persist = QueryAs<IPersistStreamInit>(control.get(), IID_IPersistStreamInit);
    EXPECT_EQ(Hr(persist->IsDirty()), Hr(S_OK));

    ASSERT_EQ(Hr(persist->InitNew()), Hr(S_OK));
    const control_probe::Loaded& loaded = record().loaded;
    EXPECT_STREQ(loaded.caption, "Painting");
    EXPECT_EQ(loaded.count, 7);
    EXPECT_FALSE(loaded.armed);
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.backColor, 0x80000000u | COLOR_WINDOW);
    EXPECT_EQ(Hr(persist->IsDirty()), Hr(S_FALSE));
}

TEST_F(Persistence, APersistStreamContainerLoadsWhatTheStreamInitInterfaceSaved) {
    Saved saved;
    {
        ComPtr<IUnknown> first = NewControl();
        SetEverything(first.get());
        ASSERT_EQ(Hr(kMedia[0].save(first.get(), saved)), Hr(S_OK));
    }
    ComPtr<IUnknown> second = NewControl();
    ComPtr<IPersistStream> persist = QueryAs<IPersistStream>(second.get(), IID_IPersistStream);
    ASSERT_TRUE(persist);
    CLSID clsid = CLSID_NULL;
    EXPECT_EQ(Hr(persist->GetClassID(&clsid)), Hr(S_OK));
    EXPECT_TRUE(IsEqualCLSID(clsid, control_probe::kPaintingClsid));
    Rewind(saved.stream.get());
    ASSERT_EQ(Hr(persist->Load(saved.stream.get())), Hr(S_OK));
    EXPECT_STREQ(record().loaded.caption, "Saved");
}

}  // namespace
}  // namespace control_object_test
