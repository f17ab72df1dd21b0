#include "framework/control/occmanager.h"

#include <string>
#include "framework/win/app.h"
#include "framework/win/dlgtemplate.h"

namespace {

bool NamesClassIdentifier(const std::wstring& className) {
    CLSID clsid;
    return !className.empty() && className[0] == L'{' &&
           SUCCEEDED(CLSIDFromString(className.c_str(), &clsid));
}

}  // namespace

BOOL COccManager::CreateDlgControls(CWnd*, LPCSTR templateName, COccDialogInfo* info) {
    CDialogTemplate dialogTemplate;
    if (info && info->pTemplate)
        dialogTemplate = CDialogTemplate(info->pTemplate);
    else if (!dialogTemplate.Load(AfxGetResourceHandle(), templateName))
        return FALSE;
    for (const std::wstring& className : dialogTemplate.GetItemClassNames())
        if (NamesClassIdentifier(className)) return FALSE;
    return TRUE;
}

COccManager* AfxGetOccManager() {
    static COccManager manager;
    return AfxControlContainerEnabled() ? &manager : nullptr;
}
