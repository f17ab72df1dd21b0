// The document's lookups and settings as the items and the view read them.
#include <gtest/gtest.h>

#include <urlmon.h>

#include "container/ambient_property.h"
#include "container_harness.h"

using namespace container_test;
using fixtures::TestControlClass;
using fixtures::TestControlClsid;

namespace {

TEST(ContainerDocument, PlainDocumentHasNoAmbientProperties) {
    OleApartment ole;
    CTestContainer98Doc doc;
    for (DISPID dispid : {DISPID_AMBIENT_USERMODE, DISPID_AMBIENT_BACKCOLOR, DISPID_AMBIENT_FONT,
                          DISPID_AMBIENT_DISPLAYASDEFAULT})
        EXPECT_EQ(doc.LookupAmbient(dispid), nullptr) << dispid;
    EXPECT_EQ(doc.LookupAmbientByName(L"UserMode"), nullptr);
    EXPECT_EQ(doc.LookupAmbientByName(nullptr), nullptr);
    EXPECT_EQ(doc.NextItemInTabOrder(nullptr), nullptr);
    EXPECT_EQ(doc.FirstContainerView(), nullptr);
}

struct OfferCase {
    const char* name;
    const IID* iid;
    BOOL siteInterface;
    BOOL service;
};

class ContainerOffers : public ::testing::TestWithParam<OfferCase> {};

TEST_P(ContainerOffers, FixedSettingsDecideWhatItemsOffer) {
    OleApartment ole;
    CTestContainer98Doc doc;
    EXPECT_EQ(doc.OffersSiteInterface(*GetParam().iid), GetParam().siteInterface);
    EXPECT_EQ(doc.OffersService(*GetParam().iid), GetParam().service);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, ContainerOffers,
                         ::testing::Values(OfferCase{"SiteEx", &IID_IOleInPlaceSiteEx, TRUE, FALSE},
                                           OfferCase{"Windowless", &IID_IOleInPlaceSiteWindowless, TRUE,
                                                     FALSE},
                                           OfferCase{"AdviseSinkEx", &IID_IAdviseSinkEx, TRUE, FALSE},
                                           OfferCase{"BindHost", &IID_IBindHost, FALSE, TRUE},
                                           OfferCase{"InPlaceSite", &IID_IOleInPlaceSite, FALSE, FALSE},
                                           OfferCase{"ServiceProvider", &IID_IServiceProvider, FALSE, FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContainerDocument, SingleItemFollowsItselfInTabOrderAndTheViewIsFound) {
    OleApartment ole;
    TestControlClass control(TestControlClsid(0x501));
    {
        ContainerHost host;
        EXPECT_EQ(host.doc().FirstContainerView(), &host.view());
        auto [hr, item] = host.create(TestControlClsid(0x501));
        ASSERT_EQ(hr, S_OK) << Hr(hr);
        EXPECT_EQ(host.doc().NextItemInTabOrder(nullptr), item);
        EXPECT_EQ(host.doc().NextItemInTabOrder(item), item);
        EXPECT_EQ(item->GetDocument(), &host.doc());
    }
    EXPECT_TRUE(control.allReleased());
}

TEST(ContainerDocument, ClosingTheFrameDeactivatesItemsInPlace) {
    OleApartment ole;
    TestControlClass control(TestControlClsid(0x502));
    {
        ContainerHost host;
        auto [hr, item] = host.create(TestControlClsid(0x502));
        ASSERT_EQ(hr, S_OK) << Hr(hr);
        ASSERT_TRUE(item->IsInPlaceActive());
        host.doc().PreCloseFrame(nullptr);
        EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
        EXPECT_FALSE(control.last()->inPlaceActive());
        EXPECT_TRUE(control.last()->called("IOleInPlaceObject::InPlaceDeactivate"));
    }
    EXPECT_TRUE(control.allReleased());
}

}  // namespace
