#include "container/document.h"

#include <algorithm>
#include <new>
#include <urlmon.h>
#include "container/item.h"
#include "container/view.h"
#include "framework/win/app.h"
#include "framework/core/comptr.h"
#include "framework/core/exceptions.h"

IMPLEMENT_DYNCREATE(CTestContainer98Doc, COleDocument)

CTestContainer98Doc::CTestContainer98Doc() {
    EnableCompoundFile(TRUE);
    AfxOleLockApp();
}

CTestContainer98Doc::~CTestContainer98Doc() {
    // Items still here are deleted while the document is whole, since they call back into it.
    while (!m_items.empty()) m_items.back()->Delete(TRUE);
    AfxOleUnlockApp();
}

CTestContainer98Item* CTestContainer98Doc::CreateControlItem(REFCLSID clsid, const char* name,
                                                             REFIID persistIID, IUnknown* persistObject) {
    auto* item = new (std::nothrow) CTestContainer98Item(this);
    if (!item) AfxThrowMemoryException();
    const HRESULT created = AfxGuarded([&]() -> HRESULT {
        if (!item->CreateControl(clsid, name, persistIID, persistObject)) return E_FAIL;
        item->InvalidateItem();
        return S_OK;
    });
    if (FAILED(created)) {
        item->Delete(TRUE);
        AfxThrowStatusException(created);
    }
    return item;
}

CTestContainer98Item* CTestContainer98Doc::NextItemInTabOrder(CTestContainer98Item* item) const {
    if (m_itemOrder.empty()) return nullptr;
    auto it = std::find(m_itemOrder.begin(), m_itemOrder.end(), static_cast<COleClientItem*>(item));
    if (!item || it == m_itemOrder.end() || ++it == m_itemOrder.end()) it = m_itemOrder.begin();
    return static_cast<CTestContainer98Item*>(*it);
}

BOOL CTestContainer98Doc::OffersSiteInterface(REFIID iid) const {
    if (IsEqualIID(iid, IID_IOleInPlaceSiteEx)) return m_bOfferSiteEx || m_bOfferWindowlessSite;
    if (IsEqualIID(iid, IID_IOleInPlaceSiteWindowless)) return m_bOfferWindowlessSite;
    if (IsEqualIID(iid, IID_IAdviseSinkEx)) return m_bOfferAdviseSinkEx;
    return FALSE;
}

BOOL CTestContainer98Doc::OffersService(REFGUID guid) const {
    return IsEqualGUID(guid, IID_IBindHost) ? m_bOfferBindHost : FALSE;
}

CTestContainer98View* CTestContainer98Doc::FirstContainerView() const {
    for (CView* view : m_viewList)
        if (view->IsKindOf(RUNTIME_CLASS(CTestContainer98View)))
            return static_cast<CTestContainer98View*>(view);
    return nullptr;
}

void CTestContainer98Doc::AddItem(COleClientItem* item) {
    COleDocument::AddItem(item);
    if (std::find(m_itemOrder.begin(), m_itemOrder.end(), item) == m_itemOrder.end())
        m_itemOrder.push_back(item);
}

void CTestContainer98Doc::RemoveItem(COleClientItem* item) {
    m_itemOrder.erase(std::remove(m_itemOrder.begin(), m_itemOrder.end(), item), m_itemOrder.end());
    COleDocument::RemoveItem(item);
}
