/*
 * Loads a plug-in DLL, takes it through its start-up calls and undoes them in the destructor.
 * Start has the plug-in fill the callback table first and then gives it the browser's table; a
 * failing step throws RunFailure. The members record how far Start came, so the destructor shuts
 * down only what was initialized and unloads only what was loaded.
 */
#include "tools/pagehost/plugin_module.h"

#include "tools/pagehost/failure.h"
#include "tools/pagehost/report.h"

void* PluginModule::Export(const char* name) const {
    void* entry = reinterpret_cast<void*>(GetProcAddress(library_.get(), name));
    if (!entry)
        throw RunFailure(kExitPluginFailed, Format("plug-in \"%s\" does not export %s", path_.c_str(), name));
    return entry;
}

void PluginModule::Start(NPNetscapeFuncs* browser) {
    // The plug-in's own folder is searched for the libraries it needs.
    library_.reset(LoadLibraryExA(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    // Read before ReportLine, whose output calls could overwrite the error code.
    DWORD loadError = library_ ? 0 : GetLastError();
    ReportLine(Format("load %s -> %s", Quoted(path_).c_str(),
                      library_ ? "ok" : Format("error %lu", loadError).c_str()));
    if (!library_)
        throw RunFailure(kExitPluginFailed,
                         Format("cannot load plug-in \"%s\" (error %lu)", path_.c_str(), loadError));

    // All three exports are looked up before the first is called, so a DLL that lacks one is
    // rejected before any of them has run.
    auto getEntryPoints = reinterpret_cast<NP_GetEntryPointsProc>(Export("NP_GetEntryPoints"));
    auto initialize = reinterpret_cast<NP_InitializeProc>(Export("NP_Initialize"));
    auto shutdown = reinterpret_cast<NP_ShutdownProc>(Export("NP_Shutdown"));

    callbacks_ = NPPluginFuncs{};
    // Tells the plug-in how much of the table it may fill.
    callbacks_.size = sizeof(NPPluginFuncs);
    NPError result = getEntryPoints(&callbacks_);
    ReportLine(Format("NP_GetEntryPoints -> %d", result));
    if (result != NPERR_NO_ERROR)
        throw RunFailure(kExitPluginFailed,
                         Format("NP_GetEntryPoints of \"%s\" answered %d", path_.c_str(), result));

    result = initialize(browser);
    ReportLine(Format("NP_Initialize version=0x%04X -> %d", browser->version, result));
    if (result != NPERR_NO_ERROR)
        throw RunFailure(kExitPluginFailed,
                         Format("NP_Initialize of \"%s\" answered %d", path_.c_str(), result));
    // Kept before the table is checked: a plug-in that initialized but left callbacks empty still
    // gets its NP_Shutdown, although Started stays false.
    shutdown_ = shutdown;

    // A browser calls these for every embed and every stream; a table without them is unusable.
    const NPPluginFuncs& c = callbacks_;
    // asfile is not demanded here; DeliverStream tests it when a stream needs it.
    if (!c.newp || !c.destroy || !c.setwindow || !c.newstream || !c.destroystream || !c.writeready ||
        !c.write)
        throw RunFailure(kExitPluginFailed,
                         Format("plug-in \"%s\" left instance or stream callbacks empty", path_.c_str()));
    started_ = true;
}

PluginModule::~PluginModule() {
    // Has to come before the library is released, since the function lies in it.
    if (shutdown_) ReportLine(Format("NP_Shutdown -> %d", shutdown_()));
    if (library_) {
        library_.reset();
        ReportLine(Format("unload %s", Quoted(path_).c_str()));
    }
}
