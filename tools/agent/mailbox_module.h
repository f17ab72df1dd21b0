// Which TRESSEL.OCX the agent maps for the mailbox. The section is shared per module file, so
// the agent must map the file that the controls load: the one registered for the Search
// control, or the one beside the agent when none is registered.
#pragma once

#include <string>

struct MailboxModule {
    std::string path;
    bool registered = false;  // named by the Search control's registration
};

MailboxModule ChooseMailboxModule(const std::string& programFolder);

// What the agent's window says about it.
std::string MailboxModuleLine(const MailboxModule& module);
