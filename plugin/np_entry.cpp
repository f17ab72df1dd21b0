// The plug-in's face towards the browser: exports, callbacks and the window state machine.
#include "plugin/np_entry.h"

#include <objbase.h>

#include <memory>

#include "framework/core/exceptions.h"
#include "plugin/attribute_map.h"
#include "plugin/embed_instance.h"
#include "plugin/instantiation.h"
#include "plugin/live_instances.h"

namespace {

constexpr uint16_t kPluginApiVersion = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
constexpr int32_t kWriteReadyBytes = 0x0FFFFFFF;

NPNetscapeFuncs* g_pNetscapeFuncs = nullptr;  // the browser's services
NPPluginFuncs* g_pPluginFuncs = nullptr;      // our table, as the browser passed it

// The browser's allocator; a browser that gave no table (or already shut the module down)
// has none, which reads as an allocation failure.
void* BrowserAlloc(uint32_t size) {
    return g_pNetscapeFuncs && g_pNetscapeFuncs->memalloc ? g_pNetscapeFuncs->memalloc(size) : nullptr;
}

void BrowserFree(void* block) {
    if (g_pNetscapeFuncs && g_pNetscapeFuncs->memfree) g_pNetscapeFuncs->memfree(block);
}

std::unique_ptr<AttributeMap> CollectAttributes(int16_t argc, char* argn[], char* argv[]) {
    auto map = std::make_unique<AttributeMap>();
    for (int16_t i = 0; argn && argv && i < argc; ++i)
        if (argn[i] && argv[i]) map->Set(argn[i], argv[i]);
    return map;
}

// Takes the record's container out of its window and gives the attributes and the record back.
void EndRecord(EmbedInstance& record) {
    if (record.container) DestroyEmbeddedContainer(&record.container);
    delete record.attributes;
    record.attributes = nullptr;
    BrowserFree(&record);
}

// What the browser hears of an exception that an entry point kept inside.
NPError BrowserErrorOf(HRESULT status) {
    return status == E_OUTOFMEMORY ? NPERR_OUT_OF_MEMORY_ERROR : NPERR_GENERIC_ERROR;
}

NPError NPP_New(NPMIMEType, NPP instance, uint16_t, int16_t argc, char* argn[], char* argv[], NPSavedData*) {
    return AfxGuardedAs(
        [&]() -> NPError {
            if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
            auto* record = static_cast<EmbedInstance*>(BrowserAlloc(sizeof(EmbedInstance)));
            instance->pdata = record;
            if (!record) return NPERR_OUT_OF_MEMORY_ERROR;
            *record = EmbedInstance{};
            record->attributes = CollectAttributes(argc, argn, argv).release();
            if (!EnlistInstance(instance, record)) {
                EndRecord(*record);
                instance->pdata = nullptr;
                return NPERR_OUT_OF_MEMORY_ERROR;
            }
            return NPERR_NO_ERROR;
        },
        [&](HRESULT status) {
            // An instance whose attributes could not be kept has no record either.
            if (auto* record = static_cast<EmbedInstance*>(instance->pdata)) EndRecord(*record);
            instance->pdata = nullptr;
            return BrowserErrorOf(status);
        });
}

NPError NPP_Destroy(NPP instance, NPSavedData**) {
    return AfxGuardedAs(
        [&]() -> NPError {
            if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
            if (!instance->pdata) return NPERR_NO_ERROR;
            EmbedInstance* record = LiveRecord(instance);
            // A record that NP_Shutdown ended is gone: nothing of it is touched again.
            if (!record) return NPERR_INVALID_INSTANCE_ERROR;
            DelistInstance(instance);
            instance->pdata = nullptr;
            if (!PutOffEndUntilBuilt(*record)) EndRecord(*record);
            return NPERR_NO_ERROR;
        },
        BrowserErrorOf);
}

NPError ShowIn(EmbedInstance& record, NPWindow* window, NativeWindow handle) {
    if (FAILED(BuildEmbeddedControl(static_cast<HWND>(handle), *record.attributes, &record.container)))
        return NPERR_INVALID_INSTANCE_ERROR;
    record.hwnd = handle;
    RepaintEmbedWindow(static_cast<HWND>(handle));
    record.window = window;
    return NPERR_NO_ERROR;
}

// The browser may destroy the instance from the messages that building and showing send to its
// window; the record then ends here, once nothing uses it any more.
NPError BuildIn(EmbedInstance& record, NPWindow* window, NativeWindow handle) {
    BuildInProgress building(record);
    const NPError shown = AfxGuardedAs([&] { return ShowIn(record, window, handle); },
                                       [](HRESULT) { return NPERR_INVALID_INSTANCE_ERROR; });
    if (!building.Finish()) return shown;
    EndRecord(record);
    return NPERR_INVALID_INSTANCE_ERROR;
}

NPError NPP_SetWindow(NPP instance, NPWindow* window) {
    return AfxGuardedAs(
        [&]() -> NPError {
            // An instance without a live record (NPP_New failed, NP_Shutdown ended it) builds nothing.
            EmbedInstance* live = LiveRecord(instance);
            if (!live) return NPERR_INVALID_INSTANCE_ERROR;
            EmbedInstance& record = *live;
            // A window given while a build runs would take the container from under it.
            if (IsBuilding(record)) return NPERR_GENERIC_ERROR;
            const NativeWindow handle = window ? window->window : nullptr;
            if (!record.window) {
                if (handle) return BuildIn(record, window, handle);
            } else if (!handle) {
                record.hwnd = nullptr;  // the container stays where it was built
            } else if (handle != record.hwnd) {
                record.hwnd = nullptr;
                return BuildIn(record, window, handle);
            }
            record.window = window;
            return NPERR_NO_ERROR;
        },
        // Whatever stopped it, the build failed: the next usable window builds again.
        [](HRESULT) { return NPERR_INVALID_INSTANCE_ERROR; });
}

// The plug-in takes every stream for normal delivery and throws its data away.
NPError AcceptStream(NPP instance) { return instance ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR; }

NPError NPP_NewStream(NPP instance, NPMIMEType, NPStream*, NPBool, uint16_t*) {
    return AcceptStream(instance);
}

NPError NPP_DestroyStream(NPP instance, NPStream*, NPReason) { return AcceptStream(instance); }

void NPP_StreamAsFile(NPP, NPStream*, const char*) {}

void NPP_URLNotify(NPP, const char*, NPReason, void*) {}

int32_t NPP_WriteReady(NPP, NPStream*) { return kWriteReadyBytes; }

int32_t NPP_Write(NPP, NPStream*, int32_t, int32_t len, void*) { return len; }

void NPP_Print(NPP instance, NPPrint* print) {
    // A full-page print is left to the browser: the plug-in has nothing of its own to print.
    if (instance && print && print->mode == NP_FULL) print->print.fullPrint.pluginPrinted = false;
}

// The browser's windows outlive the library: instances still live leave them now, and their
// records go back while the browser's allocator is known.
void EndLiveInstances() {
    while (EmbedInstance* record = DelistAnyInstance())
        if (!PutOffEndUntilBuilt(*record)) EndRecord(*record);
}

}  // namespace

extern "C" NPError NP_EXPORT_CALL NP_GetEntryPoints(NPPluginFuncs* pluginFuncs) {
    if (!pluginFuncs) return NPERR_INVALID_FUNCTABLE_ERROR;
    pluginFuncs->version = kPluginApiVersion;
    pluginFuncs->newp = NPP_New;
    pluginFuncs->destroy = NPP_Destroy;
    pluginFuncs->setwindow = NPP_SetWindow;
    pluginFuncs->newstream = NPP_NewStream;
    pluginFuncs->destroystream = NPP_DestroyStream;
    pluginFuncs->asfile = NPP_StreamAsFile;
    pluginFuncs->writeready = NPP_WriteReady;
    pluginFuncs->write = NPP_Write;
    pluginFuncs->print = NPP_Print;
    pluginFuncs->event = nullptr;
    g_pPluginFuncs = pluginFuncs;
    return NPERR_NO_ERROR;
}

extern "C" NPError NP_EXPORT_CALL NP_Initialize(NPNetscapeFuncs* browserFuncs) {
    if (!browserFuncs) return NPERR_INVALID_FUNCTABLE_ERROR;
    g_pNetscapeFuncs = browserFuncs;
    if ((browserFuncs->version >> 8) > 0) return NPERR_INCOMPATIBLE_VERSION_ERROR;
    // Hosts from minor version 9 on know these slots; no Java class is offered.
    if ((browserFuncs->version & 0xFF) >= 9 && g_pPluginFuncs) {
        g_pPluginFuncs->urlnotify = NPP_URLNotify;
        g_pPluginFuncs->javaClass = nullptr;
    }
    return NPERR_NO_ERROR;
}

extern "C" NPError NP_EXPORT_CALL NP_Shutdown(void) {
    const NPError ended = AfxGuardedAs(
        []() -> NPError {
            EndLiveInstances();
            // The controls' modules stay loaded from page to page while the browser keeps the
            // plug-in, so that a next page does not load them again; they go with the plug-in.
            CoFreeUnusedLibraries();
            return NPERR_NO_ERROR;
        },
        BrowserErrorOf);
    g_pNetscapeFuncs = nullptr;
    return ended;
}
