// What the test control module and its tests both name: class and library identifiers, ProgIDs,
// the gadget's misc status and the module's file.
#pragma once
#include <windows.h>

namespace module_test {

// All share the tail -52B4-4D1E-8F27-6A0B3C4D5E01.
constexpr GUID Identifier(unsigned long first) {
    return {first, 0x52b4, 0x4d1e, {0x8f, 0x27, 0x6a, 0x0b, 0x3c, 0x4d, 0x5e, 0x01}};
}

constexpr CLSID kSiblingClsid = Identifier(0x7c3e9a10);  // written by the tests, never by the module
constexpr CLSID kGadgetClsid = Identifier(0x7c3e9a11);
constexpr CLSID kGadgetPageClsid = Identifier(0x7c3e9a12);
constexpr GUID kLibid = Identifier(0x7c3e9a13);
constexpr IID kGadgetDispatchIid = Identifier(0x7c3e9a14);
constexpr GUID kOtherLibid = Identifier(0x7c3e9a15);     // no module's library
constexpr CLSID kUnknownClsid = Identifier(0x7c3e9a16);  // no module's class
constexpr CLSID kVariantClsid = Identifier(0x7c3e9a17);  // registered by the tests through the helpers

constexpr char kGadgetProgId[] = "ControlModuleTest.Gadget.1";
constexpr char kGadgetPageProgId[] = "ControlModuleTest.GadgetPage.1";
constexpr char kSiblingProgId[] = "ControlModuleTest.Gadget.2";
constexpr char kVariantProgId[] = "ControlModuleTest.Variant.1";

constexpr DWORD kGadgetMiscStatus = 0x00021191;

constexpr char kModuleFile[] = "control_module_test_server.dll";

}  // namespace module_test
