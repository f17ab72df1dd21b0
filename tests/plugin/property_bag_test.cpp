// The property bag as a control sees it through IPropertyBag: lookup by ANSI name, first
// value written wins, deep copies out, conversion with the error log told of failures.
#include "plugin/property_bag.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <ostream>
#include <string>

#include "framework/core/comptr.h"
#include "framework/core/variant.h"
#include "tests/plugin/allocation_probe.h"
#include "tests/plugin/com_fakes.h"

namespace {

// A non-null value that no object has, put into an out pointer before a query. A refused query
// passes only if it wrote null over it.
void* const kMarker = reinterpret_cast<void*>(0x5EA1ED);

// The bag is created with no references, so the one the query adds is the only one. The raw
// pointer is therefore not released here, and resetting the returned pointer ends the bag.
ComPtr<IPropertyBag> NewBag() {
    ComPtr<IPropertyBag> bag;
    auto* created = new CPropertyBag;
    const HRESULT hr = created->QueryInterface(IID_IPropertyBag, bag.put_void());
    EXPECT_EQ(hr, S_OK) << std::hex << hr;
    return bag;
}

// The local value is cleared on return, so a later read finds the text only because the bag made a
// copy of its own.
HRESULT WriteText(IPropertyBag& bag, const wchar_t* name, const wchar_t* text) {
    Variant value = Variant::Text(text);
    return bag.Write(name, value.get());
}

// A null BSTR is a valid empty string, but std::wstring cannot be built from a null pointer, so it
// is tested first. A value of another type also gives the empty text, which is why tests that care
// about the type check it separately.
std::wstring TextOf(const Variant& value) {
    return V_VT(value.get()) == VT_BSTR && V_BSTR(value.get()) ? std::wstring(V_BSTR(value.get())) : L"";
}

TEST(PropertyBag, ReadIntoAnEmptyValueGivesAnIndependentCopyOfTheText) {
    ComPtr<IPropertyBag> bag = NewBag();
    ASSERT_EQ(WriteText(*bag.get(), L"Caption", L"abc"), S_OK);
    // A fresh value is VT_EMPTY, which asks for no conversion, so the entry comes back in the type
    // it was stored with.
    Variant read;
    const HRESULT hr = bag->Read(L"Caption", read.get(), nullptr);
    ASSERT_EQ(hr, S_OK) << std::hex << hr;
    ASSERT_EQ(V_VT(read.get()), VT_BSTR);
    bag.reset();  // the bag and its own copy are gone; the caller's copy stays
    EXPECT_EQ(TextOf(read), L"abc");
}

// No expected result is listed: the test gets it by making the same conversion directly.
struct ConversionCase {
    const wchar_t* stored;
    VARTYPE requested;
};

// A narrow stream does not print wide text as text, so the length stands for it. The case of
// "twelve" as VT_I4 prints "text of 6 characters as type 3".
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << "text of " << std::wcslen(c.stored) << " characters as type " << c.requested;
}

class PropertyBagConversion : public testing::TestWithParam<ConversionCase> {};

// The bag answers what VariantChangeType answers for the stored text, and tells the error log
// of a failure with the caller's name and the conversion's own code.
TEST_P(PropertyBagConversion, ConvertsToTheRequestedTypeOrReportsTheFailure) {
    const ConversionCase& c = GetParam();
    Variant stored = Variant::Text(c.stored), expected;
    // This direct conversion is the reference for both branches below. "12" as VT_I4 gives 12,
    // "twelve" is a type mismatch, and "70000" overflows VT_I2, whose largest value is 32767.
    const HRESULT direct = VariantChangeType(expected.get(), stored.get(), 0, c.requested);

    ComPtr<IPropertyBag> bag = NewBag();
    ASSERT_EQ(bag->Write(L"Width", stored.get()), S_OK);
    RecordingErrorLog log;
    Variant read;
    // The type in the caller's value is an input to Read: it names the type wanted. It must be set
    // before the call, or the stored text would come back unconverted.
    V_VT(read.get()) = c.requested;
    const HRESULT hr = bag->Read(L"Width", read.get(), &log);
    if (SUCCEEDED(direct)) {
        EXPECT_EQ(hr, S_OK) << std::hex << hr;
        EXPECT_EQ(V_VT(read.get()), c.requested);
        // The two values are compared by content, because for VT_BSTR each holds its own string
        // and the pointers differ.
        EXPECT_EQ(VarCmp(read.get(), expected.get(), LOCALE_USER_DEFAULT, 0), VARCMP_EQ);
        EXPECT_TRUE(log.calls().empty());
    } else {
        // The caller gets only the general code, and the exact reason goes to the log. For "70000"
        // as VT_I2, Read answers E_FAIL while scode carries DISP_E_OVERFLOW.
        EXPECT_EQ(hr, E_FAIL) << std::hex << hr;
        ASSERT_EQ(log.calls().size(), 1u);
        const EXCEPINFO& info = log.calls()[0].info;
        EXPECT_EQ(log.calls()[0].name, L"Width");
        EXPECT_EQ(info.scode, direct) << std::hex << info.scode;
        // An EXCEPINFO carries its error in either wCode or scode, so wCode has to be zero when
        // scode is filled. The null strings leave the log nothing to free.
        EXPECT_EQ(info.wCode, 0);
        EXPECT_EQ(info.bstrSource, nullptr);
        EXPECT_EQ(info.bstrDescription, nullptr);
        EXPECT_EQ(info.bstrHelpFile, nullptr);
        EXPECT_EQ(info.dwHelpContext, 0u);
        EXPECT_EQ(info.pfnDeferredFillIn, nullptr);
    }
    // The log is a local object, so a reference the bag kept would outlive it. The count must be
    // back at zero once Read returns.
    EXPECT_EQ(log.RefCount(), 0u);
    // The entry itself is unchanged: it still reads as the text written.
    Variant again;
    ASSERT_EQ(bag->Read(L"Width", again.get(), nullptr), S_OK);
    EXPECT_EQ(TextOf(again), c.stored);
}

// The cases cover a conversion that succeeds, text that is no number, a negative number, a number
// out of range, empty text, a Boolean, and a request for the type already stored.
INSTANTIATE_TEST_SUITE_P(Cases, PropertyBagConversion,
                         testing::Values(ConversionCase{L"12", VT_I4}, ConversionCase{L"twelve", VT_I4},
                                         ConversionCase{L"-7", VT_I2}, ConversionCase{L"70000", VT_I2},
                                         ConversionCase{L"", VT_I4}, ConversionCase{L"0", VT_BOOL},
                                         ConversionCase{L"12", VT_BSTR}));

// "wide" is no number, so the failure path runs with nobody to report to. The bag has to test the
// log pointer before using it.
TEST(PropertyBag, AFailedReadWithoutAnErrorLogStillAnswersEFail) {
    ComPtr<IPropertyBag> bag = NewBag();
    ASSERT_EQ(WriteText(*bag.get(), L"Width", L"wide"), S_OK);
    Variant read;
    V_VT(read.get()) = VT_I4;
    const HRESULT hr = bag->Read(L"Width", read.get(), nullptr);
    EXPECT_EQ(hr, E_FAIL) << std::hex << hr;
}

struct LookupCase {
    const char* behaviour;
    // A null second name means that only one entry is written.
    const wchar_t* written[2];  // names written in order, with values "first" and "second"
    const wchar_t* asked;
    HRESULT expected;
    // Null when the lookup is expected to fail, in which case the caller's value must stay empty.
    const wchar_t* value;  // expected text on success
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.behaviour; }

class PropertyBagLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(PropertyBagLookup, FindsTheFirstEntryWhoseAnsiNameIsEqual) {
    const LookupCase& c = GetParam();
    ComPtr<IPropertyBag> bag = NewBag();
    const wchar_t* values[] = {L"first", L"second"};
    for (int i = 0; i < 2; ++i) {
        // An unused slot is skipped, since writing a null name would answer E_POINTER and stop the
        // test.
        if (c.written[i]) {
            ASSERT_EQ(WriteText(*bag.get(), c.written[i], values[i]), S_OK);
        }
    }
    RecordingErrorLog log;
    Variant read;
    const HRESULT hr = bag->Read(c.asked, read.get(), &log);
    EXPECT_EQ(hr, c.expected) << c.behaviour << ": " << std::hex << hr;
    if (c.value) {
        EXPECT_EQ(TextOf(read), c.value) << c.behaviour;
    } else {
        EXPECT_EQ(V_VT(read.get()), VT_EMPTY) << c.behaviour;
    }
    // An absent name is told by the return code alone. Only a failed conversion reaches the error
    // log.
    EXPECT_TRUE(log.calls().empty()) << c.behaviour;
}

// The case with U+4E00 and U+4E8C relies on a code page that has neither character. In code page
// 1252 both names become "?x", so asking for the second finds the entry written under the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyBagLookup,
    testing::Values(
        LookupCase{"names are case-sensitive", {L"Caption", nullptr}, L"caption", E_INVALIDARG, nullptr},
        LookupCase{
            "the first value written stays the one read", {L"Width", L"Width"}, L"Width", S_OK, L"first"},
        LookupCase{"an absent name", {L"Width", L"Height"}, L"Depth", E_INVALIDARG, nullptr},
        LookupCase{"no trimming", {L"Width", nullptr}, L"Width ", E_INVALIDARG, nullptr},
        LookupCase{"the empty name is a name", {L"", L"x"}, L"", S_OK, L"first"},
        // Characters missing from the code page become its default character.
        LookupCase{"names equal in the ANSI code page are one name",
                   {L"\x4E00x", nullptr},
                   L"\x4E8Cx",
                   S_OK,
                   L"first"},
        LookupCase{"Cyrillic names compare in the code page",
                   {L"\x0418\x043C\x044F", nullptr},
                   L"\x0418\x043C\x044F",
                   S_OK,
                   L"first"}));

TEST(PropertyBag, NullArgumentsAnswerEPointerAndAddNothing) {
    ComPtr<IPropertyBag> bag = NewBag();
    Variant value;
    HRESULT hr = bag->Write(nullptr, value.get());
    EXPECT_EQ(hr, E_POINTER) << std::hex << hr;
    hr = bag->Write(L"", nullptr);
    EXPECT_EQ(hr, E_POINTER) << std::hex << hr;
    hr = bag->Read(nullptr, value.get(), nullptr);
    EXPECT_EQ(hr, E_POINTER) << std::hex << hr;
    hr = bag->Read(L"", nullptr, nullptr);
    EXPECT_EQ(hr, E_POINTER) << std::hex << hr;
    // The refused calls used the empty name, which is a valid one. An entry added by mistake under
    // it would be found here, so E_INVALIDARG shows that the bag is still empty.
    hr = bag->Read(L"", value.get(), nullptr);
    EXPECT_EQ(hr, E_INVALIDARG) << std::hex << hr;
}

TEST(PropertyBag, AValueThatCannotBeCopiedIsReportedAndAddsNoEntry) {
    ComPtr<IPropertyBag> bag = NewBag();
    VARIANT broken;
    VariantInit(&broken);
    V_VT(&broken) = 0x7FFF;  // no such type
    Variant copy;
    // The code to expect is taken from VariantCopy itself, since Write has to pass on the failure
    // of its own copy unchanged.
    const HRESULT direct = VariantCopy(copy.get(), &broken);
    ASSERT_TRUE(FAILED(direct)) << std::hex << direct;

    HRESULT hr = bag->Write(L"Broken", &broken);
    EXPECT_EQ(hr, direct) << std::hex << hr;
    // The failed write must not leave an entry with an empty value behind, which this read would
    // find and answer with S_OK.
    Variant read;
    hr = bag->Read(L"Broken", read.get(), nullptr);
    EXPECT_EQ(hr, E_INVALIDARG) << std::hex << hr;
}

TEST(PropertyBag, AnEntryThatCannotBeAllocatedAnswersEOutOfMemory) {
    ComPtr<IPropertyBag> bag = NewBag();
    Variant value;
    HRESULT hr;
    {
        // Allocations fail only inside these braces. The bag exists before them, and the read that
        // checks for a leftover entry runs after them with memory available again.
        allocation_probe::FailingAllocations none(0);
        hr = bag->Write(L"Width", value.get());
    }
    EXPECT_EQ(hr, E_OUTOFMEMORY) << std::hex << hr;
    Variant read;
    hr = bag->Read(L"Width", read.get(), nullptr);
    EXPECT_EQ(hr, E_INVALIDARG) << std::hex << hr;
}

TEST(PropertyBag, ValuesAreReferencedWhileHeldAndClearedWithTheBag) {
    CountedObject object;
    // Taken before the bag exists and compared after the inner block has ended, so the bag, its
    // entries and the local values must all be gone by then.
    const long blocksBefore = allocation_probe::LiveBlocks();
    {
        ComPtr<IPropertyBag> bag = NewBag();
        Variant written = Variant::Unknown(&object);
        ASSERT_EQ(bag->Write(L"Object", written.get()), S_OK);
        // A repeated name still adds an entry that holds its own reference, although reads keep
        // finding the first. That makes the count 3: one for the written value and two for the
        // entries.
        ASSERT_EQ(bag->Write(L"Object", written.get()), S_OK);
        EXPECT_EQ(object.RefCount(), 3u);  // the caller's and one per entry
        Variant read;
        ASSERT_EQ(bag->Read(L"Object", read.get(), nullptr), S_OK);
        EXPECT_EQ(V_VT(read.get()), VT_UNKNOWN);
        EXPECT_EQ(V_UNKNOWN(read.get()), &object);
        // The copy read out holds a reference too. At the end of the block the locals go in
        // reverse order, taking the count from 4 to 3 to 2, and the bag then releases its two
        // entries.
        EXPECT_EQ(object.RefCount(), 4u);
    }
    EXPECT_EQ(object.RefCount(), 0u);
    EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
}

struct InterfaceCase {
    const char* name;
    const IID* iid;
    HRESULT expected;
};

void PrintTo(const InterfaceCase& c, std::ostream* out) { *out << c.name; }

class PropertyBagInterfaces : public testing::TestWithParam<InterfaceCase> {};

TEST_P(PropertyBagInterfaces, ShowsOnlyIUnknownAndIPropertyBag) {
    const InterfaceCase& c = GetParam();
    ComPtr<IPropertyBag> bag = NewBag();
    void* out = kMarker;
    const HRESULT hr = bag->QueryInterface(*c.iid, &out);
    EXPECT_EQ(hr, c.expected) << c.name << ": " << std::hex << hr;
    if (SUCCEEDED(c.expected)) {
        // Both interfaces are answered with the same pointer, as IPropertyBag derives from
        // IUnknown.
        EXPECT_EQ(out, bag.get()) << c.name;
        EXPECT_EQ(bag->AddRef(), 3u) << c.name;  // ours, the query's and this one
        bag->Release();
        static_cast<IUnknown*>(out)->Release();
    } else {
        EXPECT_EQ(out, nullptr) << c.name;
    }
    // The reset returns the count that is left. Zero shows that a refused query took no reference,
    // and that a granted one took just the one released above.
    EXPECT_EQ(bag.reset(), 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertyBagInterfaces,
                         testing::Values(InterfaceCase{"IUnknown", &IID_IUnknown, S_OK},
                                         InterfaceCase{"IPropertyBag", &IID_IPropertyBag, S_OK},
                                         InterfaceCase{"IPropertyBag2", &IID_IPropertyBag2, E_NOINTERFACE},
                                         InterfaceCase{"IDispatch", &IID_IDispatch, E_NOINTERFACE},
                                         InterfaceCase{"IPersistPropertyBag", &IID_IPersistPropertyBag,
                                                       E_NOINTERFACE},
                                         InterfaceCase{"IErrorLog", &IID_IErrorLog, E_NOINTERFACE},
                                         InterfaceCase{"IID_NULL", &IID_NULL, E_NOINTERFACE}));

// With no place to put a result, the query must fail before it adds a reference, or the reset
// below would not reach zero.
TEST(PropertyBag, QueryWithoutAnOutPointerAnswersEPointer) {
    ComPtr<IPropertyBag> bag = NewBag();
    const HRESULT hr = bag->QueryInterface(IID_IUnknown, nullptr);
    EXPECT_EQ(hr, E_POINTER) << std::hex << hr;
    EXPECT_EQ(bag.reset(), 0u);
}

TEST(PropertyBag, StartsWithoutReferencesAndFreesItselfAtTheLastRelease) {
    const long blocksBefore = allocation_probe::LiveBlocks();
    auto* bag = new CPropertyBag;
    // The first reference is taken before the bag is used, because a new bag has none and a
    // passing AddRef and Release pair would end it.
    EXPECT_EQ(bag->AddRef(), 1u);
    ASSERT_EQ(WriteText(*bag, L"Caption", L"abc"), S_OK);
    EXPECT_EQ(bag->AddRef(), 2u);
    EXPECT_EQ(bag->Release(), 1u);
    // This release deletes the bag together with its entry, so the raw pointer must not be used
    // after it.
    EXPECT_EQ(bag->Release(), 0u);
    EXPECT_EQ(allocation_probe::LiveBlocks(), blocksBefore);
}

TEST(PropertyBag, EntriesCarryRunTimeClassInformation) {
    // An entry can live outside a bag. It is built from its ANSI name alone and holds an empty
    // value until one is copied in.
    CPropertyBagItem item("Caption");
    EXPECT_TRUE(item.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(item.IsKindOf(RUNTIME_CLASS(CPropertyBagItem)));
    EXPECT_STREQ(item.GetRuntimeClass()->m_lpszClassName, "CPropertyBagItem");
    EXPECT_EQ(V_VT(item.m_varValue.get()), VT_EMPTY);
}

}  // namespace
