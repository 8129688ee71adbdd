#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "modes/encounter_state_reader.h"
#include "modes/panopticon/panopticon_state.h"

namespace hv::panopticon {
namespace {

using namespace testv;

PanopticonState busy_state() {
    PanopticonState s;
    s.phase = kWall;
    s.gunLive = true;
    s.gunner = 101;
    s.gunX = 5 * kOne;
    s.gunY = -3 * kOne;
    s.gunCharge = 4;
    s.laserTick = 90;
    s.cycle = 2;
    s.armour = 0;
    s.pupil = 60;
    s.wallFill = 3;
    s.torn = 1;
    s.seqAt = 1;
    s.shockR = 12 * kOne;
    s.wallR = 450;
    s.killTick = -1;
    s.mirrorHp = {0, 5};
    s.mirrorColor = {1, 2};
    s.seqOrder = {4, 7};
    s.seqSlots = {2, 0};
    s.ringAng = {100, -200};
    s.tolled = {true, false, true};
    s.slots = {{7, 1}, {3, 2}, {4, 1}};
    Gaze g;
    g.shape = "bar";
    g.state = 2;
    g.stateFor = 60000;
    g.len = 80 * kOne;
    s.gazes = {g};
    return s;
}

TEST(PanopticonState, NewStateDefaults) {
    const PanopticonState s;
    EXPECT_EQ(s.id, "panopticon");
    EXPECT_EQ(s.shockR, -65536);
    EXPECT_EQ(s.spokeDir, 1);
    EXPECT_EQ(s.squadSize, 1);
    EXPECT_EQ(s.poolSeats, 1);
    for (const int64_t v : {s.gunner, s.laserTick, s.laserShooter, s.mintIn, s.enrageAt, s.hitTick, s.wrongTick,
                            s.burnTick, s.shatterTick, s.staggerTick, s.mintTick, s.killTick})
        EXPECT_EQ(v, -1);
}

TEST(PanopticonState, RoundTripWithAndWithoutEpoch) {
    for (const bool with_epoch : {false, true}) {
        PanopticonState s = busy_state();
        if (with_epoch) s.epoch = 3;
        const NativeValue v = s.write();
        EXPECT_EQ(v.fields.size(), with_epoch ? 52u : 51u);
        EXPECT_TRUE(sorted_keys(v));
        const auto back = read_panopticon_state(v);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(*back, s);
        // The encounter state reader dispatches on the id.
        const auto any = read_encounter_state(v);
        ASSERT_NE(any, nullptr);
        EXPECT_TRUE(any->write().equals(v));
        EXPECT_TRUE(s.clone()->write().equals(v));
    }
    // Empty lists are accepted.
    const PanopticonState empty;
    const auto back = read_panopticon_state(empty.write());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, empty);
}

TEST(PanopticonState, RefusesMalformedStates) {
    const NativeValue good = busy_state().write();
    NativeValue seq3 = good.find("seq") ? *good.find("seq") : NativeValue();
    seq3.append_field("extra", I(1));
    NativeValue slot3 = A({M({{"glyph", I(1)}, {"color", I(1)}, {"more", I(0)}})});
    const struct {
        const char* name;
        NativeValue value;
    } cases[] = {
        {"foreign key", with(good, "zzz", I(0))},
        {"id capitalised", with(good, "id", S("Panopticon"))},
        {"id missing", without(good, "id")},
        {"tolled holds an integer", with(good, "tolled", A({I(1)}))},
        {"seq with a third key", with(good, "seq", seq3)},
        {"slot with a third key", with(good, "slots", slot3)},
        {"slots not an array", with(good, "slots", M({}))},
        {"bad gaze", with(good, "gazes", A({M({{"shape", S("ring")}})}))},
        {"integer of the wrong kind", with(good, "armour", B(true))},
        {"missing integer", without(good, "killTick")},
        {"epoch of the wrong kind", with(good, "epoch", S("1"))},
        {"list holding a text", with(good, "mirrorHp", A({S("x")}))},
        {"gunLive an integer", with(good, "gunLive", I(1))},
        {"not a map", A({})},
    };
    for (const auto& c : cases) {
        PanopticonState out;
        const ReadResult r = read_panopticon_state(c.value, out);
        EXPECT_FALSE(r) << c.name;
        EXPECT_FALSE(r.reason().empty()) << c.name;
        EXPECT_EQ(read_encounter_state(c.value), nullptr) << c.name;
    }
}

} // namespace
} // namespace hv::panopticon
