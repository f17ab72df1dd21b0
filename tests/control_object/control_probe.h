// What the test control library shares with the tests that load it: its two classes and the
// record its controls keep of what reached them.
#pragma once

#include <windows.h>
#include <olectl.h>

namespace control_probe {

// A control that fills what it draws with kPaintColour.
// {C7E1D5A0-3B2C-4D11-9A6E-5F0B8C2D4E01}
constexpr CLSID kPaintingClsid = {
    0xc7e1d5a0, 0x3b2c, 0x4d11, {0x9a, 0x6e, 0x5f, 0x0b, 0x8c, 0x2d, 0x4e, 0x01}};
// A control whose window is a system push button.
// {C7E1D5A0-3B2C-4D11-9A6E-5F0B8C2D4E02}
constexpr CLSID kButtonClsid = {0xc7e1d5a0, 0x3b2c, 0x4d11, {0x9a, 0x6e, 0x5f, 0x0b, 0x8c, 0x2d, 0x4e, 0x02}};

// The painting control's dispatch and event interfaces, and its property page.
// {C7E1D5A0-3B2C-4D11-9A6E-5F0B8C2D4E11}, {...4E12}, {...4E03}
constexpr IID kPaintingDispatchIid = {
    0xc7e1d5a0, 0x3b2c, 0x4d11, {0x9a, 0x6e, 0x5f, 0x0b, 0x8c, 0x2d, 0x4e, 0x11}};
constexpr IID kPaintingEventsIid = {
    0xc7e1d5a0, 0x3b2c, 0x4d11, {0x9a, 0x6e, 0x5f, 0x0b, 0x8c, 0x2d, 0x4e, 0x12}};
constexpr CLSID kPageClsid = {0xc7e1d5a0, 0x3b2c, 0x4d11, {0x9a, 0x6e, 0x5f, 0x0b, 0x8c, 0x2d, 0x4e, 0x03}};
constexpr DISPID kPingedEvent = 1;

constexpr COLORREF kPaintColour = RGB(0, 128, 255);

// The ambient properties a control read when it got its site or was told that they changed.
struct Ambients {
    BOOL userMode, uiDead, showHatching, showGrabHandles, autoClip, messageReflect;
    OLE_COLOR backColor, foreColor;
    BOOL hasFont;
    char displayName[64];
};

// What the painting control's last load (or reset) gave it.
struct Loaded {
    LONG loads;
    char caption[64];
    LONG count;
    BOOL armed, enabled;
    OLE_COLOR backColor;
    SIZE extent;  // pixels
};

struct Record {
    LONG liveControls;
    LONG draws;  // OnDraw calls
    LONG ocmCommands;
    WPARAM lastOcmCommand;
    LONG ambientChanges;
    DISPID lastAmbientChange;
    Ambients ambients;
    Loaded loaded;
};

// The library's export "ControlProbeRecord".
using RecordFunction = Record*();
// The library's export "PaintingDispatchMismatches": the painting control's dispatch table
// against its type library, one line per disagreement, into text; the length, -1 without a library.
using MismatchFunction = int(char* text, int size);

}  // namespace control_probe
