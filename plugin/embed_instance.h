// The per-instance record that the plug-in keeps on the instance's pdata, and the container
// record it owns.  The layout is published: a host (and a test standing in for one) may read it.
#pragma once

#include <cstddef>

#include "npapi/npapi.h"

class AttributeMap;
class CFrameWnd;
class CTestContainer98Doc;
class CTestContainer98Item;
class CTestContainer98View;

// A native window handle as NPWindow carries it (an HWND on Windows).
using NativeWindow = void*;

// The container built in one plug-in window; each reference is owned and starts empty.
struct EmbeddedContainer {
    CTestContainer98Doc* document;
    CTestContainer98View* view;
    CFrameWnd* frame;            // wraps the browser's window so that the view has a frame
    CTestContainer98Item* item;  // null while no control exists
    NativeWindow viewWindow;     // the window the view took over; the view ends with it
};

struct EmbedInstance {
    NPWindow* window;              // the last window structure received; borrowed
    NativeWindow hwnd;             // the window holding the current container, or null
    AttributeMap* attributes;      // owned: the tag's attributes
    EmbeddedContainer* container;  // owned: null until the first build
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(EmbedInstance) == 16, "EmbedInstance layout");
static_assert(offsetof(EmbedInstance, window) == 0, "EmbedInstance layout");
static_assert(offsetof(EmbedInstance, hwnd) == 4, "EmbedInstance layout");
static_assert(offsetof(EmbedInstance, attributes) == 8, "EmbedInstance layout");
static_assert(offsetof(EmbedInstance, container) == 12, "EmbedInstance layout");
#endif
#if defined(_WIN64)
static_assert(sizeof(EmbedInstance) == 32, "EmbedInstance layout");
static_assert(offsetof(EmbedInstance, hwnd) == 8, "EmbedInstance layout");
static_assert(offsetof(EmbedInstance, container) == 24, "EmbedInstance layout");
#endif
