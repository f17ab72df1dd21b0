// The connection points of a command target (CCmdTarget::EnableConnections): one point per
// outgoing interface of its connection map and the container that finds and lists them. Points
// and container count on their owner and share its identity. A point holds each sink it advised
// as that sink's interface for the point's identifier, with a reference, until Unadvise or the
// owner's end; cookies count from 1.
#pragma once
#include <ocidl.h>
#include <memory>
#include <vector>
#include "framework/core/cmdtarget.h"
#include "framework/core/comptr.h"

class CConnectionPoint;

class CConnectionPoints : public CConnectionPointsBase {
public:
    CConnectionPoints(CCmdTarget* owner, std::vector<IID> interfaces);
    ~CConnectionPoints() override;
    CConnectionPoints(const CConnectionPoints&) = delete;
    CConnectionPoints& operator=(const CConnectionPoints&) = delete;

    IConnectionPointContainer* Container() override { return &m_xContainer; }
    // The point for iid, no reference added; null when the owner offers none.
    IConnectionPoint* Find(REFIID iid) override;
    // The sinks connected for iid at this moment, each with a reference of the copy's own, so
    // that a sink may unadvise while it is being called.
    std::vector<ComPtr<IUnknown>> Sinks(REFIID iid) override;

private:
    class XContainer : public NestedInterface<CCmdTarget, IConnectionPointContainer> {
    public:
        XContainer(CCmdTarget* owner, CConnectionPoints* points)
            : NestedInterface(owner), m_pPoints(points) {}
        STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
        STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** ppPoint) override;

    private:
        CConnectionPoints* m_pPoints;
    };

    XContainer m_xContainer;
    std::vector<std::unique_ptr<CConnectionPoint>> m_points;
};
