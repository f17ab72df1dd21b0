// Views of a document, laid over an existing window by subclassing. WM_PAINT draws through
// OnDraw; the view ends (deletes itself) when its window is destroyed.
#pragma once
#include "framework/win/wnd.h"

class CDC;
class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;  // leaves its document's views list

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* dc) = 0;
    // A document changed: by default the whole client area is invalidated with erase (nothing
    // for a view without a window).
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // Whether an item of the document is selected in this view; none by default.
    virtual BOOL IsSelected(const CObject* item) const;

protected:
    CView() = default;
    void PostNcDestroy() override;  // deletes the view
    void OnPaint();

    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;
    friend class CDocument;
};
