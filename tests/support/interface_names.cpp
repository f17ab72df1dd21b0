#include "interface_names.h"

#include <ocidl.h>
#include <objsafe.h>
#include <olectl.h>
#include <servprov.h>
#include <urlmon.h>

namespace support {
namespace {

const NamedInterface kPlatformInterfaces[] = {
    {&IID_IUnknown, "IUnknown"},
    {&IID_IOleObject, "IOleObject"},
    {&IID_IViewObject, "IViewObject"},
    {&IID_IViewObject2, "IViewObject2"},
    {&IID_IViewObjectEx, "IViewObjectEx"},
    {&IID_IOleControl, "IOleControl"},
    {&IID_IOleWindow, "IOleWindow"},
    {&IID_IOleInPlaceObject, "IOleInPlaceObject"},
    {&IID_IOleInPlaceObjectWindowless, "IOleInPlaceObjectWindowless"},
    {&IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
    {&IID_IQuickActivate, "IQuickActivate"},
    {&IID_IPersist, "IPersist"},
    {&IID_IPersistPropertyBag, "IPersistPropertyBag"},
    {&IID_IPersistPropertyBag2, "IPersistPropertyBag2"},
    {&IID_IPersistStreamInit, "IPersistStreamInit"},
    {&IID_IPersistStream, "IPersistStream"},
    {&IID_IPersistStorage, "IPersistStorage"},
    {&IID_IProvideClassInfo, "IProvideClassInfo"},
    {&IID_IProvideClassInfo2, "IProvideClassInfo2"},
    {&IID_IConnectionPointContainer, "IConnectionPointContainer"},
    {&IID_IConnectionPoint, "IConnectionPoint"},
    {&IID_IObjectSafety, "IObjectSafety"},
    {&IID_ISpecifyPropertyPages, "ISpecifyPropertyPages"},
    {&IID_IPropertyPage, "IPropertyPage"},
    {&IID_IPropertyNotifySink, "IPropertyNotifySink"},
    {&IID_IDispatch, "IDispatch"},
    {&IID_IDataObject, "IDataObject"},
    {&IID_IOleCache, "IOleCache"},
    {&IID_IRunnableObject, "IRunnableObject"},
    {&IID_IOleLink, "IOleLink"},
    {&IID_IExternalConnection, "IExternalConnection"},
    {&IID_IMarshal, "IMarshal"},
    {&IID_IStdMarshalInfo, "IStdMarshalInfo"},
    {&IID_IPointerInactive, "IPointerInactive"},
    {&IID_IOleClientSite, "IOleClientSite"},
    {&IID_IOleControlSite, "IOleControlSite"},
    {&IID_IOleInPlaceSite, "IOleInPlaceSite"},
    {&IID_IOleInPlaceSiteEx, "IOleInPlaceSiteEx"},
    {&IID_IOleInPlaceSiteWindowless, "IOleInPlaceSiteWindowless"},
    {&IID_IServiceProvider, "IServiceProvider"},
    {&IID_IAdviseSink, "IAdviseSink"},
    {&IID_IAdviseSinkEx, "IAdviseSinkEx"},
    {&IID_IBindHost, "IBindHost"},
    {&IID_IPropertyBag, "IPropertyBag"},
    {&IID_IErrorLog, "IErrorLog"},
};

}  // namespace

std::string InterfaceName(REFIID iid, const std::vector<NamedInterface>& own) {
    for (const NamedInterface& entry : own)
        if (*entry.iid == iid) return entry.name;
    for (const NamedInterface& entry : kPlatformInterfaces)
        if (*entry.iid == iid) return entry.name;
    const std::wstring text = GuidText(iid);
    return std::string(text.begin(), text.end());
}

std::wstring GuidText(REFGUID guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

}  // namespace support
