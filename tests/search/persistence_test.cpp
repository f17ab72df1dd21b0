// The Search control's properties as a container and a script see them: their names and
// DISPIDs, their defaults from an empty bag or a new control, the stream form the control
// writes and reads back, a property bag round trip, and puts through automation that only store.
#include <gtest/gtest.h>

#include <ocidl.h>

#include <cstring>
#include <map>
#include <string>

#include "framework/core/com_object.h"
#include "framework/core/comptr.h"
#include "framework/core/variant.h"
#include "hresult_text.h"
#include "search_fixture.h"
#include "test_site.h"

using support::Hr;

namespace search_test {
namespace {

// A property bag that keeps what is written to it, read back in the type it was written.
class MemoryBag final : public ComObject<MemoryBag, IPropertyBag> {
public:
    std::map<std::wstring, Variant> values;

    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        auto found = values.find(name);
        if (found == values.end()) return E_INVALIDARG;
        return VariantCopy(value, found->second.get());
    }
    STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override {
        return VariantCopy(values[name].put(), value);
    }
};

class SearchObject : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_IDispatch, dispatch_.put_void())), Hr(S_OK));
    }

    template <class Interface>
    ComPtr<Interface> As(REFIID iid) const {
        return QueryAs<Interface>(dispatch_.get(), iid);
    }
    DISPID IdOf(const wchar_t* name) const {
        DISPID id = 12345;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(Hr(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)), Hr(S_OK));
        return id;
    }
    Variant Get(DISPID id) const {
        Variant result;
        DISPPARAMS none = {};
        EXPECT_EQ(Hr(dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                       result.put(), nullptr, nullptr)),
                  Hr(S_OK));
        return result;
    }
    void Put(DISPID id, VARIANT value) const {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &named, 1, 1};
        EXPECT_EQ(Hr(dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                                       nullptr, nullptr, nullptr)),
                  Hr(S_OK));
    }
    std::wstring Text(DISPID id) const {
        Variant value = Get(id);
        return V_VT(value.get()) == VT_BSTR ? std::wstring(V_BSTR(value.get())) : L"<not a text>";
    }
    ULONG Colour() const {
        Variant value = Get(DISPID_BACKCOLOR);
        EXPECT_EQ(V_VT(value.get()), VT_UI4);
        return V_UI4(value.get());
    }
    bool Enabled() const {
        Variant value = Get(DISPID_ENABLED);
        EXPECT_EQ(V_VT(value.get()), VT_BOOL);
        return V_BOOL(value.get()) != VARIANT_FALSE;
    }
    void PutText(DISPID id, const wchar_t* text) const {
        VARIANT value;
        V_VT(&value) = VT_BSTR;
        V_BSTR(&value) = SysAllocString(text);
        Put(id, value);
        VariantClear(&value);
    }
    void PutColour(ULONG colour) const {
        VARIANT value;
        V_VT(&value) = VT_UI4;
        V_UI4(&value) = colour;
        Put(DISPID_BACKCOLOR, value);
    }

    ComPtr<IDispatch> dispatch_;
};

TEST_F(SearchObject, PropertiesAnswerTheirNamesWithTheTypeLibrarysDispids) {
    EXPECT_EQ(IdOf(L"QueryString"), 1);
    EXPECT_EQ(IdOf(L"ActiveBase"), 2);
    EXPECT_EQ(IdOf(L"Enabled"), DISPID_ENABLED);
    EXPECT_EQ(IdOf(L"BackColor"), DISPID_BACKCOLOR);
}

TEST_F(SearchObject, ANewControlAndAnEmptyBagGiveTheDefaultsAndANavyBackground) {
    ComPtr<IPersistStreamInit> stream = As<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_TRUE(stream);
    ASSERT_EQ(Hr(stream->InitNew()), Hr(S_OK));
    EXPECT_EQ(Text(1), L"Query Text:");
    EXPECT_EQ(Text(2), L"AntiVirus");
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(Colour(), kNavy);

    ComPtr<IDispatch> loaded;
    ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_IDispatch, loaded.put_void())), Hr(S_OK));
    dispatch_ = std::move(loaded);
    ComPtr<IPersistPropertyBag> bag = As<IPersistPropertyBag>(IID_IPersistPropertyBag);
    ComPtr<fixtures::TextBag> empty(new fixtures::TextBag(std::map<std::wstring, std::wstring>{}));
    ASSERT_EQ(Hr(bag->Load(empty.get(), nullptr)), Hr(S_OK));
    EXPECT_EQ(Text(1), L"Query Text:");
    EXPECT_EQ(Text(2), L"AntiVirus");
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(Colour(), kNavy);
}

TEST_F(SearchObject, PutsThroughAutomationStoreWithoutMarkingTheControlModified) {
    ComPtr<IPersistStreamInit> stream = As<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_EQ(Hr(stream->InitNew()), Hr(S_OK));
    PutText(1, L"Find:");
    PutText(2, L"Mail");
    PutColour(RGB(1, 2, 3));
    EXPECT_EQ(Text(1), L"Find:");
    EXPECT_EQ(Text(2), L"Mail");
    EXPECT_EQ(Colour(), RGB(1, 2, 3));
    EXPECT_EQ(Hr(stream->IsDirty()), Hr(S_FALSE));
}

// The stream form: version, extent, Enabled, BackColor, QueryString, ActiveBase.
TEST_F(SearchObject, TheStreamHoldsEachPropertyOnceInExchangeOrderAndLoadsBack) {
    ComPtr<IPersistStreamInit> persist = As<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_EQ(Hr(persist->InitNew()), Hr(S_OK));
    PutText(1, L"Find:");
    PutText(2, L"Mail");
    PutColour(0x00102030);
    ComPtr<IStream> stream;
    ASSERT_EQ(Hr(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())), Hr(S_OK));
    ASSERT_EQ(Hr(persist->Save(stream.get(), TRUE)), Hr(S_OK));

    STATSTG stat = {};
    ASSERT_EQ(Hr(stream->Stat(&stat, STATFLAG_NONAME)), Hr(S_OK));
    std::string bytes(size_t(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    ASSERT_EQ(Hr(stream->Read(bytes.data(), ULONG(bytes.size()), &read)), Hr(S_OK));
    ASSERT_EQ(read, 4u + 8u + 2u + 4u + 9u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\x01\x00", 4)) << "version 1.0";
    EXPECT_EQ(bytes.substr(12, 2), std::string("\xFF\xFF", 2)) << "Enabled";
    EXPECT_EQ(bytes.substr(14, 4), std::string("\x30\x20\x10\x00", 4)) << "BackColor, once";
    EXPECT_EQ(bytes.substr(18, 9), std::string("\x05\x00\x00\x00"
                                               "Find:",
                                               9));
    EXPECT_EQ(bytes.substr(27, 8), std::string("\x04\x00\x00\x00"
                                               "Mail",
                                               8));

    ComPtr<IDispatch> loaded;
    ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_IDispatch, loaded.put_void())), Hr(S_OK));
    dispatch_ = std::move(loaded);
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(Hr(As<IPersistStreamInit>(IID_IPersistStreamInit)->Load(stream.get())), Hr(S_OK));
    EXPECT_EQ(Text(1), L"Find:");
    EXPECT_EQ(Text(2), L"Mail");
    EXPECT_EQ(Colour(), 0x00102030u);
    EXPECT_TRUE(Enabled());
}

TEST_F(SearchObject, APropertyBagRoundTripKeepsEveryProperty) {
    ComPtr<IPersistPropertyBag> persist = As<IPersistPropertyBag>(IID_IPersistPropertyBag);
    ASSERT_EQ(Hr(persist->InitNew()), Hr(S_OK));
    PutText(1, L"\x041F\x043E\x0438\x0441\x043A:");  // "Поиск:" through the code page 1251
    PutText(2, L"Mail");
    PutColour(RGB(0, 255, 0));
    ComPtr<MemoryBag> bag(new MemoryBag);
    ASSERT_EQ(Hr(persist->Save(bag.get(), TRUE, TRUE)), Hr(S_OK));
    for (const wchar_t* name :
         {L"_Version", L"_ExtentX", L"_ExtentY", L"Enabled", L"BackColor", L"QueryString", L"ActiveBase"})
        EXPECT_EQ(bag->values.count(name), 1u) << "a value for " << name;

    ComPtr<IDispatch> loaded;
    ASSERT_EQ(Hr(fixtures::CreateControl(kSearchClsid, IID_IDispatch, loaded.put_void())), Hr(S_OK));
    dispatch_ = std::move(loaded);
    ASSERT_EQ(Hr(As<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag.get(), nullptr)), Hr(S_OK));
    EXPECT_EQ(Text(1), L"\x041F\x043E\x0438\x0441\x043A:");
    EXPECT_EQ(Text(2), L"Mail");
    EXPECT_EQ(Colour(), RGB(0, 255, 0));
    EXPECT_TRUE(Enabled());
}

TEST_F(SearchObject, TheControlListsItsOnePageAndItsMiscStatus) {
    ComPtr<ISpecifyPropertyPages> pages = As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
    ASSERT_TRUE(pages);
    CAUUID ids = {};
    ASSERT_EQ(Hr(pages->GetPages(&ids)), Hr(S_OK));
    ASSERT_EQ(ids.cElems, 1u);
    EXPECT_TRUE(IsEqualCLSID(ids.pElems[0], kSearchPageClsid));
    CoTaskMemFree(ids.pElems);

    ComPtr<IOleObject> object = As<IOleObject>(IID_IOleObject);
    DWORD status = 0;
    ASSERT_EQ(Hr(object->GetMiscStatus(DVASPECT_CONTENT, &status)), Hr(S_OK));
    EXPECT_EQ(status, 0x00021191u);
    CLSID clsid = {};
    ASSERT_EQ(Hr(As<IPersist>(IID_IPersist)->GetClassID(&clsid)), Hr(S_OK));
    EXPECT_TRUE(IsEqualCLSID(clsid, kSearchClsid));
}

}  // namespace
}  // namespace search_test
