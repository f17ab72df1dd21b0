#include "plugin/instantiation.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "container/document.h"
#include "container/item.h"
#include "container/stage_clock.h"
#include "container/view.h"
#include "framework/core/com_object.h"
#include "framework/core/comptr.h"
#include "framework/core/cstring.h"
#include "framework/core/exceptions.h"
#include "framework/core/variant.h"
#include "framework/win/app.h"
#include "framework/win/frame.h"
#include "plugin/property_bag.h"
#include "plugin/view_window_class.h"

namespace {

constexpr std::string_view kClassIdAttribute = "classid";
constexpr int kNameUnits = 256;     // UTF-16 units for a property name, terminator included
constexpr int kClassIdBytes = 256;  // the braced class identifier, terminator included

constexpr DWORD kViewWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

// The view, taking over its window by subclassing. A window that is left without its view is
// destroyed, so that no child outlives the container; the view then has no window.
CTestContainer98View* NewViewOn(HWND viewWindow) {
    std::unique_ptr<CTestContainer98View> view;
    bool attached = false;
    const HRESULT made = AfxGuarded([&] {
        view.reset(new CTestContainer98View);
        attached = view->SubclassWindow(viewWindow);
        return S_OK;
    });
    if (!attached && viewWindow) DestroyWindow(viewWindow);
    if (FAILED(made)) AfxThrowStatusException(made);
    return view.release();
}

// The document, the frame on the window and the view in its child window.
void BuildDocumentAndView(HWND window, EmbeddedContainer& container) {
    StageTimer timed(Stage::containerObjects);
    container.document = new CTestContainer98Doc;
    container.frame = new CFrameWnd;
    container.frame->SubclassWindow(window);
    container.document->m_bEmbedded = TRUE;
    container.document->m_bAutoDelete = FALSE;
    RECT outer = {};
    GetWindowRect(window, &outer);
    // The child keeps this size for the container's lifetime.
    const HWND viewWindow = CreateWindowExA(0, kViewWindowClassName, kViewWindowClassName, kViewWindowStyle,
                                            0, 0, outer.right - outer.left, outer.bottom - outer.top, window,
                                            nullptr, AfxGetInstanceHandle(), nullptr);
    container.view = NewViewOn(viewWindow);
    // A view without a window stays in the record but shows nothing of the document.
    if (container.view->GetSafeHwnd()) {
        container.viewWindow = viewWindow;
        container.document->AddView(container.view);
    }
}

// Builds the document, the frame on the window, the view in its child window and the control
// item.  Each object enters the record as soon as it exists, so whatever a failure leaves is
// taken down with the record; a failure is not reported beyond that.
void BuildContainerObjects(HWND window, const CLSID& classId, IPropertyBag& bag,
                           EmbeddedContainer& container) {
    AfxGuarded([&] {
        BuildDocumentAndView(window, container);
        container.item = container.document->CreateControlItem(classId, nullptr, IID_IPropertyBag, &bag);
        container.view->m_bRouteMessages = TRUE;
        container.item->InvalidateItem();
    });
}

// Whether the view still exists: a view that took over a window ends with it, so when the
// browser destroyed its own window first, the view went with the child window.
bool ViewAlive(const EmbeddedContainer& container) {
    if (!container.view) return false;
    const HWND viewWindow = static_cast<HWND>(container.viewWindow);
    return !viewWindow || CWnd::FromHandlePermanent(viewWindow) == container.view;
}

// Destroying the view's window ends the view; a view that never got its window is freed here.
void EndView(CTestContainer98View* view) {
    StageTimer timed(Stage::viewEnd);
    if (view->GetSafeHwnd())
        view->DestroyWindow();
    else
        delete view;
}

}  // namespace

HRESULT FillPropertyBag(IPropertyBag& bag, const AttributeMap& attributes) {
    for (const auto& [key, value] : attributes) {
        if (key == kClassIdAttribute) continue;
        Variant text = Variant::AnsiText(value);
        if (!text) return E_UNEXPECTED;
        wchar_t name[kNameUnits];
        if (!CString::WidenStrict(key.c_str(), name, kNameUnits)) return E_UNEXPECTED;
        bag.Write(name, text.get());
    }
    return S_OK;
}

CLSID ClassIdFromAttributes(const AttributeMap& attributes) {
    const std::string* found = attributes.Find(kClassIdAttribute);
    const std::string_view value = found ? std::string_view(*found) : std::string_view();
    // A value too long for the braced form can never name a class.
    if (value.size() + 3 > kClassIdBytes) return CLSID{};
    char braced[kClassIdBytes];
    braced[0] = '{';
    std::memcpy(braced + 1, value.data(), value.size());
    braced[value.size() + 1] = '}';
    braced[value.size() + 2] = '\0';
    wchar_t wide[kClassIdBytes];
    CLSID classId = {};
    if (!CString::WidenStrict(braced, wide, kClassIdBytes) || FAILED(CLSIDFromString(wide, &classId)))
        return CLSID{};
    return classId;
}

HRESULT BuildEmbeddedControl(HWND window, AttributeMap& attributes, EmbeddedContainer** field) {
    // One container per instance: an earlier one leaves its window before the new one is built.
    DestroyEmbeddedContainer(field);
    *field = new (std::nothrow) EmbeddedContainer{};
    if (!*field) return E_OUTOFMEMORY;
    ComPtr<IPropertyBag> bag;
    const HRESULT created = CreateComObject<CPropertyBag>(IID_IPropertyBag, bag.put_void());
    if (FAILED(created)) return created;
    const HRESULT filled = FillPropertyBag(*bag.get(), attributes);
    if (FAILED(filled)) return filled;
    BuildContainerObjects(window, ClassIdFromAttributes(attributes), *bag.get(), **field);
    return S_OK;
}

void DestroyEmbeddedContainer(EmbeddedContainer** field) {
    EmbeddedContainer* container = *field;
    if (!container) return;
    if (!ViewAlive(*container)) container->view = nullptr;
    container->viewWindow = nullptr;
    // Hidden first, the view takes the control's windows down with no repaint of their own; the
    // browser's window repaints once, where the view was.
    if (container->view && container->view->GetSafeHwnd())
        ShowWindow(container->view->GetSafeHwnd(), SW_HIDE);
    if (container->item) {
        StageTimer timed(Stage::controlRelease);
        container->item->Delete(TRUE);
        container->item = nullptr;
    }
    if (container->view) container->view->m_bRouteMessages = FALSE;
    // The browser's window gets its own procedure back; the window itself is the browser's.
    if (container->frame) container->frame->UnsubclassWindow();
    if (container->view) container->document->RemoveView(container->view);
    delete container->frame;
    container->frame = nullptr;
    if (container->view) {
        EndView(container->view);
        container->view = nullptr;
    }
    delete container->document;
    container->document = nullptr;
    delete container;
    *field = nullptr;
}

void RepaintEmbedWindow(HWND window) {
    StageTimer timed(Stage::repaint);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
}
