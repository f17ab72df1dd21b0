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
    // A menu, class or title field: none (0), an ordinal (0xFFFF then a WORD) or a string.
    void SkipNameOrOrdinal() {
        const WORD first = Word();
        if (first == 0xFFFF)
            Word();
        else if (first != 0)
            SkipString();
    }
    std::wstring String() {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(m_at);
        std::wstring result(text);
        m_at += result.size() + 1;
        return result;
    }

private:
    void SkipString() {
        while (Word() != 0) {}
    }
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
    cursor.Word();  // item count
    cursor.Short();
    cursor.Short();  // x, y
    const short cx = cursor.Short();
    m_size = CSize(cx, cursor.Short());
    cursor.SkipNameOrOrdinal();  // menu
    cursor.SkipNameOrOrdinal();  // class
    cursor.SkipNameOrOrdinal();  // title
    if (!HasFont()) return;
    m_pointSize = cursor.Word();
    if (extended) {
        m_weight = cursor.Word();
        const WORD italicAndCharset = cursor.Word();
        m_italic = BYTE(italicAndCharset & 0xFF);
    }
    m_faceName = cursor.String();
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
