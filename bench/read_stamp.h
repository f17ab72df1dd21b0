// When a peer of the link benchmark holds a request: the peer reads the machine's performance
// counter, which every process of the machine shares, right after it has read the request, and
// leaves the reading in a small named section that the benchmark made. So a round ends when the
// request has arrived, whatever the sending thread does after it has sent.
#pragma once

#include <windows.h>

#include <string>

#include "framework/core/handles.h"

class ReadStamp {
public:
    // The benchmark's side makes the section, the peers' side opens it; without it, not ready().
    static ReadStamp Make(const std::string& name);
    static ReadStamp Open(const std::string& name);

    bool ready() const { return reading_ != nullptr; }
    void Clear() { *reading_ = 0; }
    void TakeNow();                                 // the peer's side
    LONGLONG Reading() const { return *reading_; }  // 0: none since Clear

private:
    explicit ReadStamp(HANDLE section);

    KernelHandle section_;
    MappedView view_;
    volatile LONGLONG* reading_ = nullptr;
};
