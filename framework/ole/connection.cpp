#include "framework/ole/connection.h"

ComPtr<IConnectionPoint> AfxFindConnectionPoint(IUnknown* source, REFIID iid) {
    ComPtr<IConnectionPoint> point;
    if (auto container = QueryAs<IConnectionPointContainer>(source, IID_IConnectionPointContainer))
        container->FindConnectionPoint(iid, point.put());
    return point;
}

BOOL AfxConnectionAdvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount, DWORD* cookie) {
    *cookie = 0;
    ComPtr<IConnectionPoint> point = AfxFindConnectionPoint(source, iid);
    if (!point) return FALSE;
    if (FAILED(point->Advise(sink, cookie))) {
        *cookie = 0;
        return FALSE;
    }
    if (!refCount) sink->Release();
    return TRUE;
}

BOOL AfxConnectionUnadvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount, DWORD cookie) {
    ComPtr<IConnectionPoint> point = AfxFindConnectionPoint(source, iid);
    if (!point) return FALSE;
    if (!refCount) sink->AddRef();  // the reference the source gives back on Unadvise
    HRESULT hr = point->Unadvise(cookie);
    if (FAILED(hr) && !refCount) sink->Release();
    return SUCCEEDED(hr);
}
