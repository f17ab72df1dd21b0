// The stock properties and events of a control, as one component that the control holds and
// lists in its dispatch map. Enabled (DISPID_ENABLED) is bindable and request-edit: a put of a
// new value asks the property-notification sinks first, is refused with CTL_E_SETNOTPERMITTED
// when one denies it, then stores, marks the control modified, tells the host and the sinks.
// BackColor (DISPID_BACKCOLOR, OLE_COLOR) and Font (DISPID_FONT, a font holder) store, mark the
// control modified and tell the host. A put of the value already held changes nothing. A change
// made inside the font (its size, its name) reaches the host's OnFontChanged too. The stock
// events Click and ReadyStateChange go to the control's event sinks.
//
//   class CThing : public CCmdTarget, public CStockPropertyHost {
//       CStockProperties m_stock{*this, *this};
//   public:
//       CStockProperties& StockProperties() { return m_stock; }
//   };
//   BEGIN_DISPATCH_MAP(CThing, CCmdTarget)
//       DISP_STOCKPROP_ENABLED(CThing)
//   END_DISPATCH_MAP()
#pragma once
#include <ocidl.h>
#include <olectl.h>
#include "framework/core/cmdtarget.h"
#include "framework/core/com_object.h"
#include "framework/ole/fontholder.h"

// What the stock properties ask of the control that holds them.
class CStockPropertyHost {
public:
    virtual void OnEnabledChanged() {}
    virtual void OnBackColorChanged() {}
    virtual void OnFontChanged() {}
    virtual void SetModifiedFlag(BOOL modified = TRUE) {}

protected:
    ~CStockPropertyHost() = default;
};

class CStockProperties {
public:
    // The description a reset font takes: "MS Sans Serif", 8 points, normal weight, the
    // system's default character set.
    static const FONTDESC& DefaultFontDesc();

    CStockProperties(CCmdTarget& control, CStockPropertyHost& host);
    CStockProperties(const CStockProperties&) = delete;
    CStockProperties& operator=(const CStockProperties&) = delete;

    bool GetEnabled() const { return m_bEnabled != FALSE; }
    void SetEnabled(bool enabled);  // throws COleException(CTL_E_SETNOTPERMITTED) when denied
    OLE_COLOR GetBackColor() const { return m_clrBackColor; }
    void SetBackColor(OLE_COLOR color);
    // The font's dispatch interface with a reference for the caller; a component that holds no
    // font yet takes the default one first.
    IDispatch* GetFont();
    // Holds a copy of font (the default description when null).
    void SetFont(IDispatch* font);
    // Back to the default description, without notifications.
    void ResetFont() { m_font.InitializeFont(DefaultFontDesc()); }
    // The font's GDI handle, owned by the font; a component that holds no font yet takes the
    // default one first.
    HFONT GetFontHandle();
    CFontHolder& FontHolder() { return m_font; }

    // The stored values themselves, for the property exchange, which sets them without
    // notifications.
    BOOL& EnabledValue() { return m_bEnabled; }
    OLE_COLOR& BackColorValue() { return m_clrBackColor; }

    // BackColor as a GDI colour (OleTranslateColor with palette); black when it cannot be
    // translated.
    COLORREF TranslateBackColor(HPALETTE palette = nullptr) const;

    void FireClick() { m_control.FireEvent(DISPID_CLICK); }
    void FireReadyStateChange() { m_control.FireEvent(DISPID_READYSTATECHANGE); }

private:
    // Tells the host of changes made inside the font. It lives with the component, so the font's
    // references to it keep nothing alive.
    class XFontNotify final : public ComObject<XFontNotify, IPropertyNotifySink> {
    public:
        explicit XFontNotify(CStockPropertyHost& host) : m_host(host) {}
        void OnFinalRelease() {}
        STDMETHODIMP OnChanged(DISPID) override;
        STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }

    private:
        CStockPropertyHost& m_host;
    };

    CCmdTarget& m_control;
    CStockPropertyHost& m_host;
    BOOL m_bEnabled = TRUE;
    OLE_COLOR m_clrBackColor = 0x80000000 | COLOR_WINDOW;
    XFontNotify m_xFontNotify{m_host};
    CFontHolder m_font{&m_xFontNotify};
};

// Thunks from a control's dispatch map to its stock properties (Cls::StockProperties()).
template <class Cls>
struct StockBind {
    template <auto Getter>
    static void Get(CCmdTarget* t, VARIANT* r) {
        CStockProperties& stock = static_cast<Cls*>(t)->StockProperties();
        DispValue<DispType<decltype((stock.*Getter)())>>::Set((stock.*Getter)(), r);
    }
    template <class T, auto Setter>
    static void Put(CCmdTarget* t, const VARIANT* v) {
        (static_cast<Cls*>(t)->StockProperties().*Setter)(DispValue<T>::Get(v));
    }
};

#define DISP_STOCKPROP_ENTRY(cls, name, dispid, type, getter, setter)                                        \
    {name,                                                                                                   \
     dispid,                                                                                                 \
     DispValue<type>::vt,                                                                                    \
     DispatchKind::stockProperty,                                                                            \
     nullptr,                                                                                                \
     0,                                                                                                      \
     &StockBind<cls>::Get<&CStockProperties::getter>,                                                        \
     &StockBind<cls>::Put<type, &CStockProperties::setter>,                                                  \
     nullptr},

#define DISP_STOCKPROP_ENABLED(cls)                                                                          \
    DISP_STOCKPROP_ENTRY(cls, "Enabled", DISPID_ENABLED, bool, GetEnabled, SetEnabled)
#define DISP_STOCKPROP_BACKCOLOR(cls)                                                                        \
    DISP_STOCKPROP_ENTRY(cls, "BackColor", DISPID_BACKCOLOR, OLE_COLOR, GetBackColor, SetBackColor)
#define DISP_STOCKPROP_FONT(cls) DISP_STOCKPROP_ENTRY(cls, "Font", DISPID_FONT, IDispatch*, GetFont, SetFont)
