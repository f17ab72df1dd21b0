#include "plugin/instantiation.h"

#include <wrl/client.h>

#include <cstring>
#include <new>
#include <string_view>

#include "plugin/property_bag.h"
#include "plugin/scoped_variant.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr std::string_view kClassIdAttribute = "classid";
constexpr int kNameUnits = 256;      // UTF-16 units for a property name, terminator included
constexpr int kClassIdBytes = 256;   // the braced class identifier, terminator included

HRESULT CreatePropertyBag(ComPtr<IPropertyBag>& bag) {
    auto* created = new (std::nothrow) CPropertyBag;
    if (!created) return E_OUTOFMEMORY;
    return created->QueryInterface(IID_IPropertyBag, reinterpret_cast<void**>(bag.GetAddressOf()));
}

// The value as a BSTR converted from the ANSI code page; the empty text stays a null BSTR.
bool SetText(VARIANT& variant, const std::string& value) {
    V_VT(&variant) = VT_BSTR;
    V_BSTR(&variant) = nullptr;
    if (value.empty()) return true;
    const int units = MultiByteToWideChar(CP_ACP, 0, value.data(), int(value.size()), nullptr, 0);
    if (units == 0) return false;
    V_BSTR(&variant) = SysAllocStringLen(nullptr, UINT(units));
    if (!V_BSTR(&variant)) return false;
    MultiByteToWideChar(CP_ACP, 0, value.data(), int(value.size()), V_BSTR(&variant), units);
    return true;
}

// Builds the document, frame, view and item in the window.  No container classes are
// linked into the plug-in yet, so the record keeps its references empty.
void BuildContainerObjects(HWND, const CLSID&, IPropertyBag&, EmbeddedContainer&) {}

}  // namespace

HRESULT FillPropertyBag(IPropertyBag& bag, const AttributeMap& attributes) {
    for (const auto& [key, value] : attributes) {
        if (key == kClassIdAttribute) continue;
        ScopedVariant text;
        if (!SetText(text, value)) return E_UNEXPECTED;
        wchar_t name[kNameUnits];
        if (!MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, key.c_str(), -1, name, kNameUnits))
            return E_UNEXPECTED;
        bag.Write(name, &text);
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
    if (!MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, braced, -1, wide, kClassIdBytes) ||
        FAILED(CLSIDFromString(wide, &classId)))
        return CLSID{};
    return classId;
}

HRESULT BuildEmbeddedControl(HWND window, AttributeMap& attributes, EmbeddedContainer** field) {
    // One container per instance: an earlier one leaves its window before the new one is built.
    DestroyEmbeddedContainer(field);
    *field = new (std::nothrow) EmbeddedContainer{};
    if (!*field) return E_OUTOFMEMORY;
    ComPtr<IPropertyBag> bag;
    const HRESULT created = CreatePropertyBag(bag);
    if (FAILED(created)) return created;
    const HRESULT filled = FillPropertyBag(*bag.Get(), attributes);
    if (FAILED(filled)) return filled;
    BuildContainerObjects(window, ClassIdFromAttributes(attributes), *bag.Get(), **field);
    return S_OK;
}

void DestroyEmbeddedContainer(EmbeddedContainer** field) {
    delete *field;
    *field = nullptr;
}
