// The manager of OLE controls in dialogs, present once a module enables control hosting
// (AfxEnableControlContainer). A form asks it, when its dialog is initialised, to build the OLE
// controls that its template lists: items whose class is a class identifier in braces. This
// framework's dialogs host no OLE control, so a template that lists one cannot be built; a
// template that lists none is complete as the dialog manager made it.
#pragma once
#include <windows.h>
#include "framework/win/dialogwnd.h"

class COccManager {
public:
    // TRUE when the dialog's template (info's, else the resource templateName) lists no OLE
    // control; FALSE when it lists one or cannot be read.
    BOOL CreateDlgControls(CWnd* dialog, LPCSTR templateName, COccDialogInfo* info);
};

// The module's manager; null while the module does not host controls.
COccManager* AfxGetOccManager();
