// Connection-point advice between an event source and a sink.
#pragma once
#include <ocidl.h>
#include "framework/core/comptr.h"

// The source's connection point for iid, or empty when it has none.
ComPtr<IConnectionPoint> AfxFindConnectionPoint(IUnknown* source, REFIID iid);

// Advises sink on the source's connection point for iid; *cookie receives the cookie
// (0 on failure). With refCount FALSE the source's reference on the sink is given back at once,
// so that a sink that is part of the source's owner does not keep it alive.
BOOL AfxConnectionAdvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount, DWORD* cookie);
// Ends an advice made by AfxConnectionAdvise with the same refCount.
BOOL AfxConnectionUnadvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount, DWORD cookie);
