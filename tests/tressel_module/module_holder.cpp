// A second process that holds TRESSEL.OCX for the module's tests:
//   tressel_module_holder NAME
// loads the module and sets the event NAME.loaded, frees it when NAME.unload is set and then sets
// NAME.unloaded, and ends when NAME.exit is set. Exit code 1 when the module cannot be loaded.
#include <windows.h>

#include <string>

#include "framework/core/handles.h"

namespace {

KernelHandle NamedEvent(const std::string& name) {
    return KernelHandle(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string name = argv[1];
    KernelHandle loaded = NamedEvent(name + ".loaded"), unload = NamedEvent(name + ".unload"),
                 unloaded = NamedEvent(name + ".unloaded"), finish = NamedEvent(name + ".exit");
    LoadedModule module(LoadLibraryA("TRESSEL.OCX"));
    if (!module) return 1;
    SetEvent(loaded.get());
    WaitForSingleObject(unload.get(), INFINITE);
    module.reset();
    SetEvent(unloaded.get());
    WaitForSingleObject(finish.get(), INFINITE);
    return 0;
}
