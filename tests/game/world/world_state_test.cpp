#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <type_traits>
#include <utility>

#include "content/prepared.h"
#include "game/support/test_module.h"
#include "game/support/test_values.h"
#include "records/solid_record.h"
#include "world/tick_input.h"
#include "world/world_state.h"

namespace hv {
namespace {

using testv::keys;

using tick::testing::TestState;

WorldState sample_world() {
    WorldState w;
    ShipRecord s;
    s.id = 5;
    w.crew = {s, std::nullopt};
    w.seats = {5, -1};
    SolidRecord solid;
    solid.body.id = -1;
    solid.body.r = 1;
    solid.body.shapes = make_shape_list({Shape{}});
    w.solids = {solid};
    w.enemies.resize(2);
    w.zones.resize(1);
    w.nextEntityId = 30;
    w.clears = 2;
    w.seed = 99;
    w.encounter = std::make_shared<TestState>("impound", 1);
    w.spawners = SpawnerColumns::make(2);
    w.run = RunState{};
    w.run->id = "raid";
    w.tally.show = true;
    return w;
}

TEST(WorldState, CopiesAreDeepButShareTheEncounterState) {
    const WorldState w = sample_world();
    WorldState copy = w;
    EXPECT_EQ(copy.encounter, w.encounter);
    EXPECT_EQ(copy.solids[0].body.shapes, w.solids[0].body.shapes);
    ASSERT_EQ(copy.crew.size(), 2u);
    EXPECT_EQ(copy.crew[0]->id, 5);
    EXPECT_FALSE(copy.crew[1]);
    copy.crew[0]->id = 6;
    copy.solids.clear();
    copy.run->id = "other";
    copy.spawners.fired[0] = 4;
    EXPECT_EQ(w.crew[0]->id, 5);
    EXPECT_EQ(w.solids.size(), 1u);
    EXPECT_EQ(w.run->id, "raid");
    EXPECT_EQ(w.spawners.fired[0], 0);
}

TEST(WorldState, MoveTakesTheListsAndTheState) {
    WorldState w = sample_world();
    const EncounterState* state = w.encounter.get();
    WorldState moved = std::move(w);
    EXPECT_EQ(moved.encounter.get(), state);
    EXPECT_EQ(moved.nextEntityId, 30);
    EXPECT_EQ(moved.seats, (std::vector<int64_t>{5, -1}));
    EXPECT_EQ(moved.enemies.size(), 2u);
    EXPECT_TRUE(moved.tally.show);

    WorldState target;
    target = std::move(moved);
    EXPECT_EQ(target.encounter.get(), state);
    EXPECT_EQ(target.seed, 99);
}

TEST(WorldState, FreshWorldIsEmpty) {
    const WorldState w;
    EXPECT_TRUE(w.crew.empty());
    EXPECT_FALSE(w.run);
    EXPECT_EQ(w.encounter, nullptr);
    EXPECT_FALSE(w.lostHold || w.runLock || w.takeoverDone || w.handoffDue);
    EXPECT_TRUE(w.events.empty());
}

TEST(SpawnerColumns, FreshValues) {
    const SpawnerColumns none = SpawnerColumns::make(0);
    EXPECT_TRUE(none.lastTick.empty() && none.fired.empty() && none.spawnRetryUntil.empty());
    const SpawnerColumns c = SpawnerColumns::make(3);
    EXPECT_EQ(c.lastTick, (std::vector<int64_t>{-1, -1, -1}));
    EXPECT_EQ(c.liveSince, (std::vector<int64_t>{-1, -1, -1}));
    EXPECT_EQ(c.fired, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(c.port, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(c.aliveWas, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(c.dropTick, (std::vector<int64_t>{-1, -1, -1}));
    EXPECT_TRUE(c.spawnRetryUntil.empty());
}

TEST(SpawnerColumns, MapForm) {
    const NativeValue empty = SpawnerColumns::write(SpawnerColumns::make(0));
    EXPECT_EQ(keys(empty), (std::vector<std::string>{"aliveWas", "dropTick", "fired", "lastTick", "liveSince", "port"}));
    SpawnerColumns back = SpawnerColumns::make(4);
    ASSERT_TRUE(SpawnerColumns::read(empty, back));
    EXPECT_EQ(back, SpawnerColumns::make(0));

    SpawnerColumns c = SpawnerColumns::make(3);
    c.port = {4, 0, 9};
    c.spawnRetryUntil = {-1, 20, -1};
    const NativeValue m = SpawnerColumns::write(c);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"aliveWas", "dropTick", "fired", "lastTick", "liveSince", "port",
                                                 "spawnRetryUntil"}));
    EXPECT_TRUE(m.find("lastTick")->equals(write_int_list({-1, -1, -1})));
    EXPECT_TRUE(m.find("fired")->equals(write_int_list({0, 0, 0})));
    ASSERT_TRUE(SpawnerColumns::read(m, back));
    EXPECT_EQ(back, c);
}

TEST(SpawnerColumns, ReaderRules) {
    NativeValue m = SpawnerColumns::write(SpawnerColumns::make(3));
    m.set("spawnRetryUntil", write_int_list({}));
    SpawnerColumns out;
    out.spawnRetryUntil = {7};
    ASSERT_TRUE(SpawnerColumns::read(m, out));  // an empty retry list is accepted and counted
    EXPECT_TRUE(out.spawnRetryUntil.empty());

    NativeValue uneven = SpawnerColumns::write(SpawnerColumns::make(3));
    uneven.set("lastTick", write_int_list({-1, -1}));
    EXPECT_TRUE(SpawnerColumns::read(uneven, out));  // lengths are the spawner step's business

    NativeValue decimal_item = SpawnerColumns::write(SpawnerColumns::make(2));
    NativeValue half = NativeValue::integer(25);
    half.kind = ValueKind::FLOAT;
    half.exponent = -1;
    decimal_item.find("fired")->items[1] = half;
    EXPECT_FALSE(SpawnerColumns::read(decimal_item, out));

    NativeValue extra = SpawnerColumns::write(SpawnerColumns::make(1));
    extra.append_field("note", NativeValue::integer(1));
    EXPECT_FALSE(SpawnerColumns::read(extra, out));

    NativeValue missing = SpawnerColumns::write(SpawnerColumns::make(1));
    missing.fields.pop_back();
    EXPECT_FALSE(SpawnerColumns::read(missing, out));
    EXPECT_FALSE(SpawnerColumns::read(NativeValue::array(), out));
}

TEST(EncounterState, CloneIsADeepCopy) {
    TestState s("impound", 3);
    s.epoch = 2;
    s.marker = 8;
    std::shared_ptr<EncounterState> c = s.clone();
    auto* copy = dynamic_cast<TestState*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &s);
    EXPECT_EQ(copy->id, "impound");
    EXPECT_EQ(copy->phase, 3);
    EXPECT_EQ(copy->epoch, 2);
    EXPECT_EQ(copy->marker, 8);
}

TEST(Prepared, IsSharedNotCopied) {
    static_assert(!std::is_copy_constructible_v<tick::Prepared>);
    static_assert(!std::is_copy_assignable_v<tick::Prepared>);
    auto prepared = std::make_shared<tick::Prepared>();
    EXPECT_EQ(prepared->module, nullptr);
    EXPECT_TRUE(prepared->starting_runs.empty());
    prepared->module = std::make_shared<tick::testing::BareModule>("shear");
    std::shared_ptr<const tick::Prepared> shared = prepared;
    EXPECT_EQ(shared->module->name, "shear");
}

TEST(TickInput, IsAPlainValue) {
    TickInput input;
    input.tick = 12;
    input.inputs.resize(2);
    input.inputs[1].interact = 1;
    input.reserved = std::vector<int64_t>{1};
    input.link = LinkSummary{};
    const TickInput copy = input;
    EXPECT_EQ(copy.tick, 12);
    ASSERT_EQ(copy.inputs.size(), 2u);
    EXPECT_EQ(copy.inputs[1].interact, 1);
    EXPECT_EQ(copy.reserved, input.reserved);
    EXPECT_EQ(copy.link, input.link);
    EXPECT_EQ(copy.link->result, -1);
}

} // namespace
} // namespace hv

namespace hv {
namespace {

struct OtherState : EncounterState {
    std::shared_ptr<EncounterState> clone() const override { return std::make_shared<OtherState>(*this); }
    NativeValue write() const override { return NativeValue::map(); }
};

TEST(EncounterStateDeathTest, ForeignStateEndsTheProcess) {
    const tick::testing::TestState own("shear", 1);
    EXPECT_EQ(&state_as<tick::testing::TestState>(own, "Shear module on a foreign encounter state"), &own);
    const OtherState other;
    EXPECT_DEATH(state_as<tick::testing::TestState>(other, "Shear module on a foreign encounter state"),
                 "HV FATAL Shear module on a foreign encounter state");
}

} // namespace
} // namespace hv
