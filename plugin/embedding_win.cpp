// The platform side of the browser face: the container is an OLE container in an HWND.
#include "plugin/embedding.h"

#include <windows.h>

#include "container/stage_clock.h"
#include "plugin/instantiation.h"

bool EmbedControl(NativeWindow window, AttributeMap& attributes, EmbeddedContainer** container) {
    return SUCCEEDED(BuildEmbeddedControl(static_cast<HWND>(window), attributes, container));
}

void RepaintWindow(NativeWindow window) {
    StageTimer timed(Stage::repaint);
    const HWND handle = static_cast<HWND>(window);
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

void ReleaseContainer(EmbeddedContainer** container) { DestroyEmbeddedContainer(container); }
