// One plug-in library, loaded once and shared by all the embeds it serves.
#pragma once

#include <string>

#include "npapi/npapi.h"
#include "framework/core/handles.h"

class PluginModule {
public:
    explicit PluginModule(std::string path) : path_(std::move(path)) {}
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;
    // Shuts the plug-in down when it was started, then unloads it.
    ~PluginModule();

    // LoadLibrary, NP_GetEntryPoints and NP_Initialize, each reported; throws RunFailure when
    // the plug-in cannot be started.
    void Start(NPNetscapeFuncs* browser);
    // Start succeeded: the plug-in serves the instances of every later page too.
    bool Started() const { return started_; }

    const NPPluginFuncs& Callbacks() const { return callbacks_; }
    const std::string& Path() const { return path_; }

private:
    void* Export(const char* name) const;

    std::string path_;
    LoadedModule library_;
    NPPluginFuncs callbacks_{};
    NP_ShutdownProc shutdown_ = nullptr;
    bool started_ = false;
};
