// tarvik_host.exe: the native messaging host through which the browser extension's controls reach
// the Orvanta Search Agent. The browser starts it, writes framed requests to its standard input
// and reads the answers from its standard output; it ends when the browser closes its input.
#include "nativehost/framing.h"
#include "nativehost/host_session.h"

#include <windows.h>

int main() {
    // The standard handles themselves, never the C runtime's text-mode streams: the framing is binary.
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    CHostSession session;
    std::string message;
    for (;;) {
        const FrameRead read = ReadFrame(input, message);
        if (read == FrameRead::Closed) return 0;
        const std::string answer =
            read == FrameRead::Oversized ? session.AnswerOversized() : session.Answer(message);
        if (!WriteFrame(output, answer)) return 0;
    }
}
