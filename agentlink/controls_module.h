// Where the controls' module is: the TRESSEL.OCX registered for the Search control, whose section
// the controls, the agent and any other client of the mailbox map.
#pragma once

#include <string>

// The registered server's path; false when no module is registered for the Search control.
bool RegisteredControlsModule(std::string& path);
