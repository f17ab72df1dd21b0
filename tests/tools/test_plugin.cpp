// A plug-in that records every call it receives, with its arguments, one line each, in the
// file that PAGEHOST_TEST_LOG names.  Lines start with the library's own base name, so that
// several copies can share one log.  Its behaviour follows the embed's attributes:
//   newresult=N      NPP_New answers N (and keeps no instance)
//   child=C|T|W|H    NPP_SetWindow creates a child window of class C, text T, size W x H
//   child=C|T|W|H|tabstop   the same, a tab stop
//   snapshot         NPP_Destroy prints the page window and logs how many dark pixels the
//                    page has above the embed
//   status=T         NPP_SetWindow reports T through NPN_Status
//   writeready=N     NPP_WriteReady answers N
//   stype=N          NPP_NewStream asks for stream type N
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "npapi/npapi.h"

namespace {

HMODULE g_module;
NPNetscapeFuncs* g_browser;

std::string Tag() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(g_module, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.find('.'));
}

void Log(const std::string& line) {
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("PAGEHOST_TEST_LOG", path, MAX_PATH)) return;
    if (FILE* f = fopen(path, "ab")) {
        fprintf(f, "%s %s\n", Tag().c_str(), line.c_str());
        fclose(f);
    }
}

std::string Hex(const void* p) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

std::string Text(const char* s) { return s ? s : "(null)"; }

struct Instance {
    int32_t writeReady;
    uint16_t streamType;
    char children[512];  // the "child" attributes, '\n'-separated
    char status[128];
    bool snapshot;
    HWND window;
};

void Copy(char* to, size_t size, const char* from) { snprintf(to, size, "%s", from); }

NPError New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
            NPSavedData* saved) {
    Log("NPP_New type=" + Text(type) + " mode=" + std::to_string(mode) + " argc=" + std::to_string(argc) +
        " saved=" + (saved ? "set" : "null"));
    NPError result = NPERR_NO_ERROR;
    Instance settings{0x0FFFFFFF, NP_NORMAL, "", "", false, nullptr};
    for (int i = 0; i < argc; ++i) {
        Log("arg[" + std::to_string(i) + "] " + Text(argn[i]) + "=" + Text(argv[i]));
        std::string name = Text(argn[i]);
        const char* value = argv[i] ? argv[i] : "";
        if (name == "newresult") result = NPError(atoi(value));
        if (name == "writeready") settings.writeReady = atoi(value);
        if (name == "stype") settings.streamType = uint16_t(atoi(value));
        if (name == "status") Copy(settings.status, sizeof settings.status, value);
        if (name == "snapshot") settings.snapshot = true;
        if (name == "child") {
            std::string all = std::string(settings.children) + value + "\n";
            Copy(settings.children, sizeof settings.children, all.c_str());
        }
    }
    if (result != NPERR_NO_ERROR) return result;
    auto* record = static_cast<Instance*>(g_browser->memalloc(sizeof(Instance)));
    if (!record) return NPERR_OUT_OF_MEMORY_ERROR;
    *record = settings;
    instance->pdata = record;
    return NPERR_NO_ERROR;
}

// Dark pixels of the page window's client area above the embed window, as the page window
// prints itself.
int DarkPixelsAbove(HWND embed) {
    HWND page = GetAncestor(embed, GA_ROOT);
    RECT client, at;
    GetClientRect(page, &client);
    GetWindowRect(embed, &at);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&at), 2);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PrintWindow(page, dc, PW_CLIENTONLY);
    int dark = 0;
    const auto* pixels = static_cast<const unsigned char*>(bits);
    for (LONG y = 0; y < at.top && y < client.bottom; ++y)
        for (LONG x = 0; x < client.right; ++x) {
            const unsigned char* p = pixels + (size_t(y) * size_t(client.right) + size_t(x)) * 4;
            dark += p[0] + p[1] + p[2] < 384 ? 1 : 0;
        }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return dark;
}

NPError Destroy(NPP instance, NPSavedData** save) {
    Log(std::string("NPP_Destroy save=") + (save ? "given" : "null") +
        " pdata=" + (instance->pdata ? "set" : "null"));
    auto* record = static_cast<Instance*>(instance->pdata);
    if (record && record->snapshot && record->window)
        Log("page dark pixels above the embed: " + std::to_string(DarkPixelsAbove(record->window)));
    g_browser->memfree(instance->pdata);
    instance->pdata = nullptr;
    return NPERR_NO_ERROR;
}

void CreateChildren(HWND parent, const char* layouts) {
    // Each line is "class|text|width|height".
    for (const char* line = layouts; *line;) {
        const char* end = strchr(line, '\n');
        std::string child(line, end - line);
        line = end + 1;
        size_t a = child.find('|'), b = child.find('|', a + 1), c = child.find('|', b + 1);
        if (c == std::string::npos) continue;
        size_t d = child.find('|', c + 1);
        const bool tabStop = d != std::string::npos && child.substr(d + 1) == "tabstop";
        CreateWindowExA(0, child.substr(0, a).c_str(), child.substr(a + 1, b - a - 1).c_str(),
                        WS_CHILD | WS_VISIBLE | (tabStop ? WS_TABSTOP : 0), 0, 0,
                        atoi(child.substr(b + 1, c - b - 1).c_str()),
                        atoi(child.substr(c + 1, d - c - 1).c_str()), parent, nullptr, g_module, nullptr);
    }
}

NPError SetWindow(NPP instance, NPWindow* window) {
    HWND hwnd = window ? static_cast<HWND>(window->window) : nullptr;
    RECT client{};
    GetClientRect(hwnd, &client);
    bool child = IsWindow(hwnd) && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD);
    char text[160];
    snprintf(text, sizeof text, " child=%d size=%lux%lu client=%ldx%ld type=%d", child ? 1 : 0,
             window ? (unsigned long)window->width : 0UL, window ? (unsigned long)window->height : 0UL,
             client.right, client.bottom, window ? int(window->type) : 0);
    Log("NPP_SetWindow window=" + Hex(hwnd) + " parent=" + Hex(GetParent(hwnd)) +
        " root=" + Hex(GetAncestor(hwnd, GA_ROOT)) + text);
    auto* record = static_cast<Instance*>(instance->pdata);
    if (hwnd && record) {
        record->window = hwnd;
        CreateChildren(hwnd, record->children);
        if (record->status[0]) g_browser->status(instance, record->status);
    }
    return NPERR_NO_ERROR;
}

NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype) {
    Log("NPP_NewStream type=" + Text(type) + " url=" + Text(stream->url) +
        " end=" + std::to_string(stream->end) + " seekable=" + std::to_string(seekable) +
        " stype=" + std::to_string(*stype));
    *stype = static_cast<Instance*>(instance->pdata)->streamType;
    return NPERR_NO_ERROR;
}

NPError DestroyStream(NPP, NPStream*, NPReason reason) {
    Log("NPP_DestroyStream reason=" + std::to_string(reason));
    return NPERR_NO_ERROR;
}

void StreamAsFile(NPP, NPStream*, const char* fname) {
    std::string content;
    if (FILE* f = fname ? fopen(fname, "rb") : nullptr) {
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
        fclose(f);
    }
    Log("NPP_StreamAsFile content=" + content);
}

int32_t WriteReady(NPP instance, NPStream*) {
    Log("NPP_WriteReady");
    return static_cast<Instance*>(instance->pdata)->writeReady;
}

int32_t Write(NPP, NPStream*, int32_t offset, int32_t len, void* buffer) {
    Log("NPP_Write offset=" + std::to_string(offset) + " len=" + std::to_string(len) +
        " data=" + std::string(static_cast<const char*>(buffer), size_t(len)));
    return len;
}

void Print(NPP, NPPrint*) { Log("NPP_Print"); }

void URLNotify(NPP, const char* url, NPReason reason, void*) {
    Log("NPP_URLNotify url=" + Text(url) + " reason=" + std::to_string(reason));
}

// The host slots a browser of version 0.9 fills.
int EmptyServiceSlots(const NPNetscapeFuncs* f) {
    const void* slots[] = {
        (void*)f->geturl,     (void*)f->posturl,       (void*)f->requestread,    (void*)f->newstream,
        (void*)f->write,      (void*)f->destroystream, (void*)f->status,         (void*)f->uagent,
        (void*)f->memalloc,   (void*)f->memfree,       (void*)f->memflush,       (void*)f->reloadplugins,
        (void*)f->getJavaEnv, (void*)f->getJavaPeer,   (void*)f->geturlnotify,   (void*)f->posturlnotify,
        (void*)f->getvalue,   (void*)f->setvalue,      (void*)f->invalidaterect, (void*)f->invalidateregion,
        (void*)f->forceredraw};
    int empty = 0;
    for (const void* slot : slots) empty += slot ? 0 : 1;
    return empty;
}

}  // namespace

extern "C" {

NPError NP_EXPORT_CALL NP_GetEntryPoints(NPPluginFuncs* f) {
    Log("NP_GetEntryPoints size=" + std::to_string(f ? f->size : 0));
    if (!f) return NPERR_INVALID_FUNCTABLE_ERROR;
    f->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    f->newp = New;
    f->destroy = Destroy;
    f->setwindow = SetWindow;
    f->newstream = NewStream;
    f->destroystream = DestroyStream;
    f->asfile = StreamAsFile;
    f->writeready = WriteReady;
    f->write = Write;
    f->print = Print;
    f->urlnotify = URLNotify;
    return NPERR_NO_ERROR;
}

NPError NP_EXPORT_CALL NP_Initialize(NPNetscapeFuncs* f) {
    char text[96];
    snprintf(text, sizeof text, "NP_Initialize version=0x%04X size=%u empty-slots=%d", f ? f->version : 0,
             f ? f->size : 0, f ? EmptyServiceSlots(f) : -1);
    Log(text);
    if (!f) return NPERR_INVALID_FUNCTABLE_ERROR;
    g_browser = f;
    // The host's heap must give and take back blocks.
    void* probe = f->memalloc(64);
    Log(std::string("NPN_MemAlloc 64 -> ") + (probe ? "block" : "null"));
    f->memfree(probe);
    return NPERR_NO_ERROR;
}

NPError NP_EXPORT_CALL NP_Shutdown() {
    Log("NP_Shutdown");
    g_browser = nullptr;
    return NPERR_NO_ERROR;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        Log("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        Log("detach");
    }
    return TRUE;
}

}  // extern "C"
