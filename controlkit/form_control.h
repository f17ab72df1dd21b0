// CFormControl: an ActiveX control whose window is a modeless dialog built from a dialog
// template of the module, for living inside a foreign container.
//
// The template gives the form its children, styles, positions and font; a derived class binds
// the children to members in DoDataExchange and may run code once per form window in
// OnInitialUpdate (posted after the form is made, so it runs after CreateControlWindow returns).
// The base measures the template (a fixed-size form keeps the template's size whatever extent
// the container sets), makes the form in the container's window or inside a reflector when the
// container neither clips nor reflects, moves the focus into the form (to its first shown child
// when it has no tab stops), through it and out again to the container at its first and last
// tab stop (a Tab there is first offered to the control site's TranslateAccelerator: a container
// that answers S_OK has taken the key and moved the focus on), UI-activates the control when a
// child takes the focus (WM_FORMCHILDFOCUS) and keeps mouse activation and stock mouse events
// away from the form's own background. The stock Enabled, for a control that lists it, disables
// the form and its children. Without a window it draws a placeholder: a frame (unless
// fixed-size) and its name, the ambient display name when the container gives one.
//
// A derived class that lays its form out from its WM_SIZE may wait while the form is being made
// (IsPlacingForm) and lay it out once in OnFormPlaced, when the form stands where the container
// put it and is not yet shown: the move to the container's place then undoes no layout.
//
// A new form takes the keyboard focus for its first child as the dialog manager gives it, unless
// the derived class says its forms take none when made (TakesFocusWhenMade). When a form's
// creation took the focus from the focus home form, the focus goes back there.
//
// Children that a host's loop never pre-translates hand their keys to PreTranslateMessage
// themselves (CFormButton, CFormEdit) and send WM_FORMCHILDFOCUS when they take the focus.
#pragma once
#include <windows.h>
#include <vector>
#include "framework/control/occmanager.h"
#include "framework/control/olecontrol.h"
#include "framework/core/cstring.h"

// Sent by a form's child to the form when it takes the focus, and by the form to its container
// window when that UI-activated the control.
constexpr UINT WM_FORMCHILDFOCUS = WM_USER + 10;
// Posted by a form to itself once it exists; runs OnInitialUpdate.
constexpr UINT WM_INITIALUPDATE = 0x0364;

// The form the focus goes back to when a new form's creation took it away from it (the module's
// Search control answers its last form); null, or a window that is gone: no such form.
using FocusHomeQuery = HWND (*)();
// Set once by the control that keeps such a form; the base asks it each time a form is made.
void SetFocusHomeQuery(FocusHomeQuery query);

class CFormControl : public COleControl {
    DECLARE_DYNCREATE(CFormControl)
public:
    // No template and an empty name: only for the run-time class's creation.
    CFormControl();
    // fixedSize: the control's extent is always the template's size.
    CFormControl(UINT templateID, BOOL fixedSize);
    ~CFormControl() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    // What the creation of the form hands the OLE-control manager for the template's OLE controls.
    BOOL SetOccDialogInfo(COccDialogInfo* info) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    HRESULT GetClassID(LPCLSID clsid) override;  // S_OK, nothing written: a concrete control says
    BOOL OnSetExtent(LPSIZEL size) override;
    DWORD GetControlFlags() override;  // none
    BOOL CreateControlWindow(HWND parent, const CRect& position, const CRect* clip) override;
    DWORD GetMiscStatus() override;  // 0: a concrete control says

    // Once per form window, from the posted WM_INITIALUPDATE: loads the children (UpdateData(FALSE)).
    virtual void OnInitialUpdate();

protected:
    // From the creation of a new form until it stands at the container's place.
    bool IsPlacingForm() const { return m_bPlacingForm; }
    // Once per new form, placed and not yet shown.
    virtual void OnFormPlaced() {}
    // Whether a new form gives its first child the keyboard focus; true unless overridden.
    virtual bool TakesFocusWhenMade() const { return true; }

    // The form and its children: disabling greys every enabled child, enabling gives back only
    // those, so a child that the template or the control disabled stays disabled.
    void EnableControlWindow(BOOL enabled) override;

    void OnSetFocus(CWnd* oldWnd);
    LRESULT OnFormChildFocus(WPARAM, LPARAM);
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    void OnMouseMessage(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnLButtonDown(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnLButtonUp(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnLButtonDblClk(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnRButtonDown(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnRButtonUp(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnRButtonDblClk(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnMButtonDown(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnMButtonUp(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    void OnMButtonDblClk(UINT flags, CPoint point) { OnMouseMessage(flags, point); }
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    LRESULT OnInitDialog(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    // The window whose parent is the container's window: the reflector, else the form.
    HWND ContainerWindow() const;
    BOOL CreateFormDirectly(HWND parent, const CRect& position);
    BOOL CreateFormInReflector(HWND parent, const CRect& position, const CRect& clip);
    // Makes the form inside parent from the template, with IsPlacingForm true meanwhile.
    BOOL CreateFormIn(CWnd* parent);
    // Moves the new form to the container's place, then lets the derived class lay it out.
    void PlaceNewForm(int x, int y, const CRect& position);
    // Offers a Tab that leaves the form to the control site; true when the container took it
    // and moved the focus on.
    bool ContainerTakesTab(MSG* msg);
    void ShowExistingForm(HWND parent, const CRect& position, const CRect& clip);

    LPCSTR m_lpszTemplateName = nullptr;
    CSize m_sizeTemplate;
    BOOL m_bFixedSize = FALSE;
    CString m_strName;
    COccDialogInfo* m_pOccDialogInfo = nullptr;
    bool m_bPlacingForm = false;
    std::vector<HWND> m_childrenDisabled;  // by EnableControlWindow, in the current form window
};
