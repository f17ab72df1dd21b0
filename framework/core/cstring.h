// Single-byte text in the system's ANSI code page; wide text converts with that code page.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const char* text, int length) : m_text(text ? text : "", text ? size_t(length) : 0) {}
    explicit CString(const wchar_t* wide);  // UTF-16 to the ANSI code page; null gives ""
    // The same conversion into this text; false (the text unchanged, the thread's last error
    // saying why) when the system cannot convert it.
    bool SetWide(const wchar_t* wide);

    int GetLength() const { return int(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    char GetAt(int index) const { return m_text.at(size_t(index)); }

    CString& operator=(const char* text) {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator+=(const char* text) {
        m_text += text ? text : "";
        return *this;
    }
    CString& operator+=(char ch) {
        m_text += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const char* b) {
        CString r(a);
        r += b;
        return r;
    }

    int Compare(const char* text) const;  // byte-wise, as unsigned bytes
    bool operator==(const char* text) const { return Compare(text) == 0; }
    bool operator!=(const char* text) const { return Compare(text) != 0; }
    bool operator==(const CString& other) const { return m_text == other.m_text; }
    bool operator!=(const CString& other) const { return m_text != other.m_text; }

    void Format(const char* format, ...);
    // A string-table entry of the resource module; false (and the text unchanged) when absent.
    bool LoadString(UINT id);

    // Room for at least minLength bytes plus a terminator, for an API to fill in; then
    // ReleaseBuffer(length) or ReleaseBuffer() to take the text up to its terminator.
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

    std::wstring ToWide() const;  // ANSI code page to UTF-16
    // Text in the ANSI code page, up to its terminator, into a caller's buffer of `units` UTF-16
    // units, terminator included, refusing byte sequences that the code page does not define:
    // false for such a text or one that does not fit. No heap, so no failure for want of memory.
    static bool WidenStrict(const char* text, wchar_t* buffer, int units);
    BSTR AllocSysString() const;  // the caller frees it with SysFreeString

private:
    std::string m_text;
};
