// The control's persistence: the base's own property exchange, and the stream, property bag and
// storage interfaces that run the control's one exchange routine.
#include "framework/control/olecontrol.h"

#include "framework/core/exceptions.h"

namespace {

// With COLOR_WINDOW being 5 this is 0x80000005, the same value AmbientBackColor falls back to.
constexpr OLE_COLOR kDefaultBackColor = 0x80000000 | COLOR_WINDOW;

}  // namespace

// The routine captures a bare this and holds no reference, so it must not outlive the control. The
// callers here use it up within the call that made it.
PropExchangeRoutine COleControl::Exchange() {
    return [this](CPropExchange* pPX) { DoPropExchange(pPX); };
}

// A stream holds no names, so this order is part of the saved format: swapping the two calls would
// make existing streams load into the wrong properties.
void COleControl::DoPropExchange(CPropExchange* pPX) {
    ExchangeExtent(pPX);
    ExchangeStockProps(pPX);
}

void COleControl::ExchangeExtent(CPropExchange* pPX) {
    LONG cx = m_sizeExtent.cx;
    LONG cy = m_sizeExtent.cy;
    // The current size serves as its own default, so a reset, or a load that finds no extent,
    // leaves the control's size as it is.
    PX_Long(pPX, "_ExtentX", cx, cx);
    PX_Long(pPX, "_ExtentY", cy, cy);
    // The exchange fills locals so that a new size goes through OnSetExtent and is not just
    // stored. At 2000 by 1000, loading 3000 by 1000 makes the call; loading 2000 by 1000 again
    // does not.
    if (pPX->IsLoading() && (cx != m_sizeExtent.cx || cy != m_sizeExtent.cy)) {
        SIZEL loaded{cx, cy};
        OnSetExtent(&loaded);
    }
}

bool COleControl::ListsStockProperty(DISPID dispid) const {
    const DispatchMapEntry* entry = AfxFindDispatchEntry(GetDispatchMap(), dispid);
    // Having an entry for the DISPID is not enough: one of another kind, such as a control's own
    // property under the same number, does not use the stock value.
    return entry && entry->kind == DispatchKind::stockProperty;
}

void COleControl::ExchangeStockProps(CPropExchange* pPX) {
    // The dispatch map decides what is written, so adding or removing a stock entry changes the
    // stream layout. With both listed, the base writes 4 + 4 + 2 + 4 = 14 bytes: two extents,
    // Enabled, BackColor.
    if (ListsStockProperty(DISPID_ENABLED)) PX_Bool(pPX, "Enabled", m_stock.EnabledValue(), TRUE);
    if (ListsStockProperty(DISPID_BACKCOLOR))
        PX_Color(pPX, "BackColor", m_stock.BackColorValue(), kDefaultBackColor);
}

void COleControl::OnResetState() {
    const HRESULT hr = ResetToDefaults(Exchange());
    // A void method has no result to return, so the failure travels as an exception to the
    // AfxGuarded call in InitNew.
    if (FAILED(hr)) AfxThrowStatusException(hr);
    // The font is not part of ExchangeStockProps, so resetting the exchanged properties does not
    // reach it.
    if (ListsStockProperty(DISPID_FONT)) m_stock.ResetFont();
}

HRESULT COleControl::Loaded(HRESULT hr) {
    SetModifiedFlag(FALSE);
    ApplyEnabled();
    InvalidateControl();
    return hr;
}

HRESULT COleControl::Saved(HRESULT hr, BOOL clearDirty) {
    // A failed save keeps the control dirty, so the container still knows there is something to
    // save.
    if (SUCCEEDED(hr) && clearDirty) SetModifiedFlag(FALSE);
    return hr;
}

// What a save writes, measured by saving into memory.
HRESULT COleControl::GetSizeMax(ULARGE_INTEGER* size) {
    ComPtr<IStream> memory;
    // TRUE makes the stream free its memory block when the last reference goes, so the early
    // return below leaks nothing.
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, memory.put());
    if (SUCCEEDED(hr)) hr = SaveToStream(memory.get(), Exchange());
    if (FAILED(hr)) return hr;
    const LARGE_INTEGER start{};
    // Moving by zero from the current position reports that position, which after the save equals
    // the bytes written: 14 for the base properties when Enabled and BackColor are both listed.
    return memory->Seek(start, STREAM_SEEK_CUR, size);
}

// IPersistStreamInit (and IPersistStream, IPersist)

STDMETHODIMP COleControl::XPersistStreamInit::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    return AfxGuarded([&] { return owner()->GetClassID(clsid); });
}

STDMETHODIMP COleControl::XPersistStreamInit::IsDirty() { return owner()->m_bModified ? S_OK : S_FALSE; }

STDMETHODIMP COleControl::XPersistStreamInit::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    // The load runs first, as the argument, and Loaded then passes its result through unchanged.
    return AfxGuarded([&] { return owner()->Loaded(LoadFromStream(stream, owner()->Exchange())); });
}

STDMETHODIMP COleControl::XPersistStreamInit::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    return AfxGuarded([&] { return owner()->Saved(SaveToStream(stream, owner()->Exchange()), clearDirty); });
}

STDMETHODIMP COleControl::XPersistStreamInit::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    return AfxGuarded([&] { return owner()->GetSizeMax(size); });
}

STDMETHODIMP COleControl::XPersistStreamInit::InitNew() {
    return AfxGuarded([&] {
        // If the reset throws, Loaded is skipped, and the modified flag stays as it was.
        owner()->OnResetState();
        return owner()->Loaded(S_OK);
    });
}

// IPersistPropertyBag: the error log gets nothing.

STDMETHODIMP COleControl::XPersistPropertyBag::GetClassID(CLSID* clsid) {
    return owner()->m_xPersistStreamInit.GetClassID(clsid);
}

STDMETHODIMP COleControl::XPersistPropertyBag::InitNew() { return owner()->m_xPersistStreamInit.InitNew(); }

STDMETHODIMP COleControl::XPersistPropertyBag::Load(IPropertyBag* bag, IErrorLog*) {
    if (!bag) return E_POINTER;
    return AfxGuarded([&] { return owner()->Loaded(LoadFromBag(bag, owner()->Exchange())); });
}

STDMETHODIMP COleControl::XPersistPropertyBag::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (!bag) return E_POINTER;
    return AfxGuarded([&] { return owner()->Saved(SaveToBag(bag, owner()->Exchange()), clearDirty); });
}

// IPersistStorage: the properties in the storage's "Contents" stream; the control keeps no
// storage between calls, so SaveCompleted and HandsOffStorage have nothing to give back.

STDMETHODIMP COleControl::XPersistStorage::GetClassID(CLSID* clsid) {
    return owner()->m_xPersistStreamInit.GetClassID(clsid);
}

STDMETHODIMP COleControl::XPersistStorage::IsDirty() { return owner()->m_xPersistStreamInit.IsDirty(); }

STDMETHODIMP COleControl::XPersistStorage::InitNew(IStorage* storage) {
    if (!storage) return E_POINTER;
    // The storage is checked for null but neither kept nor written to; a new control gets its
    // defaults just as it does through the stream interface.
    return owner()->m_xPersistStreamInit.InitNew();
}

STDMETHODIMP COleControl::XPersistStorage::Load(IStorage* storage) {
    if (!storage) return E_POINTER;
    return AfxGuarded([&] { return owner()->Loaded(LoadFromStorage(storage, owner()->Exchange())); });
}

STDMETHODIMP COleControl::XPersistStorage::Save(IStorage* storage, BOOL) {
    if (!storage) return E_POINTER;
    // Unlike the stream and bag saves, this one leaves the modified flag alone; the container's
    // later SaveCompleted call clears it.
    return AfxGuarded([&] { return SaveToStorage(storage, owner()->Exchange()); });
}

STDMETHODIMP COleControl::XPersistStorage::SaveCompleted(IStorage*) {
    owner()->SetModifiedFlag(FALSE);
    return S_OK;
}

STDMETHODIMP COleControl::XPersistStorage::HandsOffStorage() { return S_OK; }
