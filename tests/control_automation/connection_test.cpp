// Connection points: the container finds and lists the object's outgoing interfaces; points
// advise sinks that have the interface, fire to every sink on a copy of the list, and hold each
// sink with one reference until Unadvise or the object's end.
#include <gtest/gtest.h>

#include "framework/ole/connection_points.h"
#include "marker.h"
#include "recording_sink.h"
#include "thing_fixture.h"

namespace {

using support::Hr;

class Connections : public ThingTest {
protected:
    ComPtr<IConnectionPoint> Point(REFIID iid) {
        auto container =
            QueryAs<IConnectionPointContainer>(thing->GetControllingUnknown(), IID_IConnectionPointContainer);
        ComPtr<IConnectionPoint> point;
        EXPECT_EQ(Hr(container->FindConnectionPoint(iid, point.put())), Hr(S_OK));
        return point;
    }
    DWORD Advise(IConnectionPoint* point, RecordingSink& sink) {
        DWORD cookie = support::Marker<DWORD>();
        EXPECT_EQ(Hr(point->Advise(static_cast<IDispatch*>(&sink), &cookie)), Hr(S_OK));
        return cookie;
    }

    RecordingSink first{&IID_DThingEvents};
    RecordingSink second{&IID_DThingEvents};
};

TEST_F(Connections, ContainerListsTheEventInterfaceAndPropertyNotifications) {
    auto container =
        QueryAs<IConnectionPointContainer>(thing->GetControllingUnknown(), IID_IConnectionPointContainer);
    ASSERT_TRUE(container);
    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(Hr(container->EnumConnectionPoints(points.put())), Hr(S_OK));
    IConnectionPoint* got[3] = {};
    ULONG fetched = support::Marker<ULONG>();
    EXPECT_EQ(Hr(points->Next(3, got, &fetched)), Hr(S_FALSE));
    ASSERT_EQ(fetched, 2u);
    IID iids[2];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Hr(got[i]->GetConnectionInterface(&iids[i])), Hr(S_OK));
        ComPtr<IConnectionPointContainer> back;
        EXPECT_EQ(Hr(got[i]->GetConnectionPointContainer(back.put())), Hr(S_OK));
        EXPECT_EQ(back.get(), container.get());
        got[i]->Release();
    }
    EXPECT_TRUE(IsEqualIID(iids[0], IID_DThingEvents));
    EXPECT_TRUE(IsEqualIID(iids[1], IID_IPropertyNotifySink));

    IConnectionPoint* none = support::Marker<IConnectionPoint*>();
    EXPECT_EQ(Hr(container->FindConnectionPoint(IID_IDispatch, &none)), Hr(CONNECT_E_NOCONNECTION));
    EXPECT_EQ(none, nullptr);
}

TEST_F(Connections, SinksGetEventsWithTheirArgumentsInOrder) {
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    EXPECT_EQ(Advise(point.get(), first), 1u);
    EXPECT_EQ(Advise(point.get(), second), 2u);
    thing->FireEvent(1, CString("size"), 5L);
    thing->StockProperties().FireClick();
    const std::vector<std::string> expected = {"Event 1: size 5", "Event -600:"};
    EXPECT_EQ(first.log, expected);
    EXPECT_EQ(second.log, expected);
    EXPECT_EQ(Hr(point->Unadvise(1)), Hr(S_OK));
    EXPECT_EQ(Hr(point->Unadvise(2)), Hr(S_OK));
}

TEST_F(Connections, SinkWithoutTheInterfaceIsRefused) {
    RecordingSink stranger{nullptr};
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    DWORD cookie = support::Marker<DWORD>();
    EXPECT_EQ(Hr(point->Advise(static_cast<IDispatch*>(&stranger), &cookie)), Hr(CONNECT_E_CANNOTCONNECT));
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(stranger.RefCount(), 0u);
}

TEST_F(Connections, UnknownCookieIsNoConnection) {
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    DWORD cookie = Advise(point.get(), first);
    EXPECT_EQ(Hr(point->Unadvise(cookie + 1)), Hr(CONNECT_E_NOCONNECTION));
    EXPECT_EQ(Hr(point->Unadvise(cookie)), Hr(S_OK));
    EXPECT_EQ(Hr(point->Unadvise(cookie)), Hr(CONNECT_E_NOCONNECTION));
}

TEST_F(Connections, SinkThatUnadvisesWhileCalledLeavesTheOthersCalled) {
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    first.unadviseFrom = point.get();
    first.unadviseCookie = Advise(point.get(), first);
    DWORD secondCookie = Advise(point.get(), second);
    thing->FireEvent(1, CString("a"), 1L);
    thing->FireEvent(1, CString("b"), 2L);
    EXPECT_EQ(first.log, std::vector<std::string>{"Event 1: a 1"});
    EXPECT_EQ(second.log, (std::vector<std::string>{"Event 1: a 1", "Event 1: b 2"}));
    EXPECT_EQ(first.RefCount(), 0u);
    EXPECT_EQ(Hr(point->Unadvise(secondCookie)), Hr(S_OK));
}

TEST_F(Connections, FrozenEventsAreNotFired) {
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    DWORD cookie = Advise(point.get(), first);
    thing->FreezeEvents(true);
    thing->FreezeEvents(true);
    thing->FireEvent(1, CString("frozen"), 1L);
    thing->FreezeEvents(false);
    thing->FireEvent(1, CString("still"), 2L);
    thing->FreezeEvents(false);
    thing->FireEvent(1, CString("thawed"), 3L);
    EXPECT_EQ(first.log, std::vector<std::string>{"Event 1: thawed 3"});
    EXPECT_EQ(Hr(point->Unadvise(cookie)), Hr(S_OK));
}

// One count: a thaw that no freeze preceded is not kept against the next freeze.
TEST_F(Connections, AThawWithoutAFreezeLeavesTheNextFreezeInForce) {
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    DWORD cookie = Advise(point.get(), first);
    thing->FreezeEvents(false);
    thing->FreezeEvents(true);
    thing->FireEvent(1, CString("frozen"), 1L);
    thing->FreezeEvents(false);
    thing->FireEvent(1, CString("thawed"), 2L);
    EXPECT_EQ(first.log, std::vector<std::string>{"Event 1: thawed 2"});
    EXPECT_EQ(Hr(point->Unadvise(cookie)), Hr(S_OK));
}

TEST_F(Connections, EnumerationNamesEachSinkWithItsCookie) {
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    DWORD cookie = Advise(point.get(), first);
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(Hr(point->EnumConnections(connections.put())), Hr(S_OK));
    CONNECTDATA data[2] = {};
    ULONG fetched = 0;
    EXPECT_EQ(Hr(connections->Next(2, data, &fetched)), Hr(S_FALSE));
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(data[0].dwCookie, cookie);
    EXPECT_EQ(data[0].pUnk, static_cast<IDispatch*>(&first));
    data[0].pUnk->Release();
    connections.reset();
    EXPECT_EQ(Hr(point->Unadvise(cookie)), Hr(S_OK));
}

TEST_F(Connections, PointsCountOnTheObjectAndSinksAreHeldOnce) {
    const ULONG before = thing->GetRefCount();
    ComPtr<IConnectionPoint> point = Point(IID_DThingEvents);
    EXPECT_EQ(thing->GetRefCount(), before + 1);
    DWORD cookie = Advise(point.get(), first);
    EXPECT_EQ(first.RefCount(), 1u);
    EXPECT_EQ(Hr(point->Unadvise(cookie)), Hr(S_OK));
    EXPECT_EQ(first.RefCount(), 0u);
}

TEST(ConnectionsEnd, ObjectEndReleasesSinksStillAdvised) {
    support::Apartment com;
    RecordingSink sink{&IID_DThingEvents};
    CThing* thing = NewHeld<CThing>();
    DWORD cookie = 0;
    ASSERT_EQ(Hr(thing->GetConnectionPoint(IID_IPropertyNotifySink)
                     ->Advise(static_cast<IPropertyNotifySink*>(&sink), &cookie)),
              Hr(S_OK));
    EXPECT_EQ(sink.RefCount(), 1u);
    EXPECT_EQ(thing->ExternalRelease(), 0u);
    EXPECT_EQ(sink.RefCount(), 0u);
}

}  // namespace
