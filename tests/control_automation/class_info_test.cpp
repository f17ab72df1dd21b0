// Class information and property pages as a container reads them.
#include <gtest/gtest.h>

#include <ocidl.h>
#include "marker.h"
#include "thing_fixture.h"

namespace {

using support::Hr;

TEST_F(ThingTest, ClassInfoIsTheLibrarysCoclassAndItsDefaultSource) {
    auto info = QueryAs<IProvideClassInfo2>(thing->GetControllingUnknown(), IID_IProvideClassInfo2);
    ASSERT_TRUE(info);
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(Hr(info->GetClassInfo(coclass.put())), Hr(S_OK));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(Hr(coclass->GetTypeAttr(&attr)), Hr(S_OK));
    EXPECT_TRUE(IsEqualGUID(attr->guid, CLSID_Thing));
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    coclass->ReleaseTypeAttr(attr);

    // The event interface the object fires is the one the library names as the default source.
    INT flags = 0;
    HREFTYPE ref = 0;
    ComPtr<ITypeInfo> source;
    for (UINT i = 0; SUCCEEDED(coclass->GetImplTypeFlags(i, &flags)); ++i)
        if ((flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) ==
                (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) &&
            SUCCEEDED(coclass->GetRefTypeOfImplType(i, &ref)))
            coclass->GetRefTypeInfo(ref, source.put());
    ASSERT_TRUE(source);
    ASSERT_EQ(Hr(source->GetTypeAttr(&attr)), Hr(S_OK));
    GUID libraryEvents = attr->guid;
    source->ReleaseTypeAttr(attr);

    GUID guid = GUID_NULL;
    EXPECT_EQ(Hr(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid)), Hr(S_OK));
    EXPECT_TRUE(IsEqualGUID(guid, libraryEvents));
    EXPECT_TRUE(IsEqualGUID(guid, IID_DThingEvents));
    EXPECT_EQ(Hr(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID + 1, &guid)), Hr(E_INVALIDARG));
}

TEST_F(ThingTest, PropertyPagesAreTheClassListInAllocatedMemory) {
    auto pages = QueryAs<ISpecifyPropertyPages>(thing->GetControllingUnknown(), IID_ISpecifyPropertyPages);
    ASSERT_TRUE(pages);
    CAUUID ids = {support::Marker<ULONG>(), support::Marker<GUID*>()};
    ASSERT_EQ(Hr(pages->GetPages(&ids)), Hr(S_OK));
    ASSERT_EQ(ids.cElems, 2u);
    EXPECT_TRUE(IsEqualGUID(ids.pElems[0], kThingPages[0]));
    EXPECT_TRUE(IsEqualGUID(ids.pElems[1], kThingPages[1]));
    CoTaskMemFree(ids.pElems);
}

}  // namespace
