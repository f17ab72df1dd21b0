// Self-registration of a control module's classes and type library under HKEY_CLASSES_ROOT.
//
// A control class writes, with {clsid} and {libid} in registry form ("{2E46102A-...}"):
//   CLSID\{clsid}                      (default) user type name
//   CLSID\{clsid}\InprocServer32       (default) module's full path, ThreadingModel "Apartment"
//                                      when the flags ask for apartment threading
//   CLSID\{clsid}\ProgID               (default) ProgID
//   CLSID\{clsid}\Control              (the key alone)
//   CLSID\{clsid}\MiscStatus           (default) "0"
//   CLSID\{clsid}\MiscStatus\1         (default) the misc status in decimal
//   CLSID\{clsid}\ToolboxBitmap32      (default) "path, N" for bitmap N (none for bitmap 0)
//   CLSID\{clsid}\TypeLib              (default) {libid}
//   CLSID\{clsid}\Version              (default) "major.minor" of the type library
//   ProgID                             (default) user type name
//   ProgID\CLSID                       (default) {clsid}
// A property page writes CLSID\{clsid} with its type name and InprocServer32 (path, Apartment).
// User type names are string resources of the module. Unregistering a class removes the trees
// CLSID\{clsid} and ProgID and nothing else; a class that is not registered unregisters with
// success. Each answers TRUE when done; a registration whose type name string is missing (or a
// control class without a ProgID) writes nothing.
#pragma once
#include <windows.h>

enum AfxRegFlags {
    afxRegDefault = 0x0000,
    afxRegApartmentThreading = 0x0002,
};

BOOL AfxOleRegisterControlClass(HINSTANCE module, REFCLSID clsid, const char* progID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid,
                                WORD wVerMajor, WORD wVerMinor);
BOOL AfxOleRegisterPropertyPageClass(HINSTANCE module, REFCLSID clsid, UINT idTypeName);
// progID may be null: the CLSID tree alone.
BOOL AfxOleUnregisterClass(REFCLSID clsid, const char* progID);

// Registers the type library of the module's resource TYPELIB 1 (with the module as its file,
// no help folder); FALSE when the module has none or it is not the library tlid.
BOOL AfxOleRegisterTypeLib(HINSTANCE module, REFGUID tlid);
// Unregisters every version and locale of the library registered for 32-bit Windows; TRUE also
// when none is registered.
BOOL AfxOleUnregisterTypeLib(REFGUID tlid);
