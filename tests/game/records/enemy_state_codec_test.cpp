#include <gtest/gtest.h>

#include "game/support/test_values.h"
#include "records/enemy_state.h"
#include "records/enemy_state_codec.h"

namespace hv {
namespace {

using namespace testv;

struct Restored {
    bool ok = false;
    EnemyCommonState common;
    EnemyStateHolder state;
};

Restored restore_as(EnemyKind kind, const NativeValue& map) {
    Restored r;
    r.ok = restore(kind, map, r.common, r.state);
    return r;
}

TEST(EnemyStateCodec, BellowsOptionalsComeAndGo) {
    EnemyStateHolder h = fresh_state(EnemyKind::BELLOWS, 0);
    h.get_if<BellowsState>()->siegeTicket = 3;
    const NativeValue m = capture(EnemyCommonState{}, h);
    EXPECT_EQ(m.find("finaleCycle"), nullptr);
    ASSERT_NE(m.find("siegeTicket"), nullptr);
    EXPECT_EQ(m.find("siegeTicket")->num, 3);
    EXPECT_TRUE(sorted_keys(m));
    EXPECT_EQ(keys(m), (std::vector<std::string>{"attackTick", "denialBy", "denialTick", "mark", "markX", "markY",
                                                 "recoveryUntil", "shellShift", "shellStep", "shellTarget", "side",
                                                 "siegeTicket"}));
    Restored r = restore_as(EnemyKind::BELLOWS, m);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.state.get_if<BellowsState>()->finaleCycle.has_value());
    EXPECT_TRUE(enemy_state_equals(r.state, h));
}

TEST(EnemyStateCodec, PlainFieldMustBePresent) {
    NativeValue lien = capture(EnemyCommonState{}, fresh_state(EnemyKind::LIEN_ENGINE, 0));
    ASSERT_NE(lien.find("finaleCycle"), nullptr);
    NativeValue without = NativeValue::map();
    for (const NativeField& f : lien.fields) {
        if (f.first != "finaleCycle") without.append_field(f.first, NativeValue(f.second));
    }
    EXPECT_FALSE(restore_as(EnemyKind::LIEN_ENGINE, without).ok);
    EXPECT_TRUE(restore_as(EnemyKind::LIEN_ENGINE, lien).ok);
}

TEST(EnemyStateCodec, FieldlessKind) {
    Restored r = restore_as(EnemyKind::CINDER_BRUTE, M({}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.state.kind(), EnemyKind::CINDER_BRUTE);
    EXPECT_EQ(r.common, EnemyCommonState{});
    EXPECT_FALSE(restore_as(EnemyKind::CINDER_BRUTE, M({{"mark", I(1)}})).ok);
}

TEST(EnemyStateCodec, SeatKeys) {
    for (const char* good : {"localHit0", "localHit9", "localHit10", "localHit15"}) {
        Restored r = restore_as(EnemyKind::GRIT, M({{good, I(42)}}));
        ASSERT_TRUE(r.ok) << good;
        const uint32_t seat = static_cast<uint32_t>(std::stoi(good + 8));
        EXPECT_EQ(r.common.localHitSeats, 1u << seat);
        EXPECT_EQ(r.common.localHit[seat], 42);
    }
    for (const char* bad : {"localHit", "localHit16", "localHit05", "localHit007", "localHit1a", "localHit-1",
                            "localHit99"}) {
        EXPECT_FALSE(restore_as(EnemyKind::GRIT, M({{bad, I(1)}})).ok) << bad;
    }
    EXPECT_FALSE(restore_as(EnemyKind::GRIT, M({{"localHit3", B(true)}})).ok);
    EXPECT_FALSE(restore_as(EnemyKind::GRIT, M({{"localHit3", I(1)}, {"localHit3", I(2)}})).ok);
}

TEST(EnemyStateCodec, SeatKeysSortByteWise) {
    EnemyCommonState c;
    set_local_hit(c, 2, 20);
    set_local_hit(c, 10, 100);
    set_local_hit(c, 1, 10);
    c.supportOwner = 5;
    c.playerSeeking = false;
    const NativeValue m = capture(c, fresh_state(EnemyKind::SENTRY, 0));
    EXPECT_EQ(keys(m), (std::vector<std::string>{"localHit1", "localHit10", "localHit2", "playerSeeking",
                                                 "supportOwner"}));
    Restored r = restore_as(EnemyKind::SENTRY, m);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.common, c);
}

TEST(EnemyStateCodec, UmbraRegentArrays) {
    NativeValue m = capture(EnemyCommonState{}, fresh_state(EnemyKind::UMBRA_REGENT, 0));
    *m.find("pulses") = A({});
    Restored r = restore_as(EnemyKind::UMBRA_REGENT, m);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.state.get_if<UmbraRegentState>()->pulses.empty());

    *m.find("beats") = A({I(1), I(2), I(3)});
    EXPECT_FALSE(restore_as(EnemyKind::UMBRA_REGENT, m).ok);
    *m.find("beats") = A({I(1), I(2), I(3), B(false)});
    EXPECT_FALSE(restore_as(EnemyKind::UMBRA_REGENT, m).ok);
    *m.find("beats") = A({I(1), I(2), I(3), I(4)});
    EXPECT_TRUE(restore_as(EnemyKind::UMBRA_REGENT, m).ok);
    *m.find("pulses") = A({M({{"targets", A({})}, {"tick", I(1)}, {"extra", I(0)}})});
    EXPECT_FALSE(restore_as(EnemyKind::UMBRA_REGENT, m).ok);
}

NativeValue support_map(int64_t next, NativeValue slots) {
    return M({{"clock", I(0)}, {"next", I(next)}, {"slots", std::move(slots)}});
}
NativeValue slot_map(int64_t generation) {
    return M({{"entry", I(1)}, {"generation", I(generation)}, {"queued", B(true)}, {"ready", I(0)}});
}

TEST(EnemyStateCodec, SupportRoster) {
    EnemySupport s;
    EXPECT_TRUE(read_support(support_map(3, A({})), s));
    EXPECT_TRUE(read_support(support_map(3, A({slot_map(2)})), s));
    ASSERT_EQ(s.slots.size(), 1u);
    EXPECT_TRUE(s.slots[0].queued);

    const EnemySupport before = s;
    EXPECT_FALSE(read_support(support_map(3, A({slot_map(3)})), s));  // generation == next
    EXPECT_FALSE(read_support(support_map(3, A({slot_map(-1)})), s));
    EXPECT_FALSE(read_support(support_map(-1, A({})), s));
    NativeValue four = support_map(3, A({}));
    four.append_field("extra", I(0));
    EXPECT_FALSE(read_support(four, s));
    NativeValue repeated = M({{"clock", I(0)}, {"clock", I(0)}, {"slots", A({})}});
    EXPECT_FALSE(read_support(repeated, s));
    EXPECT_EQ(s, before);

    const EnemySupport roster{7, 9, {{1, 8, 2, false}, {0, 0, 0, true}}};
    const NativeValue w = write_support(roster);
    EXPECT_TRUE(sorted_keys(w));
    EXPECT_TRUE(sorted_keys(w.find("slots")->items[0]));
    EnemySupport back;
    ASSERT_TRUE(read_support(w, back));
    EXPECT_EQ(back, roster);

    // Inside a kind state.
    NativeValue kiln = capture(EnemyCommonState{}, fresh_state(EnemyKind::KILNMAW, 0));
    kiln.append_field("support", support_map(3, A({slot_map(3)})));
    EXPECT_FALSE(restore_as(EnemyKind::KILNMAW, kiln).ok);
    *kiln.find("support") = support_map(4, A({slot_map(3)}));
    Restored r = restore_as(EnemyKind::KILNMAW, kiln);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.state.get_if<KilnmawState>()->support->next, 4);
}

TEST(EnemyStateCodec, WrongValueKindsRefused) {
    NativeValue drone = capture(EnemyCommonState{}, fresh_state(EnemyKind::REPAIR_DRONE, 0));
    *drone.find("channelAnchor") = I(0);
    EXPECT_FALSE(restore_as(EnemyKind::REPAIR_DRONE, drone).ok);

    NativeValue hive = capture(EnemyCommonState{}, fresh_state(EnemyKind::HIVE, 0));
    *hive.find("vented") = D50();
    EXPECT_FALSE(restore_as(EnemyKind::HIVE, hive).ok);

    NativeValue culverin = capture(EnemyCommonState{}, fresh_state(EnemyKind::CULVERIN, 0));
    *culverin.find("marks") = A({I(1), S("2")});
    EXPECT_FALSE(restore_as(EnemyKind::CULVERIN, culverin).ok);

    EXPECT_FALSE(restore_as(EnemyKind::GRIT, M({{"supportOwner", B(true)}})).ok);
    EXPECT_FALSE(restore_as(EnemyKind::GRIT, I(1)).ok);
    EXPECT_FALSE(restore_as(static_cast<EnemyKind>(44), M({})).ok);
    EXPECT_FALSE(restore_as(EnemyKind::UNSET, M({})).ok);
}

TEST(EnemyStateCodec, RefusalLeavesDestinationsUntouched) {
    EnemyCommonState common;
    common.raceSite = 4;
    EnemyStateHolder state = fresh_state(EnemyKind::TORCH, 0);
    state.get_if<TorchState>()->marks = {3};
    const EnemyCommonState common_before = common;
    const EnemyStateHolder state_before = state;
    NativeValue m = capture(EnemyCommonState{}, fresh_state(EnemyKind::TORCH, 0));
    m.append_field("foreign", I(1));
    EXPECT_FALSE(restore(EnemyKind::TORCH, m, common, state));
    EXPECT_EQ(common, common_before);
    EXPECT_TRUE(enemy_state_equals(state, state_before));

    // A right map of another kind replaces the holder's kind.
    EXPECT_TRUE(restore(EnemyKind::GRIT, M({{"raceSite", I(9)}}), common, state));
    EXPECT_EQ(state.kind(), EnemyKind::GRIT);
    EXPECT_EQ(common.raceSite, 9);
}

TEST(EnemyStateCodec, EveryKindRoundTrips) {
    for (int k = 0; k < kEnemyKindCount; ++k) {
        const EnemyKind kind = static_cast<EnemyKind>(k);
        EnemyCommonState common;
        common.holdoutObjective = 2;
        common.supportMember = true;
        set_local_hit(common, 7, 70);
        const EnemyStateHolder h = fresh_state(kind, 11);
        const NativeValue m = capture(common, h);
        EXPECT_TRUE(sorted_keys(m)) << k;
        Restored r = restore_as(kind, m);
        ASSERT_TRUE(r.ok) << k;
        EXPECT_EQ(r.common, common);
        EXPECT_TRUE(enemy_state_equals(r.state, h)) << k;
        EXPECT_TRUE(capture(r.common, r.state).equals(m)) << k;
        NativeValue extra = m;
        extra.append_field("zz", I(0));
        EXPECT_FALSE(restore_as(kind, extra).ok) << k;
        if (!m.fields.empty()) {
            NativeValue repeated = m;
            repeated.append_field(m.fields[0].first, NativeValue(m.fields[0].second));
            EXPECT_FALSE(restore_as(kind, repeated).ok) << k;
        }
    }
}

TEST(EnemyStateCodec, FullUmbraRegentRoundTrip) {
    EnemyStateHolder h = fresh_state(EnemyKind::UMBRA_REGENT, 0);
    UmbraRegentState* u = h.get_if<UmbraRegentState>();
    u->aborted = false;
    u->windup = 12;
    u->pulses[2].targets = {{8, Vec{1, 2}}, {9, Vec{-3, 4}}};
    u->support = EnemySupport{1, 5, {{2, 4, 6, true}}};
    const NativeValue m = capture(EnemyCommonState{}, h);
    const NativeValue& pulse = m.find("pulses")->items[2];
    EXPECT_EQ(keys(pulse), (std::vector<std::string>{"targets", "tick"}));
    EXPECT_EQ(keys(pulse.find("targets")->items[0]), (std::vector<std::string>{"direction", "id"}));
    Restored r = restore_as(EnemyKind::UMBRA_REGENT, m);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(enemy_state_equals(r.state, h));
}

TEST(EnemyStateCodecDeathTest, CaptureOfUnsetHolder) {
    EXPECT_DEATH(capture(EnemyCommonState{}, EnemyStateHolder{}), "HV FATAL enemy state: capture of an unset record");
}

} // namespace
} // namespace hv
