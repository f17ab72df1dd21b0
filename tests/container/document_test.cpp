// The document's lookups and settings as the items and the view read them.
#include <gtest/gtest.h>

#include <urlmon.h>

#include "case_name.h"
#include "container/ambient_property.h"
#include "container_harness.h"

using namespace container_test;

namespace {

// Checks what the document answers to lookups and how closing the frame affects its items. Fixed
// settings are read from a bare document on the stack, with no view or items; tab order, view
// lookup and deactivation use the fixture's container with one live control.
class ContainerDocument : public ContainerTest {};

TEST_F(ContainerDocument, PlainDocumentHasNoAmbientProperties) {
    CTestContainer98Doc doc;
    for (DISPID dispid : {DISPID_AMBIENT_USERMODE, DISPID_AMBIENT_BACKCOLOR, DISPID_AMBIENT_FONT,
                          DISPID_AMBIENT_DISPLAYASDEFAULT})
        EXPECT_EQ(doc.LookupAmbient(dispid), nullptr) << dispid;
    EXPECT_EQ(doc.LookupAmbientByName(L"UserMode"), nullptr);
    // A null name counts as not found.
    EXPECT_EQ(doc.LookupAmbientByName(nullptr), nullptr);
    EXPECT_EQ(doc.NextItemInTabOrder(nullptr), nullptr);
    EXPECT_EQ(doc.FirstContainerView(), nullptr);
}

struct OfferCase {
    const char* name;
    const IID* iid;
    // The answers are compared with EXPECT_EQ, so they must be exactly TRUE or FALSE, not just any
    // non-zero value.
    BOOL siteInterface;
    BOOL service;
};

class ContainerOffers : public ContainerTest, public ::testing::WithParamInterface<OfferCase> {};

// Each identifier is put to both questions, so a row also pins down that a site interface is not
// offered as a service, and the reverse.
TEST_P(ContainerOffers, FixedSettingsDecideWhatItemsOffer) {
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
                         support::CaseName());

TEST_F(ContainerDocument, SingleItemFollowsItselfInTabOrderAndTheViewIsFound) {
    EXPECT_EQ(host().doc().FirstContainerView(), &host().view());
    CTestContainer98Item* item = CreateItem(0x501);
    ASSERT_TRUE(item);
    // Null asks for the start of the order. Passing the only item wraps round to that item,
    // whereas the empty document above gives null.
    EXPECT_EQ(host().doc().NextItemInTabOrder(nullptr), item);
    EXPECT_EQ(host().doc().NextItemInTabOrder(item), item);
    EXPECT_EQ(item->GetDocument(), &host().doc());
}

TEST_F(ContainerDocument, ClosingTheFrameDeactivatesItemsInPlace) {
    CTestContainer98Item* item = CreateItem(0x502);
    ASSERT_TRUE(item);
    // CreateItem alone leaves the item active in place. Without this precondition the checks after
    // the close could pass with nothing deactivated.
    ASSERT_TRUE(item->IsInPlaceActive());
    host().doc().PreCloseFrame(nullptr);
    // The item drops back to loaded rather than being removed, so the pointer is still usable
    // here.
    EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
    // Looks at the control's own state as well, since the item's state alone would not show that
    // the control was told. The recorded call then confirms it was deactivated through
    // IOleInPlaceObject.
    EXPECT_FALSE(control().last()->inPlaceActive());
    EXPECT_TRUE(control().last()->called("IOleInPlaceObject::InPlaceDeactivate"));
}

}  // namespace
