// Round trips through each medium, the storage's stream, the reset, and what every medium
// answers for a routine that throws or a missing medium.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include "exchange_states.h"
#include "framework/core/exceptions.h"
#include "hresult_text.h"
#include "memory_media.h"
#include "recording_bag.h"

using support::Hr;

namespace {

// One fresh medium: a save, then a load of what was saved.
struct Medium {
    std::function<HRESULT(const PropExchangeRoutine&)> save, load;
};

struct MediumCase {
    const char* name;
    Medium (*make)();
};

void PrintTo(const MediumCase& c, std::ostream* out) { *out << c.name; }

Medium StreamMedium() {
    ComPtr<IStream> stream = StreamHolding("");
    return {[stream](const PropExchangeRoutine& r) { return SaveToStream(stream.get(), r); },
            [stream](const PropExchangeRoutine& r) {
                Rewind(stream.get());
                return LoadFromStream(stream.get(), r);
            }};
}

Medium BagMedium() {
    ComPtr<RecordingBag> bag(new RecordingBag);
    return {[bag](const PropExchangeRoutine& r) { return SaveToBag(bag.get(), r); },
            [bag](const PropExchangeRoutine& r) { return LoadFromBag(bag.get(), r); }};
}

Medium StorageMedium() {
    ComPtr<IStorage> storage = EmptyStorage();
    return {[storage](const PropExchangeRoutine& r) { return SaveToStorage(storage.get(), r); },
            [storage](const PropExchangeRoutine& r) { return LoadFromStorage(storage.get(), r); }};
}

class RoundTrip : public testing::TestWithParam<MediumCase> {};

TEST_P(RoundTrip, LinkValuesComeBack) {
    Medium medium = GetParam().make();
    LinkState saved = LinkState::Sample();
    ASSERT_EQ(Hr(medium.save(saved.Routine())), Hr(S_OK));
    EXPECT_FALSE(saved.loading);
    LinkState loaded = LinkState::Defaults();
    ASSERT_EQ(Hr(medium.load(loaded.Routine())), Hr(S_OK));
    EXPECT_TRUE(loaded.loading);
    EXPECT_EQ(loaded, LinkState::Sample());
}

TEST_P(RoundTrip, SearchValuesComeBack) {
    Medium medium = GetParam().make();
    SearchState saved = SearchState::Sample();
    ASSERT_EQ(Hr(medium.save(saved.Routine())), Hr(S_OK));
    SearchState loaded = SearchState::Defaults(0x00FFFFFF);
    ASSERT_EQ(Hr(medium.load(loaded.Routine())), Hr(S_OK));
    EXPECT_EQ(loaded, SearchState::Sample());
}

INSTANTIATE_TEST_SUITE_P(Media, RoundTrip,
                         testing::Values(MediumCase{"stream", StreamMedium}, MediumCase{"bag", BagMedium},
                                         MediumCase{"storage", StorageMedium}));

TEST(StorageSave, HoldsTheStreamFormInItsContentsStream) {
    ComPtr<IStorage> storage = EmptyStorage();
    LinkState state = LinkState::Sample();
    ASSERT_EQ(Hr(SaveToStorage(storage.get(), state.Routine())), Hr(S_OK));
    ComPtr<IStream> contents;
    ASSERT_EQ(
        Hr(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.put())),
        Hr(S_OK));
    ComPtr<IStream> stream = StreamHolding("");
    ASSERT_EQ(Hr(SaveToStream(stream.get(), state.Routine())), Hr(S_OK));
    EXPECT_EQ(BytesOf(contents.get()), BytesOf(stream.get()));
}

TEST(StorageLoad, AStorageWithoutContentsFailsAndGivesTheDefaults) {
    ComPtr<IStorage> storage = EmptyStorage();
    LinkState state = LinkState::Sample();
    EXPECT_EQ(Hr(LoadFromStorage(storage.get(), state.Routine())), Hr(STG_E_FILENOTFOUND));
    EXPECT_EQ(state, LinkState::Defaults());
    EXPECT_TRUE(state.loading);
}

TEST(Reset, EveryPropertyTakesItsDefaultAsALoad) {
    LinkState link = LinkState::Sample();
    ASSERT_EQ(Hr(ResetToDefaults(link.Routine())), Hr(S_OK));
    EXPECT_EQ(link, LinkState::Defaults());
    EXPECT_TRUE(link.loading);
}

TEST(Reset, AColourWithoutDefaultKeepsItsValue) {
    SearchState search = SearchState::Sample();
    ASSERT_EQ(Hr(ResetToDefaults(search.Routine())), Hr(S_OK));
    EXPECT_EQ(search, SearchState::Defaults(SearchState::Sample().backColor));
}

struct ThrowCase {
    const char* name;
    void (*fail)();
    HRESULT answer;
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.name; }

struct ThrowingMedium {
    const char* name;
    HRESULT (*run)(const PropExchangeRoutine& routine);
};

class ThrowingRoutine : public testing::TestWithParam<std::tuple<ThrowingMedium, ThrowCase>> {};

TEST_P(ThrowingRoutine, AnswersTheExceptionsStatusCode) {
    const auto& [medium, failure] = GetParam();
    EXPECT_EQ(Hr(medium.run([&](CPropExchange*) { failure.fail(); })), Hr(failure.answer)) << medium.name;
}

INSTANTIATE_TEST_SUITE_P(
    Media, ThrowingRoutine,
    testing::Combine(
        testing::Values(ThrowingMedium{"stream_save",
                                       [](const PropExchangeRoutine& r) {
                                           return SaveToStream(StreamHolding("").get(), r);
                                       }},
                        ThrowingMedium{"stream_load",
                                       [](const PropExchangeRoutine& r) {
                                           return LoadFromStream(StreamHolding("").get(), r);
                                       }},
                        ThrowingMedium{"bag_save",
                                       [](const PropExchangeRoutine& r) {
                                           return SaveToBag(ComPtr<RecordingBag>(new RecordingBag).get(), r);
                                       }},
                        ThrowingMedium{"bag_load",
                                       [](const PropExchangeRoutine& r) {
                                           return LoadFromBag(ComPtr<RecordingBag>(new RecordingBag).get(),
                                                              r);
                                       }},
                        ThrowingMedium{"storage_save",
                                       [](const PropExchangeRoutine& r) {
                                           return SaveToStorage(EmptyStorage().get(), r);
                                       }},
                        ThrowingMedium{"reset",
                                       [](const PropExchangeRoutine& r) { return ResetToDefaults(r); }}),
        testing::Values(ThrowCase{"ole_exception", [] { AfxThrowOleException(E_ACCESSDENIED); },
                                  E_ACCESSDENIED},
                        ThrowCase{"out_of_memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY})));

TEST(Media, AMissingMediumAnswersEPointerWithoutRunningTheRoutine) {
    bool ran = false;
    const PropExchangeRoutine routine = [&](CPropExchange*) { ran = true; };
    EXPECT_EQ(Hr(SaveToStream(nullptr, routine)), Hr(E_POINTER));
    EXPECT_EQ(Hr(LoadFromStream(nullptr, routine)), Hr(E_POINTER));
    EXPECT_EQ(Hr(SaveToBag(nullptr, routine)), Hr(E_POINTER));
    EXPECT_EQ(Hr(LoadFromBag(nullptr, routine)), Hr(E_POINTER));
    EXPECT_EQ(Hr(SaveToStorage(nullptr, routine)), Hr(E_POINTER));
    EXPECT_EQ(Hr(LoadFromStorage(nullptr, routine)), Hr(E_POINTER));
    EXPECT_FALSE(ran);
}

}  // namespace
