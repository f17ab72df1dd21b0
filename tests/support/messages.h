// The thread's message queue run empty, as a host's loop runs it: keys translated into characters,
// every queued message dispatched, painting included.
#pragma once

namespace support {

void PumpMessages();

}  // namespace support
