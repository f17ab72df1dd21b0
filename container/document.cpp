#include "container/document.h"

#include <algorithm>
#include <new>
#include <urlmon.h>
#include "container/ambient_property.h"
#include "container/item.h"
#include "container/view.h"
#include "framework/core/comptr.h"
#include "framework/core/exceptions.h"

IMPLEMENT_DYNCREATE(CTestContainer98Doc, COleDocument)

static_assert(sizeof(FONTDESC) == (sizeof(void*) == 4 ? 32 : 40), "FONTDESC");

namespace {

// The ambient font: "MS Sans Serif", 8 points, bold.
constexpr wchar_t kAmbientFontFace[] = L"MS Sans Serif";
constexpr LONGLONG kAmbientFontHeight = 80000;  // CY units: 8 points
constexpr SHORT kAmbientFontWeight = 700;

// The text ambients' value; a table that cannot allocate it is not built.
Variant EmptyText() {
    Variant text = Variant::Text(L"");
    if (!text) AfxThrowMemoryException();
    return text;
}

}  // namespace

CTestContainer98Doc::CTestContainer98Doc() { EnableCompoundFile(TRUE); }

CTestContainer98Doc::~CTestContainer98Doc() {
    // Items still here are deleted while the document is whole, since they call back into it.
    while (!m_items.empty()) m_items.back()->Delete(TRUE);
    ClearAmbients();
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

CAmbientProperty* CTestContainer98Doc::LookupAmbient(DISPID dispid) const {
    for (const auto& property : m_ambientProperties)
        if (property->GetDispid() == dispid) return property.get();
    return nullptr;
}

CAmbientProperty* CTestContainer98Doc::LookupAmbientByName(LPCOLESTR name) const {
    if (!name) return nullptr;
    CString wanted(name);
    for (const auto& property : m_ambientProperties)
        if (property->GetName() == wanted) return property.get();
    return nullptr;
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

void CTestContainer98Doc::BuildAmbientTable() {
    AddAmbient(DISPID_AMBIENT_USERMODE, "UserMode", Variant::Bool(m_bUserMode != FALSE));
    AddAmbient(DISPID_AMBIENT_UIDEAD, "UIDead", Variant::Bool(false));
    AddAmbient(DISPID_AMBIENT_SHOWHATCHING, "ShowHatching", Variant::Bool(false));
    AddAmbient(DISPID_AMBIENT_SHOWGRABHANDLES, "ShowGrabHandles", Variant::Bool(false));
    AddAmbient(DISPID_AMBIENT_TEXTALIGN, "TextAlign", Variant::Short(0));
    AddAmbient(DISPID_AMBIENT_BACKCOLOR, "BackColor", Variant::Long(LONG(GetSysColor(COLOR_WINDOW))));

    m_pAmbientFont.reset();
    m_strAmbientFontFace = kAmbientFontFace;
    m_ambientFontDesc.lpstrName = &m_strAmbientFontFace[0];
    m_ambientFontDesc.cySize.int64 = kAmbientFontHeight;
    m_ambientFontDesc.sWeight = kAmbientFontWeight;
    m_ambientFontDesc.sCharset = 0;
    m_ambientFontDesc.fItalic = m_ambientFontDesc.fUnderline = m_ambientFontDesc.fStrikethrough = FALSE;
    m_pAmbientFont.reset(new CFontHolder);
    m_pAmbientFont->InitializeFont(m_ambientFontDesc);
    const auto font = ComPtr<IFontDisp>::Adopt(m_pAmbientFont->GetFontDispatch());
    AddAmbient(DISPID_AMBIENT_FONT, "Font", Variant::Dispatch(font.get()));

    AddAmbient(DISPID_AMBIENT_FORECOLOR, "ForeColor", Variant::Long(LONG(GetSysColor(COLOR_WINDOWTEXT))));
    AddAmbient(DISPID_AMBIENT_SCALEUNITS, "ScaleUnits", EmptyText());
    AddAmbient(DISPID_AMBIENT_DISPLAYNAME, "DisplayName", EmptyText());
    AddAmbient(DISPID_AMBIENT_LOCALEID, "LocaleID", Variant::Long(LONG(GetUserDefaultLCID())));
    AddAmbient(DISPID_AMBIENT_MESSAGEREFLECT, "MessageReflect", Variant::Bool(false));
    AddAmbient(DISPID_AMBIENT_SUPPORTSMNEMONICS, "SupportsMnemonics", Variant::Bool(true));
}

void CTestContainer98Doc::AddAmbient(DISPID dispid, const char* name, const Variant& value) {
    m_ambientProperties.push_back(std::make_unique<CAmbientProperty>(dispid, name, *value.get()));
}

void CTestContainer98Doc::ClearAmbients() {
    m_ambientProperties.clear();
    m_pAmbientFont.reset();
    m_strAmbientFontFace.clear();
    m_ambientFontDesc.lpstrName = nullptr;
}

void CTestContainer98Doc::DeleteContents() {
    ClearAmbients();
    COleDocument::DeleteContents();
}

BOOL CTestContainer98Doc::OnNewDocument() {
    if (!COleDocument::OnNewDocument()) return FALSE;
    return AfxGuardedAs(
        [this] {
            BuildAmbientTable();
            return TRUE;
        },
        [this](HRESULT) {
            ClearAmbients();
            return FALSE;
        });
}

void CTestContainer98Doc::PreCloseFrame(CFrameWnd* frame) {
    std::vector<COleClientItem*> items = m_items;  // deactivation may change the list
    for (COleClientItem* item : items)
        if (static_cast<CTestContainer98Item*>(item)->IsInPlaceActive()) item->Deactivate();
    COleDocument::PreCloseFrame(frame);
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
