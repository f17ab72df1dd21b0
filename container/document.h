// The document of the container that the plug-in builds around its control: the control items
// with their Tab order, the container-wide settings that decide what sites and services the
// items offer, and the ambient properties answered to the controls.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include <olectl.h>
#include "framework/core/variant.h"
#include "framework/ole/fontholder.h"
#include "framework/ole/oledoc.h"

class CAmbientProperty;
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

    // Fills the ambient table with the properties answered to controls, and makes the ambient
    // font; throws a framework exception when the font or a record cannot be made.
    void BuildAmbientTable();
    // The first ambient record with that DISPID, or null.
    CAmbientProperty* LookupAmbient(DISPID dispid) const;
    // The first ambient record whose name equals name (case-sensitive, in the ANSI code page).
    CAmbientProperty* LookupAmbientByName(LPCOLESTR name) const;

    // With null the first item in Tab order; else the one after item, wrapping round.
    CTestContainer98Item* NextItemInTabOrder(CTestContainer98Item* item) const;
    BOOL OffersSiteInterface(REFIID iid) const;
    BOOL OffersService(REFGUID guid) const;
    CTestContainer98View* FirstContainerView() const;

    BOOL GetUserMode() const { return m_bUserMode; }
    BOOL GetAllowWindowless() const { return m_bAllowWindowless; }
    BOOL GetUseQuickActivate() const { return m_bUseQuickActivate; }
    BOOL GetHonorIgnoreActivateWhenVisible() const { return m_bHonorIgnoreActivateWhenVisible; }

    void DeleteContents() override;
    // Base behaviour, then the ambient table; FALSE (and an empty table) when it cannot be built.
    BOOL OnNewDocument() override;
    void PreCloseFrame(CFrameWnd* frame) override;
    void AddItem(COleClientItem* item) override;
    void RemoveItem(COleClientItem* item) override;

protected:
    // Frees the ambient records, the font and its face-name copy.
    void ClearAmbients();
    void AddAmbient(DISPID dispid, const char* name, const Variant& value);

    std::vector<std::unique_ptr<CAmbientProperty>> m_ambientProperties;
    std::unique_ptr<CFontHolder> m_pAmbientFont;
    FONTDESC m_ambientFontDesc{sizeof(FONTDESC), nullptr, {}, 0, 0, FALSE, FALSE, FALSE};
    std::wstring m_strAmbientFontFace;  // owns the face name m_ambientFontDesc points to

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
