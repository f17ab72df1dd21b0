/*
 * Keeps the list of a document's items and the storage they can share. AddItem and RemoveItem
 * change the list and the item's pointer back to the document together, so an item's destructor or
 * Delete can take it off the list.
 */
#include "framework/ole/oledoc.h"

#include <algorithm>
#include "framework/core/exceptions.h"
#include "framework/ole/oleitem.h"

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

ComPtr<IStorage> AfxCreateMemoryStorage() {
    ComPtr<ILockBytes> bytes;
    // TRUE frees the global memory with the last reference on the bytes.
    HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    if (FAILED(hr)) AfxThrowOleException(hr);
    ComPtr<IStorage> storage;
    hr = StgCreateDocfileOnILockBytes(bytes.get(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0,
                                      storage.put());
    if (FAILED(hr)) AfxThrowOleException(hr);
    return storage;  // the storage keeps its own reference on the bytes
}

// Delete takes each item off the list, which ends the loop. The root storage is a member and so
// outlives this body, letting items destroy their elements in it.
COleDocument::~COleDocument() {
    while (!m_items.empty()) m_items.back()->Delete(TRUE);
}

void COleDocument::RemoveView(CView* view) {
    for (COleClientItem* item : m_items)
        if (item->m_pView == view) item->m_pView = nullptr;
    CDocument::RemoveView(view);  // may end the document
}

void COleDocument::AddItem(COleClientItem* item) {
    if (std::find(m_items.begin(), m_items.end(), item) != m_items.end()) return;
    m_items.push_back(item);
    item->m_pDocument = this;
}

void COleDocument::RemoveItem(COleClientItem* item) {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return;
    m_items.erase(it);
    item->m_pDocument = nullptr;
    item->m_pView = nullptr;
}

POSITION COleDocument::GetStartPosition() const {
    return m_items.empty() ? nullptr : reinterpret_cast<POSITION>(size_t(1));
}

COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const {
    // A position is the index plus one, as null means the end. With two items, 1 yields item 0 and
    // becomes 2; 2 yields item 1 and becomes null.
    size_t index = reinterpret_cast<size_t>(pos) - 1;
    pos = index + 1 < m_items.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return m_items[index];
}

IStorage* COleDocument::GetRootStorage() {
    if (!m_lpRootStg) m_lpRootStg = AfxCreateMemoryStorage();
    return m_lpRootStg.get();
}
