// The panopticon fight played through the tick entry on the fixture arena:
// two scripted pilots shatter the mirrors, strip the armour, light the relays
// and shoot the pupil. Between ticks the script places its pilots as a
// player would fly them, and presses fire; everything else is the tick's.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/opening_layout.h"
#include "game/support/panopticon_fixture.h"
#include "game/support/tick_harness.h"
#include "modes/panopticon/panopticon_module.h"
#include "modes/panopticon/panopticon_state.h"

namespace hv::panopticon {
namespace {

using testv::kOne;
using testv::units;
namespace fx = panopticon_fixture;

// The corridor's flying hulls and guns with the panopticon arena in place of
// the corridor; its spawn post fields the tick bench's kind.
NativeValue arena_tree() {
    NativeValue tree = tick::advance_test::corridor_tree();
    *tree.find("module") = fx::module(enemy_kind_name(tick::advance_test::kBenchKind).c_str());
    // A birth seat for each pilot, at its emitter.
    NativeValue& poses = sample::at(tree, "poses");
    poses.items.clear();
    for (const Vec at : {units(200, 0), units(-200, 0)}) {
        poses.items.push_back(collimator_fixture::field_map(
            {{"pos", NativeValue::vector(at)}, {"facing", NativeValue::vector(Vec{kOne, 0})}}));
    }
    return tree;
}

struct Playthrough {
    std::vector<std::string> digests;
    std::vector<int64_t> phases;            // per tick
    std::vector<int64_t> phase_first_tick;  // first tick of each phase 0..7, -1 never
    int64_t most_enemies = 0;
    int64_t torn_seen = 0;
    WorldState world;
};

const Vec kEmitter[2] = {units(200, 0), units(-200, 0)};
const Vec kTowardEye[2] = {Vec{-kOne, 0}, Vec{kOne, 0}};

void place(WorldState& world, size_t seat, Vec pos, Vec facing) {
    ShipRecord& ship = *world.crew[seat];
    ship.pos = pos;
    ship.vel = Vec{};
    ship.facing = facing;
}

// The script's choices for the coming tick: where each pilot stands and who fires.
std::vector<ShipInput> script(WorldState& world, const tick::Module& module) {
    const auto& s = dynamic_cast<const PanopticonState&>(*world.encounter);
    std::vector<ShipInput> inputs(world.crew.size());
    const bool quiet = world.bolts.empty();  // no shot of ours still flying
    if (s.phase == kWall && s.wallFill >= 0 && !s.seqSlots.empty() && s.seqAt < static_cast<int64_t>(s.seqSlots.size())) {
        // The pilot of the relay's colour stands 50 below it and fires once the air is clear.
        const int64_t node = s.seqSlots[static_cast<size_t>(s.seqAt)];
        const int64_t colour = s.slots[static_cast<size_t>(node)].color;
        const auto facts = panopticon_facts(module);
        const Vec at = facts->nodes[static_cast<size_t>(node)];
        for (size_t i = 0; i < 2; ++i) {
            const bool mine = world.crew[i]->attune == colour;
            if (world.crew[i]->attune == 0) {
                place(world, i, kEmitter[i], kTowardEye[i]);  // back to its emitter for a colour
            } else if (mine) {
                place(world, i, vec_add(at, units(0, 50)), Vec{0, -kOne});
                inputs[i].fire = quiet ? 1 : 0;
            } else {
                place(world, i, kEmitter[i], kTowardEye[i]);
            }
        }
        return inputs;
    }
    for (size_t i = 0; i < 2; ++i) {
        // Mirrors and armour from the emitters; the pupil from inside the rings.
        const Vec pos = s.phase == kPupil ? vec_add(kEmitter[i], units(i == 0 ? -100 : 100, 0)) : kEmitter[i];
        place(world, i, pos, kTowardEye[i]);
        inputs[i].fire = fight_runs(s.phase) ? 1 : 0;
    }
    return inputs;
}

Playthrough play(const tick::Prepared& prepared, uint32_t seed, int64_t ticks) {
    Playthrough run;
    run.phase_first_tick.assign(8, -1);
    WorldState& world = run.world;
    Random random(seed);
    OpeningLayout layout;
    EXPECT_TRUE(prepared.module->fill_layout(2, 1000, random, layout));
    world.encounter = layout.state;
    for (int64_t i = 0; i < 2; ++i) {
        world.crew.push_back(make_ship(100 + i, i, 1000, 0, kEmitter[i], kTowardEye[i], ShipRun(), "bastion"));
        world.seats.push_back(100 + i);
    }
    world.nextEntityId = layout.next_entity_id;
    world.seed = seed;
    world.spawners = SpawnerColumns::make(1);
    world.tally = tally::TallyState::make();
    tick::Scratch scratch;
    for (int64_t t = 1; t <= ticks; ++t) {
        TickInput input;
        input.tick = t;
        input.inputs = script(world, *prepared.module);
        (void)tick::advance(world, prepared, input, random, &scratch);
        run.digests.push_back(tick::advance_test::world_digest(world));
        const auto& s = dynamic_cast<const PanopticonState&>(*world.encounter);
        run.phases.push_back(s.phase);
        if (s.phase >= 0 && s.phase < 8 && run.phase_first_tick[static_cast<size_t>(s.phase)] < 0)
            run.phase_first_tick[static_cast<size_t>(s.phase)] = t;
        run.most_enemies = std::max<int64_t>(run.most_enemies, static_cast<int64_t>(world.enemies.size()));
        run.torn_seen = std::max(run.torn_seen, s.torn);
    }
    return run;
}

TEST(PanopticonPlaythrough, TheFightRunsThroughTheTickToTheKill) {
    tick::Prepared prepared;
    const ReadResult read = tick::read_prepared_tree(arena_tree(), prepared);
    ASSERT_TRUE(read) << read.reason();
    const Playthrough run = play(prepared, 11, 900);
    std::string trace;
    for (size_t i = 0; i < run.phase_first_tick.size(); ++i)
        trace += " " + std::to_string(i) + "@" + std::to_string(run.phase_first_tick[i]);
    SCOPED_TRACE(trace);
    const auto& s = dynamic_cast<const PanopticonState&>(*run.world.encounter);
    EXPECT_EQ(s.phase, kKilled);
    // Every phase of the fight came in order, and no pilot fell.
    for (const int64_t phase : {kMirror, kStagger, kWall, kOpening, kPupil, kKilled})
        EXPECT_GT(run.phase_first_tick[static_cast<size_t>(phase)], 0) << phase;
    EXPECT_EQ(run.phase_first_tick[kMirror], 5);  // ENTRANCE_TICKS
    EXPECT_LT(run.phase_first_tick[kMirror], run.phase_first_tick[kStagger]);
    EXPECT_LT(run.phase_first_tick[kStagger], run.phase_first_tick[kWall]);
    EXPECT_LT(run.phase_first_tick[kWall], run.phase_first_tick[kOpening]);
    // OPEN_TICKS 20: the shutter counts 20 down to 0 from the tick of entry.
    EXPECT_EQ(run.phase_first_tick[kPupil], run.phase_first_tick[kOpening] + 19);
    EXPECT_LT(run.phase_first_tick[kPupil], run.phase_first_tick[kKilled]);
    EXPECT_EQ(run.phase_first_tick[kWiped], -1);
    EXPECT_EQ(run.torn_seen, 2);
    EXPECT_GE(s.relays, 2);
    EXPECT_EQ(s.armour, 0);
    EXPECT_EQ(s.pupil, 0);
    EXPECT_EQ(s.killTick, run.phase_first_tick[kKilled]);
    EXPECT_GE(run.most_enemies, 1);  // the spawn post woke with the mirrors
    EXPECT_TRUE(prepared.module->is_clear(s));
    for (const auto& seat : run.world.crew) EXPECT_FALSE(seat->downed);
}

TEST(PanopticonPlaythrough, SameSeedSameDigestEveryTick) {
    tick::Prepared prepared;
    ASSERT_TRUE(tick::read_prepared_tree(arena_tree(), prepared));
    const Playthrough first = play(prepared, 5, 400);
    const Playthrough second = play(prepared, 5, 400);
    ASSERT_EQ(first.digests.size(), 400u);
    EXPECT_EQ(first.digests, second.digests);
    EXPECT_NE(first.digests.front(), first.digests.back());
}

TEST(PanopticonPlaythrough, AWipedSquadIsReseatedAndTheFightRestarts) {
    tick::Prepared prepared;
    ASSERT_TRUE(tick::read_prepared_tree(arena_tree(), prepared));
    WorldState world;
    Random random(3);
    OpeningLayout layout;
    ASSERT_TRUE(prepared.module->fill_layout(2, 1000, random, layout));
    auto state = std::make_shared<PanopticonState>(dynamic_cast<const PanopticonState&>(*layout.state));
    state->phase = kStagger;  // mid-fight, every pilot down
    state->shutter = 30;
    state->armour = 20;
    state->cycle = 2;
    world.encounter = state;
    for (int64_t i = 0; i < 2; ++i) {
        ShipRecord ship = make_ship(100 + i, i, 1000, 0, kEmitter[i], kTowardEye[i], ShipRun(), "bastion");
        ship.downed = true;
        ship.hp = 0;
        world.crew.push_back(std::move(ship));
        world.seats.push_back(100 + i);
    }
    world.nextEntityId = layout.next_entity_id;
    world.spawners = SpawnerColumns::make(1);
    world.tally = tally::TallyState::make();
    int64_t restarted_at = -1;
    for (int64_t t = 1; t <= 30 && restarted_at < 0; ++t) {
        TickInput input;
        input.tick = t;
        input.inputs.resize(2);
        const tick::TickResult result = tick::advance(world, prepared, input, random, nullptr);
        const auto& s = dynamic_cast<const PanopticonState&>(*world.encounter);
        if (t == 1) {
            EXPECT_EQ(s.phase, kWiped);
        }
        if (result.epoch_advanced) {
            restarted_at = t;
            EXPECT_EQ(s.phase, kMirror);
            EXPECT_EQ(s.cycle, 0);
            EXPECT_EQ(s.epoch, 1);
            EXPECT_EQ(s.mintIn, 30);
        }
    }
    EXPECT_EQ(restarted_at, 21);  // WIPE_TICKS after the wipe
    for (const auto& seat : world.crew) {
        ASSERT_TRUE(seat);
        EXPECT_FALSE(seat->downed);  // back at their birth seats
    }
}

} // namespace
} // namespace hv::panopticon
