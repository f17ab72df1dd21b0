// What the form test module and its tests both name: classes, ProgIDs, the template and its
// children, the misc status, and the record its controls keep of what reached them.
#pragma once
#include <windows.h>

#define IDD_TEST_FORM 300
#define IDC_TEST_QUERY 101
#define IDC_TEST_SEARCH 1
#define IDC_TEST_OTHER 102
#define IDC_TEST_AREAS 103
#define IDS_TEST_FIXED_FORM 1
#define IDS_TEST_SIZABLE_FORM 2
#define IDS_TEST_REFLECTED_FORM 3
#define IDS_TEST_UNBUILT_FORM 4
#define IDD_MISSING_FORM 399  // no such template

#ifndef RC_INVOKED
namespace form_test {

// All share the tail -6E21-4F0A-9B3C-5D7E8F901234.
constexpr GUID Identifier(unsigned long first) {
    return {first, 0x6e21, 0x4f0a, {0x9b, 0x3c, 0x5d, 0x7e, 0x8f, 0x90, 0x12, 0x34}};
}

// The same form three ways: fixed-size, sized by its container, and as a subclassed control
// (so that a container that does not reflect gets it inside a reflector).
constexpr CLSID kFixedClsid = Identifier(0x4a1b2c01);
constexpr CLSID kSizableClsid = Identifier(0x4a1b2c02);
constexpr CLSID kReflectedClsid = Identifier(0x4a1b2c03);
// A form whose template the module lacks: it is never made.
constexpr CLSID kUnbuiltClsid = Identifier(0x4a1b2c07);
constexpr GUID kLibid = Identifier(0x4a1b2c04);
constexpr IID kDispatchIid = Identifier(0x4a1b2c05);
constexpr IID kEventsIid = Identifier(0x4a1b2c06);

constexpr char kFixedProgId[] = "FormTest.Fixed.1";
constexpr char kSizableProgId[] = "FormTest.Sizable.1";
constexpr char kReflectedProgId[] = "FormTest.Reflected.1";
constexpr char kUnbuiltProgId[] = "FormTest.Unbuilt.1";

constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_ACTIVATEWHENVISIBLE |
                              OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE;

constexpr char kModuleFile[] = "form_test_module.dll";

// What the module's controls saw, for all of them together.
struct Record {
    LONG liveControls;
    LONG initialUpdates;
    HWND lastInitialUpdateForm;
    LONG commands;  // WM_COMMAND BN_CLICKED reaching a form
    UINT lastCommand;
    LONG defIdClears;  // DM_SETDEFID 0 reaching a form
    LONG forwarded;    // messages a form's PreTranslateMessage got that name the form itself
    MSG lastForwarded;
};
using RecordFunction = Record*();
using SetSearchFormFunction = void(HWND);

}  // namespace form_test
#endif
