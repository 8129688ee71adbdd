#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/support/event_samples.h"
#include "game/support/test_values.h"

namespace hv {
namespace {

using namespace testv;
using namespace evt;

const Event& sample_of(EventKind kind) {
    static const std::vector<Event> all = one_of_each_kind();
    for (const Event& e : all) {
        if (e.kind() == kind) return e;
    }
    static const Event none;
    return none;
}

NativeValue with_data(const NativeValue& event_map, NativeValue data) { return with(event_map, "data", std::move(data)); }

TEST(EventCodec, EveryKindRoundTrips) {
    const std::vector<Event> all = one_of_each_kind();
    ASSERT_EQ(all.size(), 29u);
    for (const Event& e : all) {
        const NativeValue m = write_event(e);
        EXPECT_EQ(keys(m), (std::vector<std::string>{"data", "entity", "kind", "ordinal", "tick"}));
        EXPECT_TRUE(m.find("kind")->equals(S(std::string(event_kind_name(e.kind())).c_str())));
        EXPECT_TRUE(sorted_keys(*m.find("data"))) << event_kind_name(e.kind());
        Event back;
        ASSERT_TRUE(read_event(m, back)) << event_kind_name(e.kind());
        EXPECT_EQ(back.tick(), e.tick());
        EXPECT_EQ(back.ordinal(), e.ordinal());
        EXPECT_EQ(back.entity(), e.entity());
        EXPECT_EQ(back.kind(), e.kind());
        EXPECT_EQ(back.data().index(), e.data().index());
        EXPECT_TRUE(write_event(back).equals(m)) << event_kind_name(e.kind());
    }
}

TEST(EventCodec, NestedRecordsComeBackEqual) {
    Event back;
    ASSERT_TRUE(read_event(write_event(sample_of(EventKind::RACE_WALL)), back));
    EXPECT_EQ(*back.payload_if<RaceTrackPayload>()->track, *sample_track());
    ASSERT_TRUE(read_event(write_event(sample_of(EventKind::RAID_REWARD_OFFERED)), back));
    const RunReward& reward = *back.payload_if<RewardOfferedPayload>()->reward;
    EXPECT_EQ(reward, *sample_reward());
    EXPECT_FALSE(reward.offers[0].has_value());
    EXPECT_TRUE(reward.offers[1].has_value() && reward.offers[1]->empty());
    ASSERT_TRUE(read_event(write_event(sample_of(EventKind::ENEMY_DEPARTED)), back));
    const auto* departed = back.payload_if<EnemyDepartedPayload>();
    EXPECT_EQ(departed->cause, 2);
    EXPECT_EQ(departed->entity->id, 12);
    EXPECT_TRUE(enemy_state_equals(departed->entity->state, sample_enemy(12)->state));
    ASSERT_TRUE(read_event(write_event(sample_of(EventKind::HAZARD_BORN)), back));
    const TelegraphRecord& t = *back.payload_if<HazardPayload>()->entity;
    EXPECT_EQ(t.k, sample_telegraph()->k);
    EXPECT_EQ(t.triangle, sample_telegraph()->triangle);
    EXPECT_EQ(t.len, 90);
}

TEST(EventCodec, DataMapsInCanonicalOrder) {
    const struct {
        EventKind kind;
        std::vector<std::string> keys;
    } cases[] = {
        {EventKind::RACE_LAP, {"bestLap", "laps", "slot"}},
        {EventKind::WEAPON_FIRED, {"charged", "hull_id", "ramped", "seat", "sustaining"}},
        {EventKind::RACE_PHASE, {"from", "id", "phase"}},
        {EventKind::RAID_LEG_ENTERED, {"encounter_id", "index", "run_id"}},
        {EventKind::ENEMY_DEPARTED, {"cause", "entity"}},
        {EventKind::ANCHOR_LATCH, {"body", "x", "y"}},
        {EventKind::ANCHOR_PICKUP, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(keys(write_event_payload(sample_of(c.kind).data())), c.keys);
    const std::vector<Event> all = one_of_each_kind();
    EXPECT_EQ(keys(write_event_payload(all.back().data())), (std::vector<std::string>{"hullId", "slot"}));
}

TEST(EventCodec, ExactValueForms) {
    const NativeValue latch = write_event_payload(sample_of(EventKind::ANCHOR_LATCH).data());
    EXPECT_TRUE(latch.equals(M({{"body", I(-3)}, {"x", I(65536 * 5 + 1)}, {"y", I(-65536 * 2)}})));
    EXPECT_TRUE(write_event_payload(sample_of(EventKind::EXPLOSIVE_IMPACT).data()).equals(M({{"pos", V(-65536, 3)}})));
    const NativeValue fired = write_event(sample_of(EventKind::WEAPON_FIRED));
    EXPECT_TRUE(fired.equals(M({{"data", M({{"charged", B(true)},
                                             {"hull_id", S("herald")},
                                             {"ramped", B(true)},
                                             {"seat", I(1)},
                                             {"sustaining", B(false)}})},
                                {"entity", I(1)},
                                {"kind", S("weapon-fired")},
                                {"ordinal", I(5)},
                                {"tick", I(6)}})));
    // The shared telegraph writes under its own canonical order.
    TelegraphRecord plain;
    plain.body.id = 7;
    plain.body.pos = Vec{1, 2};
    plain.body.r = 3;
    EXPECT_EQ(keys(write_telegraph(plain)),
              (std::vector<std::string>{"dmg", "fillFor", "fillTotal", "flashFor", "id", "pos", "r"}));
}

TEST(EventCodec, KindNames) {
    EventKind k = EventKind::RACE_PHASE;
    const char* refused[] = {"Race-phase", "race-phase ", "RACE-PHASE", "", "race", "hazard-bornx", "race-start"};
    for (const char* text : refused) {
        EXPECT_FALSE(parse_event_kind(text, k)) << text;
        EXPECT_EQ(k, EventKind::RACE_PHASE);
    }
    for (int code = 0; code < kEventKindCount; ++code) {
        const auto kind = static_cast<EventKind>(code);
        ASSERT_TRUE(parse_event_kind(event_kind_name(kind), k));
        EXPECT_EQ(k, kind);
    }
    EXPECT_EQ(event_kind_name(EventKind::HAZARD_BORN), "hazard-born");
    EXPECT_EQ(event_kind_name(EventKind::RAID_REWARD_OFFERED), "raid-reward-offered");
    EXPECT_EQ(event_kind_name(static_cast<EventKind>(28)), "");
    EXPECT_EQ(event_kind_name(static_cast<EventKind>(255)), "");
}

TEST(EventCodec, NegativeEntityReadsBack) {
    Event back;
    ASSERT_TRUE(read_event(write_event(sample_of(EventKind::RAID_CLEARED)), back));
    EXPECT_EQ(back.entity(), -1);
    ASSERT_TRUE(read_event(with(write_event(sample_of(EventKind::RAID_CLEARED)), "entity", I(INT64_MIN)), back));
    EXPECT_EQ(back.entity(), INT64_MIN);
}

TEST(EventCodec, SignatureCastForms) {
    const NativeValue event_map = write_event(sample_of(EventKind::SIGNATURE_CAST));
    Event back;
    ASSERT_TRUE(read_event(with_data(event_map, M({{"seat", I(2)}, {"hull_id", S("lance")}})), back));
    ASSERT_NE(back.payload_if<SignatureSeatPayload>(), nullptr);
    EXPECT_EQ(back.payload_if<SignatureSeatPayload>()->seat, 2);
    ASSERT_TRUE(read_event(with_data(event_map, M({{"hullId", S("herald")}, {"slot", I(1)}})), back));
    ASSERT_NE(back.payload_if<SignatureSlotPayload>(), nullptr);
    EXPECT_EQ(back.payload_if<SignatureSlotPayload>()->hullId, "herald");
    EXPECT_FALSE(read_event(with_data(event_map, M({{"hull_id", S("lance")}, {"slot", I(1)}})), back));
    EXPECT_FALSE(read_event(with_data(event_map, M({{"hullId", S("lance")}, {"seat", I(1)}})), back));
    EXPECT_FALSE(read_event(
        with_data(event_map, M({{"hull_id", S("a")}, {"seat", I(1)}, {"slot", I(1)}, {"hullId", S("b")}})), back));
}

// Every refusal leaves the destination as it was.
TEST(EventCodec, Refusals) {
    const NativeValue fired = write_event(sample_of(EventKind::WEAPON_FIRED));
    const NativeValue fired_data = *fired.find("data");
    const NativeValue latch = write_event(sample_of(EventKind::ANCHOR_LATCH));
    const NativeValue pickup = write_event(sample_of(EventKind::ANCHOR_PICKUP));
    const NativeValue impact = write_event(sample_of(EventKind::EXPLOSIVE_IMPACT));
    const NativeValue born = write_event(sample_of(EventKind::ENEMY_BORN));
    const NativeValue hazard = write_event(sample_of(EventKind::HAZARD_IMPACT));
    const NativeValue wall = write_event(sample_of(EventKind::RACE_WALL));
    const NativeValue offered = write_event(sample_of(EventKind::RAID_REWARD_OFFERED));
    NativeValue repeated = fired;
    repeated.fields[4] = NativeField("ordinal", I(5));  // "tick" gone, "ordinal" twice
    NativeValue data_repeated = fired_data;
    data_repeated.fields[0] = NativeField("ramped", B(true));  // "charged" gone, "ramped" twice

    const struct {
        const char* what;
        NativeValue value;
    } cases[] = {
        {"not a map", A({})},
        {"sixth key", with(fired, "extra", I(1))},
        {"missing tick", without(fired, "tick")},
        {"missing data", without(fired, "data")},
        {"repeated key", repeated},
        {"negative tick", with(fired, "tick", I(-1))},
        {"negative ordinal", with(fired, "ordinal", I(-1))},
        {"decimal tick", with(fired, "tick", D50())},
        {"entity as text", with(fired, "entity", S("1"))},
        {"kind not a text", with(fired, "kind", I(12))},
        {"unknown kind", with(fired, "kind", S("weapon-reloaded"))},
        {"kind in other case", with(fired, "kind", S("Weapon-fired"))},
        {"kind with trailing blank", with(fired, "kind", S("weapon-fired "))},
        {"data not a map", with_data(fired, A({}))},
        {"data of another kind", with(latch, "kind", S("weapon-fired"))},
        {"data key missing", with_data(fired, without(fired_data, "ramped"))},
        {"data key foreign", with_data(fired, with(fired_data, "volley", I(2)))},
        {"data key repeated", with_data(fired, data_repeated)},
        {"data flag as integer", with_data(fired, with(fired_data, "charged", I(1)))},
        {"latch point as vector", with_data(latch, M({{"body", I(1)}, {"x", V(1, 2)}, {"y", I(2)}}))},
        {"empty payload with a key", with_data(pickup, M({{"seat", I(0)}}))},
        {"pos as a map", with_data(impact, M({{"pos", M({{"x", I(1)}, {"y", I(2)}})}}))},
        {"pos as integer vector", with_data(impact, M({{"pos", A({I(1), I(2)})}}))},
        {"enemy entity not a map", with_data(born, M({{"entity", I(9)}}))},
        {"enemy entity refused", with_data(born, M({{"entity", M({{"id", I(9)}})}}))},
        {"telegraph without r", with_data(hazard, M({{"entity", without(write_telegraph(*sample_telegraph()), "r")}}))},
        {"telegraph with two corners",
         with_data(hazard, M({{"entity", with(write_telegraph(*sample_telegraph()), "triangle", A({V(0, 0), V(1, 1)}))}}))},
        {"track item kind 9",
         with_data(wall, M({{"slot", I(0)}, {"track", with(write_ship_track(*sample_track()), "kind", I(9))}}))},
        {"track item foreign key",
         with_data(wall, M({{"slot", I(0)}, {"track", with(write_ship_track(*sample_track()), "boost", I(1))}}))},
        {"reward sixth field",
         with_data(offered, M({{"encounter_id", S("x")},
                               {"reward", with(RunReward::write(*sample_reward()), "extra", B(true))}}))},
        {"reward pick not a text",
         with_data(offered,
                   M({{"encounter_id", S("x")}, {"reward", with(RunReward::write(*sample_reward()), "picks", A({I(1)}))}}))},
        {"null reward", with_data(offered, M({{"encounter_id", S("x")}, {"reward", NativeValue()}}))},
    };
    const Event before = sample_of(EventKind::RACE_LAP);
    for (const auto& c : cases) {
        Event out = before;
        EXPECT_FALSE(read_event(c.value, out)) << c.what;
        EXPECT_TRUE(same_event(out, before)) << c.what;
    }
    // The same maps with their flaw mended read.
    Event out;
    EXPECT_TRUE(read_event(with(fired, "entity", I(-1)), out));
    EXPECT_TRUE(read_event(with(fired, "tick", I(0)), out));
}

TEST(EventCodec, PayloadReaderLeavesOutAlone) {
    EventPayload out = RaceLapPayload{1, 2, 3};
    EXPECT_FALSE(read_event_payload(EventKind::RACE_LAP, M({{"slot", I(1)}, {"laps", I(2)}}), out));
    EXPECT_FALSE(read_event_payload(static_cast<EventKind>(28), M({}), out));
    EXPECT_FALSE(read_event_payload(EventKind::ANCHOR_CAST, NativeValue(), out));
    ASSERT_TRUE(std::holds_alternative<RaceLapPayload>(out));
    EXPECT_EQ(std::get<RaceLapPayload>(out).bestLap, 3);
    ASSERT_TRUE(read_event_payload(EventKind::ANCHOR_CAST, M({}), out));
    EXPECT_TRUE(std::holds_alternative<EmptyPayload>(out));

    std::shared_ptr<const EnemyRecord> enemy;
    EXPECT_FALSE(read_enemy_entity(M({{"entity", S("x")}}), enemy));
    EXPECT_EQ(enemy, nullptr);
    ASSERT_TRUE(read_enemy_entity(M({{"entity", enemy_to_native(*sample_enemy(4))}}), enemy));
    EXPECT_EQ(enemy->id, 4);
}

TEST(EventCodec, RunRewardForm) {
    const NativeValue m = RunReward::write(*sample_reward());
    EXPECT_TRUE(m.equals(M({{"atLeg", B(true)},
                            {"encounterId", S("lighthouse-2")},
                            {"offers", A({NativeValue(), A({}), A({S("keel"), S("vane")})})},
                            {"picks", A({NativeValue(), S("keel"), NativeValue()})},
                            {"rerolls", A({I(1), I(0), I(2)})}})));
    RunReward r;
    EXPECT_FALSE(RunReward::read(with(m, "offers", A({A({I(3)})})), r));
    EXPECT_FALSE(RunReward::read(without(m, "atLeg"), r));
    EXPECT_EQ(r, RunReward{});
}

TEST(EventCodec, ShipTrackForm) {
    const ShipTrack fresh;
    const NativeValue m = write_ship_track(fresh);
    EXPECT_EQ(m.fields.size(), 20u);
    EXPECT_TRUE(sorted_keys(m));
    ShipTrack back = *sample_track();
    ASSERT_TRUE(read_ship_track(m, back));
    EXPECT_EQ(back, fresh);
    EXPECT_FALSE(read_ship_track(with(m, "hitKey", I(1)), back));
    EXPECT_FALSE(read_ship_track(with(m, "useKind", I(-1)), back));
    EXPECT_FALSE(read_ship_track(without(m, "laps"), back));
    EXPECT_EQ(back, fresh);
}

TEST(EventCodec, TelegraphNotesForm) {
    TelegraphNotes notes;
    EXPECT_TRUE(write_telegraph_notes(notes).equals(M({})));
    notes.siegeOwner = 4;
    notes.lastLaugh = true;
    notes.by = "hazard:last-laugh";
    const NativeValue m = write_telegraph_notes(notes);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"by", "lastLaugh", "siegeOwner"}));
    TelegraphNotes back;
    ASSERT_TRUE(read_telegraph_notes(m, back));
    EXPECT_EQ(back, notes);
    NativeValue twice = m;
    twice.append_field("by", S("x"));
    EXPECT_FALSE(read_telegraph_notes(twice, back));
    EXPECT_FALSE(read_telegraph_notes(with(m, "colour", I(1)), back));
    EXPECT_FALSE(read_telegraph_notes(with(m, "stomp", I(1)), back));
    EXPECT_EQ(back, notes);
}

} // namespace
} // namespace hv
