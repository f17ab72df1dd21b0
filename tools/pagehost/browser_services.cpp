#include "tools/pagehost/browser_services.h"

#include <windows.h>

#include "tools/pagehost/embed_site.h"
#include "tools/pagehost/report.h"

namespace {

// A host call about an instance, reported as "embed N <what>" (or "plug-in <what>" when the
// instance is not one of ours).
void ReportCall(NPP instance, const std::string& what) {
    EmbedSite* site = SiteOf(instance);
    ReportLine((site ? site->Prefix() : std::string("plug-in ")) + what);
}

std::string Text(const char* text) { return text ? Quoted(text) : "null"; }

NPError GetURL(NPP instance, const char* url, const char* target) {
    ReportCall(instance, "NPN_GetURL url=" + Text(url) + " target=" + Text(target) + " -> 1");
    return NPERR_GENERIC_ERROR;
}

NPError PostURL(NPP instance, const char* url, const char* target, uint32_t, const char*, NPBool) {
    ReportCall(instance, "NPN_PostURL url=" + Text(url) + " target=" + Text(target) + " -> 1");
    return NPERR_GENERIC_ERROR;
}

NPError RequestRead(NPStream*, NPByteRange*) { return NPERR_STREAM_NOT_SEEKABLE; }

NPError NewStream(NPP instance, NPMIMEType type, const char* target, NPStream** stream) {
    if (stream) *stream = nullptr;
    ReportCall(instance, "NPN_NewStream type=" + Text(type) + " target=" + Text(target) + " -> 1");
    return NPERR_GENERIC_ERROR;
}

int32_t Write(NPP instance, NPStream*, int32_t, void*) { return -1; }

NPError DestroyStream(NPP instance, NPStream*, NPReason) { return NPERR_GENERIC_ERROR; }

void Status(NPP instance, const char* message) { ReportCall(instance, "NPN_Status " + Text(message)); }

const char* UserAgent(NPP) { return "pagehost/1.0"; }

void* MemAlloc(uint32_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void MemFree(void* block) {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

uint32_t MemFlush(uint32_t) { return 0; }

void ReloadPlugins(NPBool) {}

void* GetJavaEnv() { return nullptr; }

void* GetJavaPeer(NPP) { return nullptr; }

NPError GetURLNotify(NPP instance, const char* url, const char* target, void*) {
    ReportCall(instance, "NPN_GetURLNotify url=" + Text(url) + " target=" + Text(target) + " -> 1");
    return NPERR_GENERIC_ERROR;
}

NPError PostURLNotify(NPP instance, const char* url, const char* target, uint32_t, const char*, NPBool,
                      void*) {
    ReportCall(instance, "NPN_PostURLNotify url=" + Text(url) + " target=" + Text(target) + " -> 1");
    return NPERR_GENERIC_ERROR;
}

NPError GetValue(NPP instance, NPNVariable variable, void*) {
    ReportCall(instance, Format("NPN_GetValue variable=%d -> 1", variable));
    return NPERR_GENERIC_ERROR;
}

NPError SetValue(NPP instance, NPPVariable variable, void*) {
    ReportCall(instance, Format("NPN_SetValue variable=%d -> 1", variable));
    return NPERR_GENERIC_ERROR;
}

void InvalidateRect(NPP instance, NPRect* rect) {
    EmbedSite* site = SiteOf(instance);
    if (!site || !site->window) return;
    RECT area;
    if (rect) SetRect(&area, rect->left, rect->top, rect->right, rect->bottom);
    ::InvalidateRect(site->window, rect ? &area : nullptr, TRUE);
}

void InvalidateRegion(NPP instance, NPRegion region) {
    EmbedSite* site = SiteOf(instance);
    if (site && site->window) InvalidateRgn(site->window, static_cast<HRGN>(region), TRUE);
}

void ForceRedraw(NPP instance) {
    EmbedSite* site = SiteOf(instance);
    if (site && site->window) UpdateWindow(site->window);
}

NPNetscapeFuncs MakeServices() {
    NPNetscapeFuncs f{};
    f.size = sizeof(NPNetscapeFuncs);
    f.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    f.geturl = GetURL;
    f.posturl = PostURL;
    f.requestread = RequestRead;
    f.newstream = NewStream;
    f.write = Write;
    f.destroystream = DestroyStream;
    f.status = Status;
    f.uagent = UserAgent;
    f.memalloc = MemAlloc;
    f.memfree = MemFree;
    f.memflush = MemFlush;
    f.reloadplugins = ReloadPlugins;
    f.getJavaEnv = GetJavaEnv;
    f.getJavaPeer = GetJavaPeer;
    f.geturlnotify = GetURLNotify;
    f.posturlnotify = PostURLNotify;
    f.getvalue = GetValue;
    f.setvalue = SetValue;
    f.invalidaterect = InvalidateRect;
    f.invalidateregion = InvalidateRegion;
    f.forceredraw = ForceRedraw;
    return f;
}

}  // namespace

NPNetscapeFuncs* BrowserServices() {
    static NPNetscapeFuncs services = MakeServices();
    return &services;
}
