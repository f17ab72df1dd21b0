// Netscape Plug-in API, Windows form: the types, tables, codes and entry points
// that a 32-bit or 64-bit Windows browser and its plug-ins exchange.  Layouts
// follow the browsers' ABI: natural alignment, pointers of the process's width
// (window message parameters too), cdecl callbacks and __stdcall exports (one
// convention on x86-64).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define NP_EXPORT_CALL __stdcall
#else
#define NP_EXPORT_CALL
#endif

typedef unsigned char NPBool;
typedef int16_t NPError;
typedef int16_t NPReason;
typedef char* NPMIMEType;

enum {
    NPERR_NO_ERROR = 0,
    NPERR_GENERIC_ERROR = 1,
    NPERR_INVALID_INSTANCE_ERROR = 2,
    NPERR_INVALID_FUNCTABLE_ERROR = 3,
    NPERR_MODULE_LOAD_FAILED_ERROR = 4,
    NPERR_OUT_OF_MEMORY_ERROR = 5,
    NPERR_INVALID_PLUGIN_ERROR = 6,
    NPERR_INVALID_PLUGIN_DIR_ERROR = 7,
    NPERR_INCOMPATIBLE_VERSION_ERROR = 8,
    NPERR_INVALID_PARAM = 9,
    NPERR_INVALID_URL = 10,
    NPERR_FILE_NOT_FOUND = 11,
    NPERR_NO_DATA = 12,
    NPERR_STREAM_NOT_SEEKABLE = 13
};

enum { NPRES_DONE = 0, NPRES_NETWORK_ERR = 1, NPRES_USER_BREAK = 2 };

// Instance modes and print modes.
enum { NP_EMBED = 1, NP_FULL = 2 };

// Stream delivery types.
enum { NP_NORMAL = 1, NP_SEEK = 2, NP_ASFILE = 3, NP_ASFILEONLY = 4 };

enum { NP_VERSION_MAJOR = 0, NP_VERSION_MINOR = 9 };

typedef struct _NPP {
    void* pdata;  // the plug-in's per-instance data
    void* ndata;  // the browser's per-instance data
} NPP_t, *NPP;

typedef struct _NPStream {
    void* pdata;
    void* ndata;
    const char* url;
    uint32_t end;
    uint32_t lastmodified;
    void* notifyData;
} NPStream;

typedef struct _NPByteRange {
    int32_t offset;
    uint32_t length;
    struct _NPByteRange* next;
} NPByteRange;

typedef struct _NPSavedData {
    int32_t len;
    void* buf;
} NPSavedData;

typedef struct _NPRect {
    uint16_t top;
    uint16_t left;
    uint16_t bottom;
    uint16_t right;
} NPRect;

typedef enum { NPWindowTypeWindow = 1, NPWindowTypeDrawable = 2 } NPWindowType;

typedef struct _NPWindow {
    void* window;  // the native window handle (HWND)
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;
    NPRect clipRect;
    NPWindowType type;
} NPWindow;

typedef struct _NPFullPrint {
    NPBool pluginPrinted;  // false: the browser prints the page itself
    NPBool printOne;
    void* platformPrint;
} NPFullPrint;

typedef struct _NPEmbedPrint {
    NPWindow window;
    void* platformPrint;
} NPEmbedPrint;

typedef struct _NPPrint {
    uint16_t mode;  // NP_FULL or NP_EMBED
    union {
        NPFullPrint fullPrint;
        NPEmbedPrint embedPrint;
    } print;
} NPPrint;

typedef struct _NPEvent {
    uint16_t event;
    uintptr_t wParam;
    uintptr_t lParam;
} NPEvent;

typedef void* NPRegion;
typedef int NPNVariable;
typedef int NPPVariable;

// Plug-in callbacks (cdecl).
typedef NPError (*NPP_NewProc)(NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc, char* argn[],
                               char* argv[], NPSavedData* saved);
typedef NPError (*NPP_DestroyProc)(NPP instance, NPSavedData** save);
typedef NPError (*NPP_SetWindowProc)(NPP instance, NPWindow* window);
typedef NPError (*NPP_NewStreamProc)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                                     uint16_t* stype);
typedef NPError (*NPP_DestroyStreamProc)(NPP instance, NPStream* stream, NPReason reason);
typedef void (*NPP_StreamAsFileProc)(NPP instance, NPStream* stream, const char* fname);
typedef int32_t (*NPP_WriteReadyProc)(NPP instance, NPStream* stream);
typedef int32_t (*NPP_WriteProc)(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
typedef void (*NPP_PrintProc)(NPP instance, NPPrint* platformPrint);
typedef int16_t (*NPP_HandleEventProc)(NPP instance, void* event);
typedef void (*NPP_URLNotifyProc)(NPP instance, const char* url, NPReason reason, void* notifyData);
typedef NPError (*NPP_GetValueProc)(NPP instance, NPPVariable variable, void* value);
typedef NPError (*NPP_SetValueProc)(NPP instance, NPNVariable variable, void* value);

typedef struct _NPPluginFuncs {
    uint16_t size;
    uint16_t version;
    NPP_NewProc newp;
    NPP_DestroyProc destroy;
    NPP_SetWindowProc setwindow;
    NPP_NewStreamProc newstream;
    NPP_DestroyStreamProc destroystream;
    NPP_StreamAsFileProc asfile;
    NPP_WriteReadyProc writeready;
    NPP_WriteProc write;
    NPP_PrintProc print;
    NPP_HandleEventProc event;
    NPP_URLNotifyProc urlnotify;
    void* javaClass;
    NPP_GetValueProc getvalue;
    NPP_SetValueProc setvalue;
} NPPluginFuncs;

// Browser services (cdecl).
typedef NPError (*NPN_GetURLProc)(NPP instance, const char* url, const char* window);
typedef NPError (*NPN_PostURLProc)(NPP instance, const char* url, const char* window, uint32_t len,
                                   const char* buf, NPBool file);
typedef NPError (*NPN_RequestReadProc)(NPStream* stream, NPByteRange* rangeList);
typedef NPError (*NPN_NewStreamProc)(NPP instance, NPMIMEType type, const char* window, NPStream** stream);
typedef int32_t (*NPN_WriteProc)(NPP instance, NPStream* stream, int32_t len, void* buffer);
typedef NPError (*NPN_DestroyStreamProc)(NPP instance, NPStream* stream, NPReason reason);
typedef void (*NPN_StatusProc)(NPP instance, const char* message);
typedef const char* (*NPN_UserAgentProc)(NPP instance);
typedef void* (*NPN_MemAllocProc)(uint32_t size);
typedef void (*NPN_MemFreeProc)(void* ptr);
typedef uint32_t (*NPN_MemFlushProc)(uint32_t size);
typedef void (*NPN_ReloadPluginsProc)(NPBool reloadPages);
typedef void* (*NPN_GetJavaEnvProc)(void);
typedef void* (*NPN_GetJavaPeerProc)(NPP instance);
typedef NPError (*NPN_GetURLNotifyProc)(NPP instance, const char* url, const char* window, void* notifyData);
typedef NPError (*NPN_PostURLNotifyProc)(NPP instance, const char* url, const char* window, uint32_t len,
                                         const char* buf, NPBool file, void* notifyData);
typedef NPError (*NPN_GetValueProc)(NPP instance, NPNVariable variable, void* value);
typedef NPError (*NPN_SetValueProc)(NPP instance, NPPVariable variable, void* value);
typedef void (*NPN_InvalidateRectProc)(NPP instance, NPRect* rect);
typedef void (*NPN_InvalidateRegionProc)(NPP instance, NPRegion region);
typedef void (*NPN_ForceRedrawProc)(NPP instance);

typedef struct _NPNetscapeFuncs {
    uint16_t size;
    uint16_t version;  // high byte major, low byte minor
    NPN_GetURLProc geturl;
    NPN_PostURLProc posturl;
    NPN_RequestReadProc requestread;
    NPN_NewStreamProc newstream;
    NPN_WriteProc write;
    NPN_DestroyStreamProc destroystream;
    NPN_StatusProc status;
    NPN_UserAgentProc uagent;
    NPN_MemAllocProc memalloc;
    NPN_MemFreeProc memfree;
    NPN_MemFlushProc memflush;
    NPN_ReloadPluginsProc reloadplugins;
    NPN_GetJavaEnvProc getJavaEnv;
    NPN_GetJavaPeerProc getJavaPeer;
    NPN_GetURLNotifyProc geturlnotify;
    NPN_PostURLNotifyProc posturlnotify;
    NPN_GetValueProc getvalue;
    NPN_SetValueProc setvalue;
    NPN_InvalidateRectProc invalidaterect;
    NPN_InvalidateRegionProc invalidateregion;
    NPN_ForceRedrawProc forceredraw;
} NPNetscapeFuncs;

// The plug-in library's exports (__stdcall, undecorated names through a .def file).
typedef NPError(NP_EXPORT_CALL* NP_GetEntryPointsProc)(NPPluginFuncs* pluginFuncs);
typedef NPError(NP_EXPORT_CALL* NP_InitializeProc)(NPNetscapeFuncs* browserFuncs);
typedef NPError(NP_EXPORT_CALL* NP_ShutdownProc)(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#if defined(__cplusplus) && defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NPP_t) == 8, "NPP layout");
static_assert(sizeof(NPRect) == 8, "NPRect layout");
static_assert(sizeof(NPWindow) == 32, "NPWindow layout");
static_assert(sizeof(NPFullPrint) == 8, "NPFullPrint layout");
static_assert(sizeof(NPPrint) == 40, "NPPrint layout");
static_assert(sizeof(NPStream) == 24, "NPStream layout");
static_assert(sizeof(NPPluginFuncs) == 60, "NPPluginFuncs layout");
static_assert(sizeof(NPNetscapeFuncs) == 88, "NPNetscapeFuncs layout");
static_assert(sizeof(NPEvent) == 12, "NPEvent layout");
#endif
#if defined(__cplusplus) && defined(_WIN64)
static_assert(sizeof(NPP_t) == 16, "NPP layout");
static_assert(sizeof(NPRect) == 8, "NPRect layout");
static_assert(sizeof(NPWindow) == 40, "NPWindow layout");
static_assert(sizeof(NPFullPrint) == 16, "NPFullPrint layout");
static_assert(sizeof(NPPrint) == 56, "NPPrint layout");
static_assert(sizeof(NPStream) == 40, "NPStream layout");
static_assert(sizeof(NPPluginFuncs) == 120, "NPPluginFuncs layout");
static_assert(sizeof(NPNetscapeFuncs) == 176, "NPNetscapeFuncs layout");
static_assert(sizeof(NPEvent) == 24, "NPEvent layout");
#endif
