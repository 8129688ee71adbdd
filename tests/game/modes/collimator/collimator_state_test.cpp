#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "modes/collimator/collimator_state.h"
#include "modes/encounter_state_reader.h"

namespace hv::collimator {
namespace {

using testv::keys;
using testv::with;
using testv::without;

CollimatorState opening(size_t pockets) {
    CollimatorState s;
    s.awakePockets.assign(pockets, false);
    s.waveSeen.assign(pockets, false);
    s.openedAt.assign(pockets, -1);
    return s;
}

TEST(CollimatorState, FreshOpeningStateRoundTripsWithElevenFields) {
    const CollimatorState s = opening(2);
    const NativeValue written = s.write();
    EXPECT_EQ(keys(written), (std::vector<std::string>{"awakePockets", "clearDwell", "exitDwell", "id", "openedAt",
                                                       "parMargin", "passed", "phase", "phaseTick", "runTicks",
                                                       "waveSeen"}));
    const auto back = read_collimator_state(written);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, s);
    EXPECT_EQ(back->openedAt, (std::vector<int64_t>{-1, -1}));
    EXPECT_EQ(back->waveSeen, (std::vector<bool>{false, false}));
    EXPECT_FALSE(back->epoch);
    EXPECT_EQ(back->id, "collimator");
}

TEST(CollimatorState, EpochIsWrittenBetweenClearDwellAndExitDwell) {
    CollimatorState s = opening(1);
    s.epoch = 7;
    s.passed = 1;
    s.phase = 1;
    s.parMargin = -50;
    s.openedAt = {12};
    s.awakePockets = {true};
    const NativeValue written = s.write();
    ASSERT_EQ(written.fields.size(), 12u);
    EXPECT_EQ(written.fields[1].first, "clearDwell");
    EXPECT_EQ(written.fields[2].first, "epoch");
    EXPECT_EQ(written.fields[3].first, "exitDwell");
    const auto back = read_collimator_state(written);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, s);
}

TEST(CollimatorState, CloneIsADeepCopy) {
    CollimatorState s = opening(2);
    s.runTicks = 9;
    const auto copy = s.clone();
    s.openedAt[0] = 4;
    const auto& c = dynamic_cast<const CollimatorState&>(*copy);
    EXPECT_EQ(c.runTicks, 9);
    EXPECT_EQ(c.openedAt[0], -1);
}

TEST(CollimatorState, ReaderRefusals) {
    const NativeValue good = opening(2).write();
    NativeValue repeated = good;
    repeated.append_field("passed", NativeValue::integer(1));
    NativeValue bool_opened = good;
    bool_opened.find("openedAt")->items[0] = NativeValue::boolean(true);
    NativeValue int_awake = good;
    int_awake.find("awakePockets")->items[1] = NativeValue::integer(1);
    const struct {
        const char* name;
        NativeValue value;
    } cases[] = {
        {"not a map", NativeValue::array()},
        {"foreign id", with(good, "id", NativeValue::text("panopticon"))},
        {"id not text", with(good, "id", NativeValue::integer(1))},
        {"no id", without(good, "id")},
        {"extra key", with(good, "tick", NativeValue::integer(3))},
        {"repeated key", repeated},
        {"epoch text", with(good, "epoch", NativeValue::text("7"))},
        {"openedAt with a boolean", bool_opened},
        {"awakePockets with an integer", int_awake},
        {"missing counter", without(good, "clearDwell")},
        {"counter not integer", with(good, "runTicks", NativeValue::boolean(false))},
        {"missing list", without(good, "waveSeen")},
        {"list not array", with(good, "openedAt", NativeValue::integer(-1))},
    };
    for (const auto& c : cases) EXPECT_EQ(read_collimator_state(c.value), nullptr) << c.name;
}

TEST(CollimatorState, AbsentEpochAndEmptyListsAreAccepted) {
    NativeValue value = opening(0).write();
    const auto back = read_collimator_state(value);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->awakePockets.empty());
}

TEST(CollimatorState, ListLengthsAreNotCompared) {
    CollimatorState s = opening(2);
    s.openedAt = {5};
    const auto back = read_collimator_state(s.write());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->openedAt.size(), 1u);
}

TEST(CollimatorState, EncounterStateReaderPicksTheCollimatorReader) {
    const auto back = read_encounter_state(opening(3).write());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<const CollimatorState*>(back.get()), nullptr);
}

} // namespace
} // namespace hv::collimator
