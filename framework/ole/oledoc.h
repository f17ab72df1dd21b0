// OLE container documents: their client items, and a real OLE storage for the items. In
// compound-file mode every item's storage is a sub-storage of one root storage kept on an
// ILockBytes over global memory; otherwise every item gets a storage of its own.
#pragma once
#include <objbase.h>
#include "framework/core/comptr.h"
#include "framework/win/document.h"

class COleClientItem;

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument() = default;
    ~COleDocument() override;  // deletes the items left, then the storage

    // Items that were activated in the view forget it first.
    void RemoveView(CView* view) override;

    virtual void AddItem(COleClientItem* item);
    // The item leaves the document, and with it the document's view it was activated in.
    virtual void RemoveItem(COleClientItem* item);
    POSITION GetStartPosition() const;
    COleClientItem* GetNextClientItem(POSITION& pos) const;

    void EnableCompoundFile(BOOL enable = TRUE) { m_bCompoundFile = enable; }
    BOOL m_bCompoundFile = FALSE;

    // A number no item of this document has had.
    DWORD GetNextItemNumber() { return m_dwNextItemNumber++; }
    // The root storage, made on first use; throws COleException when it cannot be made.
    IStorage* GetRootStorage();

protected:
    std::vector<COleClientItem*> m_items;
    ComPtr<IStorage> m_lpRootStg;
    DWORD m_dwNextItemNumber = 1;
};

// A new storage on its own ILockBytes over global memory; throws COleException on failure.
ComPtr<IStorage> AfxCreateMemoryStorage();
