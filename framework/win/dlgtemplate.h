// A dialog template of a module, read as the dialog manager reads it: DLGTEMPLATE and
// DLGTEMPLATEEX headers, the size in dialog units, the font and the items' classes. Its size in pixels uses the base
// units of that font (average character width over the letters A-Z and a-z, and the font's
// height), or the system's dialog base units for a template without a font, as MapDialogRect
// of a dialog made from the template computes them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "framework/win/geometry.h"

class CDialogTemplate {
public:
    CDialogTemplate() = default;
    explicit CDialogTemplate(const DLGTEMPLATE* resource) { Parse(resource); }

    // The dialog resource name (or integer id) of module; FALSE when the module lacks it.
    BOOL Load(HINSTANCE module, LPCSTR name);

    const DLGTEMPLATE* Get() const { return m_template; }
    DWORD GetStyle() const { return m_style; }
    CSize GetSizeInDialogUnits() const { return m_size; }
    bool HasFont() const { return (m_style & DS_SETFONT) != 0; }
    // The template's font, when it names one: face, points, weight and italic (DLGTEMPLATEEX only).
    const std::wstring& GetFaceName() const { return m_faceName; }
    WORD GetPointSize() const { return m_pointSize; }
    // The size in pixels: (0, 0) without a template.
    CSize GetSizeInPixels() const;
    // The base units that the dialog manager uses for this template.
    CSize GetBaseUnits() const;
    // The class of each item, in template order: its name when the template names it, "" for
    // one of the system's classes given by number.
    std::vector<std::wstring> GetItemClassNames() const;

private:
    void Parse(const DLGTEMPLATE* resource);

    const DLGTEMPLATE* m_template = nullptr;
    const void* m_firstItem = nullptr;
    WORD m_itemCount = 0;
    bool m_extended = false;
    DWORD m_style = 0;
    CSize m_size;
    std::wstring m_faceName;
    WORD m_pointSize = 0;
    WORD m_weight = FW_DONTCARE;
    BYTE m_italic = FALSE;
};
