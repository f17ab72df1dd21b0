// The document of the container that the plug-in builds around its control: the control items
// with their Tab order and the container-wide settings that decide what sites and services the
// items offer. The plug-in's document holds no ambient property: the items answer DisplayAsDefault
// from their own state and no other ambient.
#pragma once
#include <vector>
#include "framework/ole/oledoc.h"

class CTestContainer98Item;
class CTestContainer98View;

class CTestContainer98Doc : public COleDocument {
    DECLARE_DYNCREATE(CTestContainer98Doc)
public:
    CTestContainer98Doc();
    ~CTestContainer98Doc() override;

    // Creates the control item for clsid and initialises the control from persistObject, which
    // persistIID names (IID_NULL, IID_IPropertyBag, IID_IStream or IID_IStorage). Throws a
    // framework exception on failure, after the half-made item has been deleted; never null.
    CTestContainer98Item* CreateControlItem(REFCLSID clsid, const char* name, REFIID persistIID,
                                            IUnknown* persistObject);

    // With null the first item in Tab order; else the one after item, wrapping round.
    CTestContainer98Item* NextItemInTabOrder(CTestContainer98Item* item) const;
    BOOL OffersSiteInterface(REFIID iid) const;
    BOOL OffersService(REFGUID guid) const;
    CTestContainer98View* FirstContainerView() const;

    BOOL GetUserMode() const { return m_bUserMode; }
    BOOL GetAllowWindowless() const { return m_bAllowWindowless; }
    BOOL GetUseQuickActivate() const { return m_bUseQuickActivate; }
    BOOL GetHonorIgnoreActivateWhenVisible() const { return m_bHonorIgnoreActivateWhenVisible; }

    void AddItem(COleClientItem* item) override;
    void RemoveItem(COleClientItem* item) override;

protected:
    // Fixed for the document's lifetime.
    BOOL m_bUserMode = FALSE;
    BOOL m_bAllowWindowless = TRUE;
    BOOL m_bHonorIgnoreActivateWhenVisible = TRUE;
    BOOL m_bUseQuickActivate = TRUE;
    BOOL m_bOfferWindowlessSite = TRUE;
    BOOL m_bOfferSiteEx = TRUE;
    BOOL m_bOfferAdviseSinkEx = TRUE;
    BOOL m_bOfferBindHost = TRUE;

    // Every item in order of addition; drives Tab navigation. Items are entered while their
    // framework part is being built, so they are kept as client items.
    std::vector<COleClientItem*> m_itemOrder;
};
