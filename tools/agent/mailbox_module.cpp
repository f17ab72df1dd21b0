#include "tools/agent/mailbox_module.h"

#include "agentlink/controls_module.h"

MailboxModule ChooseMailboxModule(const std::string& programFolder) {
    MailboxModule module;
    module.registered = RegisteredControlsModule(module.path);
    if (!module.registered) module.path = programFolder + "\\TRESSEL.OCX";
    return module;
}

std::string MailboxModuleLine(const MailboxModule& module) {
    return "Mailbox: " + module.path +
           (module.registered ? "  (registered for the controls)"
                              : "  (beside the agent; no module is registered for the controls)");
}
