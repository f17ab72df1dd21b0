// The module's class objects: each class served by its factory, unknown classes and aggregation
// refused, and the module unloadable exactly when no object, lock or factory is held.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <functional>
#include "apartment.h"
#include "case_name.h"
#include "framework/core/comptr.h"
#include "hresult_text.h"
#include "marker.h"
#include "module_test_ids.h"
#include "server_library.h"

using namespace module_test;
using support::Hr;
using support::Marker;

namespace {

// Loads the module for each test and checks afterwards that nothing was left behind: no live
// object, and a module that answers it may be unloaded. A test must release what it takes before
// its body ends; a local ComPtr does so by itself, a raw pointer needs its own Release.
class ClassObjects : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server.module(), nullptr) << GetLastError(); }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, so a module that did not load
        // has to be passed over here.
        if (!server.module()) return;
        EXPECT_EQ(server.LiveObjects(), 0);
        EXPECT_EQ(Hr(server.CanUnloadNow()), Hr(S_OK)) << "everything the test took is given back";
    }

    // A failed call is noted but cannot end the test from here, since gtest's ASSERT macros need a
    // function returning void. Callers assert the pointer before using it.
    ComPtr<IClassFactory> Factory(REFCLSID clsid) {
        ComPtr<IClassFactory> factory;
        const HRESULT hr = server.GetClassObject(clsid, IID_IClassFactory, factory.put_void());
        EXPECT_EQ(Hr(hr), Hr(S_OK));
        return factory;
    }

    // Declared before the library so that it is destroyed after it: the apartment outlasts the
    // module.
    support::Apartment com;
    ServerLibrary server;
};

struct ServedClass {
    const char* name;
    CLSID clsid;
};

class ServedClasses : public ClassObjects, public testing::WithParamInterface<ServedClass> {};

TEST_P(ServedClasses, EachCreationIsANewObjectOfTheFactorysClassWithOneIdentity) {
    ComPtr<IClassFactory> factory = Factory(GetParam().clsid);
    ASSERT_TRUE(factory);
    IPersist* first = Marker<IPersist*>();
    IPersist* second = Marker<IPersist*>();
    ASSERT_EQ(Hr(factory->CreateInstance(nullptr, IID_IPersist, reinterpret_cast<void**>(&first))), Hr(S_OK));
    ASSERT_EQ(Hr(factory->CreateInstance(nullptr, IID_IPersist, reinterpret_cast<void**>(&second))),
              Hr(S_OK));
    // Both objects are alive here, so different addresses prove two objects and not one address
    // used twice.
    EXPECT_NE(first, second);
    EXPECT_EQ(server.LiveObjects(), 2);

    CLSID clsid = {};
    EXPECT_EQ(Hr(first->GetClassID(&clsid)), Hr(S_OK));
    EXPECT_TRUE(IsEqualCLSID(clsid, GetParam().clsid));
    // COM compares objects by their IUnknown pointer. Going from first to its identity and back to
    // IPersist must end at the same address, while second has another identity.
    auto identity = QueryAs<IUnknown>(first, IID_IUnknown);
    auto again = identity.query<IPersist>(IID_IPersist);
    EXPECT_EQ(again.get(), first) << "every interface leads back to the same object";
    EXPECT_NE(identity.get(), QueryAs<IUnknown>(second, IID_IUnknown).get());
    // Both extra references go first, or first->Release() below would answer the number still held
    // instead of 0.
    again.reset();
    identity.reset();

    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(server.LiveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Module, ServedClasses,
                         testing::Values(ServedClass{"Gadget", kGadgetClsid},
                                         ServedClass{"GadgetPage", kGadgetPageClsid}),
                         support::CaseName());

TEST_F(ClassObjects, AClassTheModuleDoesNotServeIsNotAvailable) {
    // The pointer starts as a marker, so finding null later shows that the failing call cleared
    // it.
    void* out = Marker<void*>();
    EXPECT_EQ(Hr(server.GetClassObject(kUnknownClsid, IID_IClassFactory, &out)),
              Hr(CLASS_E_CLASSNOTAVAILABLE));
    EXPECT_EQ(out, nullptr);
}

TEST_F(ClassObjects, AFactoryAnswersOnlyItsOwnInterfaces) {
    void* out = Marker<void*>();
    EXPECT_EQ(Hr(server.GetClassObject(kGadgetClsid, IID_IClassFactory2, &out)), Hr(E_NOINTERFACE));
    EXPECT_EQ(out, nullptr);
}

TEST_F(ClassObjects, AggregationIsRefusedAndNoObjectIsMade) {
    ComPtr<IClassFactory> factory = Factory(kGadgetClsid);
    ASSERT_TRUE(factory);
    void* out = Marker<void*>();
    // An outer object other than null asks for aggregation; the factory serves as one.
    // IID_IUnknown is what COM prescribes for such a request, so the refusal does not come from
    // the interface.
    EXPECT_EQ(Hr(factory->CreateInstance(factory.get(), IID_IUnknown, &out)), Hr(CLASS_E_NOAGGREGATION));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(server.LiveObjects(), 0);
}

TEST_F(ClassObjects, AnObjectAskedForAnInterfaceItLacksEndsAtOnce) {
    ComPtr<IClassFactory> factory = Factory(kGadgetClsid);
    ASSERT_TRUE(factory);
    void* out = Marker<void*>();
    // IOleObject is not in the interface map of the test objects. An object has to exist before it
    // can be asked, so the factory must release it when the query fails.
    EXPECT_EQ(Hr(factory->CreateInstance(nullptr, IID_IOleObject, &out)), Hr(E_NOINTERFACE));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(server.LiveObjects(), 0);
}

class ThrowingCreations : public ClassObjects, public testing::WithParamInterface<HRESULT> {};

TEST_P(ThrowingCreations, AnswerTheExceptionsStatusAndLeaveNoObjectOrLock) {
    ComPtr<IClassFactory> factory = Factory(kGadgetClsid);
    ASSERT_TRUE(factory);
    // The failure is used once, by the constructor of the next object, which throws before it
    // raises the live count. A lock left behind by the exception would show in TearDown, where
    // CanUnloadNow would not answer S_OK.
    server.ThrowNext(GetParam());
    void* out = Marker<void*>();
    EXPECT_EQ(Hr(factory->CreateInstance(nullptr, IID_IPersist, &out)), Hr(GetParam()));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(server.LiveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Module, ThrowingCreations, testing::Values(E_ACCESSDENIED, E_OUTOFMEMORY),
                         [](const auto& info) { return support::Hr(info.param).substr(2); });

// Something a client keeps of the module, taken through its factory; the answer gives it back
// through the factory got again.
using Release = std::function<void(IClassFactory*)>;
// The test releases the factory given to take before it calls the answer, so the answer must not
// keep that pointer and uses the one it is passed.
struct Holding {
    const char* name;
    std::function<Release(IClassFactory*)> take;
};

class UnloadingAfterAHolding : public ClassObjects, public testing::WithParamInterface<Holding> {};

TEST_P(UnloadingAfterAHolding, WaitsUntilItIsGivenBack) {
    ComPtr<IClassFactory> factory = Factory(kGadgetClsid);
    ASSERT_TRUE(factory);
    const Release giveBack = GetParam().take(factory.get());
    // A factory still held would keep the module loaded by itself and hide whether the holding
    // does.
    factory.reset();

    EXPECT_EQ(Hr(server.CanUnloadNow()), Hr(S_FALSE));
    factory = Factory(kGadgetClsid);
    ASSERT_TRUE(factory);
    giveBack(factory.get());
    factory.reset();
    EXPECT_EQ(Hr(server.CanUnloadNow()), Hr(S_OK));
}

INSTANTIATE_TEST_SUITE_P(
    Module, UnloadingAfterAHolding,
    testing::Values(Holding{"AnObject",
                            [](IClassFactory* factory) -> Release {
                                IUnknown* object = nullptr;
                                EXPECT_EQ(Hr(factory->CreateInstance(nullptr, IID_IUnknown,
                                                                     reinterpret_cast<void**>(&object))),
                                          Hr(S_OK));
                                return [object](IClassFactory*) { object->Release(); };
                            }},
                    Holding{"AnotherInterfaceOfAnObjectWhoseFirstIsReleased",
                            [](IClassFactory* factory) -> Release {
                                IPersist* persist = nullptr;
                                EXPECT_EQ(Hr(factory->CreateInstance(nullptr, IID_IPersist,
                                                                     reinterpret_cast<void**>(&persist))),
                                          Hr(S_OK));
                                IUnknown* identity = nullptr;
                                // This takes a reference of its own, so the object lives on after
                                // the first interface is released.
                                persist->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
                                persist->Release();
                                return [identity](IClassFactory*) { identity->Release(); };
                            }},
                    Holding{"ALockServerLock",
                            [](IClassFactory* factory) -> Release {
                                EXPECT_EQ(Hr(factory->LockServer(TRUE)), Hr(S_OK));
                                return [](IClassFactory* again) { again->LockServer(FALSE); };
                            }},
                    Holding{"OneOfTwoLocks",
                            [](IClassFactory* factory) -> Release {
                                factory->LockServer(TRUE);
                                factory->LockServer(TRUE);
                                // Two locks less one leave one, so the module must count its
                                // locks; a mere flag would already be clear here.
                                factory->LockServer(FALSE);
                                return [](IClassFactory* again) { again->LockServer(FALSE); };
                            }},
                    Holding{"TheFactory",
                            [](IClassFactory* factory) -> Release {
                                // Works because the factory got again is the same object: the
                                // reference added here is given back through the other pointer.
                                factory->AddRef();
                                return [](IClassFactory* again) { again->Release(); };
                            }}),
    support::CaseName());

}  // namespace
