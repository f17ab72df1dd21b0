#include "framework/core/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "framework/core/module_state.h"

CString::CString(const wchar_t* wide) { SetWide(wide); }

bool CString::SetWide(const wchar_t* wide) {
    if (!wide || !*wide) {
        m_text.clear();
        return true;
    }
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes == 0) return false;
    std::string converted(size_t(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &converted[0], bytes, nullptr, nullptr);
    converted.resize(size_t(bytes - 1));
    m_text.swap(converted);
    return true;
}

int CString::Compare(const char* text) const {
    int r = std::strcmp(m_text.c_str(), text ? text : "");  // strcmp compares as unsigned char
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string out(size_t(length) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), format, again);
    va_end(again);
    out.resize(size_t(length));
    m_text.swap(out);
}

bool CString::LoadString(UINT id) {
    // String tables hold UTF-16; the text becomes ANSI like every other text.
    const wchar_t* resource = nullptr;
    int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length <= 0 || !resource) return false;
    std::wstring wide(resource, size_t(length));
    *this = CString(wide.c_str());
    return true;
}

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_text.resize(size_t(minLength));
    return &m_text[0];
}

void CString::ReleaseBuffer(int newLength) {
    m_text.resize(newLength < 0 ? std::strlen(m_text.c_str()) : size_t(newLength));
}

std::wstring CString::ToWide() const {
    if (m_text.empty()) return std::wstring();
    int units = MultiByteToWideChar(CP_ACP, 0, m_text.data(), int(m_text.size()), nullptr, 0);
    std::wstring wide(size_t(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, m_text.data(), int(m_text.size()), &wide[0], units);
    return wide;
}

bool CString::WidenStrict(const char* text, wchar_t* buffer, int units) {
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, buffer, units) != 0;
}

BSTR CString::AllocSysString() const {
    std::wstring wide = ToWide();
    return SysAllocStringLen(wide.data(), UINT(wide.size()));
}
