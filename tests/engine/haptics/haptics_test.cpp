/*
 * Exercises the haptics service without a device, by reading back what the recording output noted.
 * Static calls such as Haptics::Light() go to the running engine's service, which hands them to
 * its current output, and the tests then look at that engine's Recorder(). A replaced output,
 * nested engines and the enabled switch change where a request ends up. An Engine has to exist
 * before a request can be recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Haptics.h"

namespace wob {
namespace {

TEST(Haptics, HeadlessRecordsEachKindInOrder) {
    Engine engine;
    Haptics::Light();
    Haptics::Selection();
    Haptics::Light();
    Haptics::Success();
    Haptics::Failure();
    RecordingHaptics* rec = engine.Service<Haptics>().Recorder();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->played, (std::vector<HapticKind>{HapticKind::Light, HapticKind::Selection, HapticKind::Light,
                                                    HapticKind::Success, HapticKind::Failure}));
    EXPECT_EQ(rec->Count(HapticKind::Light), 2u);
    EXPECT_EQ(rec->Count(HapticKind::Failure), 1u);
}

TEST(Haptics, TheRecorderKeepsTheLatestRequestsBoundedAndCountsEveryOne) {
    Engine engine;
    // Five times the limit plus three is odd as long as MAX_RECORDED is even, and the checks below
    // rely on that. The final index is then even, so the newest request is a Failure and Failure
    // leads Light by one.
    const size_t total = RecordingHaptics::MAX_RECORDED * 5 + 3;
    for (size_t i = 0; i < total; ++i) Haptics::Play(i % 2 ? HapticKind::Light : HapticKind::Failure);
    RecordingHaptics* rec = engine.Service<Haptics>().Recorder();
    EXPECT_LE(rec->played.size(), RecordingHaptics::MAX_RECORDED);
    // A request that is no longer in played must show up in dropped, so the two add up to the
    // total.
    EXPECT_EQ(rec->played.size() + rec->dropped, total);
    EXPECT_EQ(rec->played.back(), HapticKind::Failure) << "the newest is kept";
    EXPECT_EQ(rec->Count(HapticKind::Failure), total / 2 + 1) << "counts include the requests let go";
    EXPECT_EQ(rec->Count(HapticKind::Light), total / 2);
    rec->Clear();
    EXPECT_EQ(rec->Count(HapticKind::Failure), 0u);
    EXPECT_TRUE(rec->played.empty());
}

struct CountingOutput : HapticsOutput {
    explicit CountingOutput(std::vector<HapticKind>& sink) : sink(sink) {}
    void Play(HapticKind kind) override { sink.push_back(kind); }
    // Held by reference because SetOutput takes ownership of the CountingOutput; the vector stays
    // with the test and has to outlive the output.
    std::vector<HapticKind>& sink;
};

TEST(Haptics, ReplacedOutputGetsRequestsAndNullRestoresRecorder) {
    Engine engine;
    Haptics& haptics = engine.Service<Haptics>();
    std::vector<HapticKind> sink;
    haptics.SetOutput(std::make_unique<CountingOutput>(sink));
    EXPECT_EQ(haptics.Recorder(), nullptr);
    Haptics::Success();
    EXPECT_EQ(sink, std::vector<HapticKind>{HapticKind::Success});

    haptics.SetOutput(nullptr);
    Haptics::Failure();
    ASSERT_NE(haptics.Recorder(), nullptr);
    // Success went to the replaced output, so the restored recorder holds just the Failure.
    EXPECT_EQ(haptics.Recorder()->played, std::vector<HapticKind>{HapticKind::Failure});
    EXPECT_EQ(sink.size(), 1u);
}

TEST(Haptics, EachEngineHasItsOwnRecordAndNoEngineIsHarmless) {
    Haptics::Light();  // no engine running: nothing to record, nothing to crash
    Engine first;
    Haptics::Light();
    {
        // While two engines are alive, the static calls reach the one made last.
        Engine second;
        Haptics::Failure();
        EXPECT_EQ(second.Service<Haptics>().Recorder()->played, std::vector<HapticKind>{HapticKind::Failure});
    }
    EXPECT_EQ(first.Service<Haptics>().Recorder()->played, std::vector<HapticKind>{HapticKind::Light});
}

TEST(Haptics, SwitchedOffDropsRequestsUntilSwitchedOnAgain) {
    Engine engine;
    EXPECT_TRUE(Haptics::IsEnabled());
    Haptics::SetEnabled(false);
    Haptics::Light();
    Haptics::Failure();
    EXPECT_TRUE(engine.Service<Haptics>().Recorder()->played.empty());
    Haptics::SetEnabled(true);
    Haptics::Success();
    EXPECT_EQ(engine.Service<Haptics>().Recorder()->played, std::vector<HapticKind>{HapticKind::Success});
    {
        Engine next;
        EXPECT_TRUE(Haptics::IsEnabled()) << "a new engine starts with feedback on";
    }
}

}  // namespace
}  // namespace wob
