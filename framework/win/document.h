// Documents: the views that show them, the modified flag, and the lifetime flags.
#pragma once
#include <vector>
#include "framework/core/cmdtarget.h"
#include "framework/core/cstring.h"

class CView;
class CFrameWnd;

// An opaque place in one of the framework's lists; null after the last element.
typedef struct FrameworkListPosition* POSITION;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;  // the remaining views lose their document pointer

    void AddView(CView* view);
    // The view leaves the document; a view leaves its document when it ends.
    virtual void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;

    // OnUpdate(sender, hint, hintObject) on every view but sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const char* title) { m_strTitle = title; }

    virtual void DeleteContents();  // nothing by default
    virtual BOOL OnNewDocument();   // DeleteContents, not modified, TRUE
    // Before a frame showing this document closes; nothing by default.
    virtual void PreCloseFrame(CFrameWnd* frame);
    // After AddView/RemoveView: an auto-delete document closes when its last view leaves.
    virtual void OnChangedViewList();
    // DeleteContents, then an auto-delete document deletes itself.
    virtual void OnCloseDocument();

    BOOL m_bEmbedded = FALSE;   // the document lives inside another application
    BOOL m_bAutoDelete = TRUE;  // the framework deletes the document when it closes

protected:
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;
    CString m_strTitle;
};
