#include "tools/agent/mailbox_module.h"

#include "agentlink/agent_registry.h"
#include "framework/core/handles.h"
#include "tools/agent/control_classes.h"

MailboxModule ChooseMailboxModule(const std::string& programFolder) {
    std::string server = std::string("CLSID\\{") + kSearchClassId + "}\\InprocServer32";
    RegistryKey key;
    RegOpenKeyExA(HKEY_CLASSES_ROOT, server.c_str(), 0, KEY_READ, key.put());
    MailboxModule module;
    module.registered = ReadAgentString(key.get(), "", module.path) && !module.path.empty();
    if (!module.registered) module.path = programFolder + "\\TRESSEL.OCX";
    return module;
}

std::string MailboxModuleLine(const MailboxModule& module) {
    return "Mailbox: " + module.path +
           (module.registered ? "  (registered for the controls)"
                              : "  (beside the agent; no module is registered for the controls)");
}
