#include "framework/win/dlgtemplate.h"

#include "framework/core/handles.h"

namespace {

// Reads the template's WORD-aligned fields in order.
class TemplateCursor {
public:
    explicit TemplateCursor(const void* start) : m_at(static_cast<const WORD*>(start)) {}
    WORD Word() { return *m_at++; }
    DWORD Dword() {
        const DWORD low = Word();
        return low | (DWORD(Word()) << 16);
    }
    short Short() { return short(Word()); }
    // A menu, class or title field: none (0), an ordinal (0xFFFF then a WORD) or a string; the
    // string's text, "" for the other two.
    std::wstring NameOrOrdinal() {
        if (*m_at == 0xFFFF) {
            m_at += 2;
            return std::wstring();
        }
        return String();
    }
    std::wstring String() {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(m_at);
        std::wstring result(text);
        m_at += result.size() + 1;
        return result;
    }
    void SkipBytes(WORD bytes) { m_at += (bytes + 1) / 2; }
    // Items start on a DWORD boundary of the template.
    void AlignToDword() {
        if (reinterpret_cast<UINT_PTR>(m_at) & 2) ++m_at;
    }
    const void* At() const { return m_at; }

private:
    const WORD* m_at;
};

CSize SystemBaseUnits() {
    const LONG units = GetDialogBaseUnits();
    return CSize(LOWORD(units), HIWORD(units));
}

}  // namespace

BOOL CDialogTemplate::Load(HINSTANCE module, LPCSTR name) {
    HRSRC found = FindResourceA(module, name, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* resource = loaded ? LockResource(loaded) : nullptr;
    if (!resource) return FALSE;
    Parse(static_cast<const DLGTEMPLATE*>(resource));
    return TRUE;
}

void CDialogTemplate::Parse(const DLGTEMPLATE* resource) {
    m_template = resource;
    TemplateCursor cursor(resource);
    const bool extended = reinterpret_cast<const WORD*>(resource)[1] == 0xFFFF;
    m_extended = extended;
    if (extended) {
        cursor.Word();   // dlgVer
        cursor.Word();   // signature
        cursor.Dword();  // helpID
        cursor.Dword();  // exStyle
        m_style = cursor.Dword();
    } else {
        m_style = cursor.Dword();
        cursor.Dword();  // exStyle
    }
    m_itemCount = cursor.Word();
    cursor.Short();
    cursor.Short();  // x, y
    const short cx = cursor.Short();
    m_size = CSize(cx, cursor.Short());
    cursor.NameOrOrdinal();  // menu
    cursor.NameOrOrdinal();  // class
    cursor.NameOrOrdinal();  // title
    if (HasFont()) {
        m_pointSize = cursor.Word();
        if (extended) {
            m_weight = cursor.Word();
            const WORD italicAndCharset = cursor.Word();
            m_italic = BYTE(italicAndCharset & 0xFF);
        }
        m_faceName = cursor.String();
    }
    cursor.AlignToDword();
    m_firstItem = cursor.At();
}

std::vector<std::wstring> CDialogTemplate::GetItemClassNames() const {
    std::vector<std::wstring> names;
    if (!m_template) return names;
    TemplateCursor cursor(m_firstItem);
    for (WORD item = 0; item < m_itemCount; ++item) {
        cursor.AlignToDword();
        // DLGITEMTEMPLATEEX: help id, extended style, style; DLGITEMTEMPLATE: style, extended style.
        for (int i = 0; i < (m_extended ? 3 : 2); ++i) cursor.Dword();
        for (int i = 0; i < 4; ++i) cursor.Short();  // x, y, cx, cy
        if (m_extended)
            cursor.Dword();
        else
            cursor.Word();  // id
        names.push_back(cursor.NameOrOrdinal());
        cursor.NameOrOrdinal();           // title
        cursor.SkipBytes(cursor.Word());  // creation data
    }
    return names;
}

CSize CDialogTemplate::GetBaseUnits() const {
    if (!HasFont()) return SystemBaseUnits();
    WindowDC screen(nullptr);
    const int height = -MulDiv(m_pointSize, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    OwnedFont font(CreateFontW(height, 0, 0, 0, m_weight, m_italic, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                               PROOF_QUALITY, FF_DONTCARE, m_faceName.c_str()));
    if (!font) return SystemBaseUnits();
    HGDIOBJ previous = SelectObject(screen.get(), font.get());
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{0, 0};
    TEXTMETRICA metrics{};
    const bool measured =
        GetTextExtentPoint32A(screen.get(), letters, 52, &extent) && GetTextMetricsA(screen.get(), &metrics);
    SelectObject(screen.get(), previous);
    // The rounded average width of one letter, as the dialog manager takes it.
    if (!measured || extent.cx == 0) return SystemBaseUnits();
    return CSize((extent.cx / 26 + 1) / 2, metrics.tmHeight);
}

CSize CDialogTemplate::GetSizeInPixels() const {
    if (!m_template) return CSize();
    const CSize units = GetBaseUnits();
    return CSize(MulDiv(m_size.cx, units.cx, 4), MulDiv(m_size.cy, units.cy, 8));
}
