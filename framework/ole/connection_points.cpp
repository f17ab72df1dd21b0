#include "framework/ole/connection_points.h"

#include <olectl.h>
#include "framework/core/com_object.h"
#include "framework/core/exceptions.h"

struct Connection {
    DWORD cookie;
    ComPtr<IUnknown> sink;  // the sink's interface for the point's identifier
};

// A point of its own identity whose references are its container's, that is its owner's.
class CConnectionPoint : public ComPart<CConnectionPoint, IConnectionPoint> {
public:
    CConnectionPoint(IConnectionPointContainer* container, const IID& iid)
        : ComPart(container), m_pContainer(container), m_iid(iid) {}

    const IID& Interface() const { return m_iid; }
    std::vector<ComPtr<IUnknown>> Sinks() const {
        std::vector<ComPtr<IUnknown>> sinks;
        sinks.reserve(m_connections.size());
        for (const Connection& connection : m_connections) sinks.push_back(connection.sink);
        return sinks;
    }

    STDMETHODIMP GetConnectionInterface(IID* iid) override {
        if (!iid) return E_POINTER;
        *iid = m_iid;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
        if (!container) return E_POINTER;
        *container = m_pContainer;
        m_pContainer->AddRef();
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
        if (!cookie) return E_POINTER;
        *cookie = 0;
        if (!sink) return E_POINTER;
        return AfxGuarded([&] {
            ComPtr<IUnknown> answered;
            if (FAILED(sink->QueryInterface(m_iid, answered.put_void())) || !answered)
                return CONNECT_E_CANNOTCONNECT;
            m_connections.push_back({m_nextCookie, answered});
            *cookie = m_nextCookie++;
            return S_OK;
        });
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
            if (it->cookie == cookie) {
                ComPtr<IUnknown> sink = std::move(it->sink);
                m_connections.erase(it);
                return S_OK;  // the sink goes after the list no longer names it
            }
        return CONNECT_E_NOCONNECTION;
    }
    STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override;

private:
    IConnectionPointContainer* m_pContainer;
    IID m_iid;
    std::vector<Connection> m_connections;
    DWORD m_nextCookie = 1;
};

namespace {

// A snapshot enumeration over items of a copyable type, answered through Interface's Next,
// Skip, Reset and Clone; Hand gives out one item with a reference for the caller.
template <class Interface, class Item, class Out, Out (*Hand)(const Item&)>
class CSnapshotEnum final : public ComObject<CSnapshotEnum<Interface, Item, Out, Hand>, Interface> {
public:
    explicit CSnapshotEnum(std::vector<Item> items, size_t position = 0)
        : m_items(std::move(items)), m_position(position) {}

    STDMETHODIMP Next(ULONG count, Out* out, ULONG* fetched) override {
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG given = 0;
        for (; given < count && m_position < m_items.size(); ++given)
            out[given] = Hand(m_items[m_position++]);
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const size_t left = m_items.size() - m_position;
        m_position += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        m_position = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(Interface** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return AfxGuarded([&] {
            return CreateComObject<CSnapshotEnum>(__uuidof(Interface), reinterpret_cast<void**>(out), m_items,
                                                  m_position);
        });
    }

private:
    std::vector<Item> m_items;
    size_t m_position;
};

IConnectionPoint* HandPoint(const ComPtr<IConnectionPoint>& point) {
    return ComPtr<IConnectionPoint>(point).detach();
}
CONNECTDATA HandConnection(const Connection& connection) {
    return {ComPtr<IUnknown>(connection.sink).detach(), connection.cookie};
}

using CEnumPoints =
    CSnapshotEnum<IEnumConnectionPoints, ComPtr<IConnectionPoint>, IConnectionPoint*, &HandPoint>;
using CEnumConnections = CSnapshotEnum<IEnumConnections, Connection, CONNECTDATA, &HandConnection>;

// A new enumeration over items, handed out as its interface.
template <class Enum, class Interface, class Item>
HRESULT HandEnumeration(std::vector<Item> items, Interface** out) {
    return CreateComObject<Enum>(__uuidof(Interface), reinterpret_cast<void**>(out), std::move(items));
}

}  // namespace

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    return AfxGuarded([&] { return HandEnumeration<CEnumConnections>(m_connections, ppEnum); });
}

CConnectionPoints::CConnectionPoints(CCmdTarget* owner, std::vector<IID> interfaces)
    : m_xContainer(owner, this) {
    for (const IID& iid : interfaces)
        m_points.push_back(std::make_unique<CConnectionPoint>(&m_xContainer, iid));
}
CConnectionPoints::~CConnectionPoints() = default;

IConnectionPoint* CConnectionPoints::Find(REFIID iid) {
    for (const auto& point : m_points)
        if (IsEqualIID(point->Interface(), iid)) return point.get();
    return nullptr;
}

std::vector<ComPtr<IUnknown>> CConnectionPoints::Sinks(REFIID iid) {
    for (const auto& point : m_points)
        if (IsEqualIID(point->Interface(), iid)) return point->Sinks();
    return {};
}

HRESULT CConnectionPoints::XContainer::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    return AfxGuarded([&] {
        std::vector<ComPtr<IConnectionPoint>> points;
        for (const auto& point : m_pPoints->m_points) points.emplace_back(point.get());
        return HandEnumeration<CEnumPoints>(std::move(points), ppEnum);
    });
}

HRESULT CConnectionPoints::XContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** ppPoint) {
    if (!ppPoint) return E_POINTER;
    *ppPoint = m_pPoints->Find(iid);
    if (!*ppPoint) return CONNECT_E_NOCONNECTION;
    (*ppPoint)->AddRef();
    return S_OK;
}

void CCmdTarget::EnableConnections() {
    if (m_pConnections) return;
    std::vector<IID> interfaces;
    for (const ConnectionMap* map = GetConnectionMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const ConnectionMapEntry* entry = map->pEntries; entry->piid || entry->bEvents; ++entry) {
            const IID* iid = entry->bEvents ? m_piidEvents : entry->piid;
            bool listed = !iid;
            for (const IID& known : interfaces) listed = listed || IsEqualIID(known, *iid);
            if (!listed) interfaces.push_back(*iid);
        }
    m_pConnections.reset(new CConnectionPoints(this, std::move(interfaces)));
}

IConnectionPoint* CCmdTarget::GetConnectionPoint(REFIID iid) {
    return m_pConnections ? m_pConnections->Find(iid) : nullptr;
}

void CCmdTarget::FireEventWith(DISPID dispid, VARIANT* args, UINT count) {
    if (AreEventsFrozen() || !m_pConnections || !m_piidEvents) return;
    DISPPARAMS params = {args, nullptr, count, 0};
    for (const ComPtr<IUnknown>& sink : m_pConnections->Sinks(*m_piidEvents))
        static_cast<IDispatch*>(sink.get())
            ->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                     nullptr);
}

void CCmdTarget::FireOnChanged(DISPID dispid) {
    if (!m_pConnections) return;
    for (const ComPtr<IUnknown>& sink : m_pConnections->Sinks(IID_IPropertyNotifySink))
        static_cast<IPropertyNotifySink*>(sink.get())->OnChanged(dispid);
}

bool CCmdTarget::FireOnRequestEdit(DISPID dispid) {
    if (!m_pConnections) return true;
    for (const ComPtr<IUnknown>& sink : m_pConnections->Sinks(IID_IPropertyNotifySink))
        if (static_cast<IPropertyNotifySink*>(sink.get())->OnRequestEdit(dispid) != S_OK) return false;
    return true;
}
