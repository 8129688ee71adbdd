#include <gtest/gtest.h>

#include <memory>

#include "content/opening_layout.h"
#include "game/support/enemy_world.h"
#include "game/support/holdout_sample.h"
#include "holdout/yard_ops.h"
#include "records/enemy_state.h"

namespace hv::tick {
namespace {

using namespace advance_test;

// A live round of the sample yard with a torch that blew up on a live objective
// this tick and a siege elite looking for its target.
TEST(HoldoutStrikes, TheTickBurnsObjectivesGivesTheEliteItsTargetAndCountsAttackers) {
    // The bench tree with the torch and the elite registered as glints.
    NativeValue tree = corridor_tree();
    for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds"}) {
        NativeValue& rows = sample::at(tree, table);
        for (const EnemyKind kind : {EnemyKind::TORCH, EnemyKind::BELLOWS})
            if (!rows.find(enemy_kind_name(kind)))
                rows.append_field(enemy_kind_name(kind), NativeValue(sample::at(rows, "glint")));
    }
    auto prepared = std::make_unique<Prepared>();
    ASSERT_TRUE(read_prepared_tree(tree, *prepared));
    prepared->module = holdout_sample::build(holdout_sample::root("slagworks"));
    prepared->enemy.torch.BLAST_DMG = 7;
    OpeningLayout layout;
    Random launch(11);
    ASSERT_TRUE(prepared->module->fill_layout(2, 500, launch, layout));
    WorldState world = corridor_world(2, layout.state);
    world.solids = layout.bodies;
    world.nextEntityId = layout.next_entity_id;
    std::shared_ptr<EncounterState> live = layout.state->clone();
    auto& yard = static_cast<YardState&>(*live);
    yard.phase = 0;
    world.encounter = live;
    size_t burnt = 0;
    while (burnt < yard.objs.size() && !(((yard.hot >> burnt) & 1) && yard.objs[burnt].hp > 0)) ++burnt;
    ASSERT_LT(burnt, yard.objs.size());
    const ObjectiveRecord first = yard.objs[burnt];
    const int64_t t = 1;

    EnemyRecord torch = enemy_test::enemy_at(EnemyKind::TORCH, 900, Vec{first.x, first.y});
    torch.state.get_if<TorchState>()->blastId = first.id;
    torch.state.get_if<TorchState>()->blastTick = t;
    torch.gone = t;
    torch.hp = 0;
    EnemyRecord elite = enemy_test::enemy_at(EnemyKind::BELLOWS, 901, Vec{0, 0});
    elite.phase = 80;
    world.enemies = {torch, elite};

    Random random(5);
    TickInput input;
    input.tick = t;
    input.inputs.assign(2, ShipInput{});
    advance(world, *prepared, input, random, nullptr);

    const auto& s = dynamic_cast<const YardState&>(*world.encounter);
    const int64_t burn = prepared->enemy.torch.BLAST_DMG;
    EXPECT_EQ(s.objs[burnt].hp + s.objs[burnt].shield, first.hp + first.shield - burn);
    EXPECT_EQ(s.objs[burnt].hitTick, t);
    ASSERT_EQ(s.objs[burnt].contacts.size(), 1u);
    EXPECT_EQ(s.objs[burnt].contacts[0].attackerId, 900);
    EXPECT_TRUE(s.objs[burnt].contacts[0].shielded);
    EXPECT_NE(s.threat.struck & (int64_t{1} << burnt), 0);

    // The elite took a live objective and the yard counts it as besieged
    // only once it holds it; the threat summary counts it for that one.
    const EnemyRecord* taken = nullptr;
    for (const EnemyRecord& e : world.enemies)
        if (e.id == 901) taken = &e;
    ASSERT_NE(taken, nullptr);
    const int64_t target = holdout::siege_elite_target(*taken);
    size_t at = s.objs.size();
    for (size_t i = 0; i < s.objs.size(); ++i)
        if (s.objs[i].id == target) at = i;
    ASSERT_LT(at, s.objs.size());
    EXPECT_EQ(s.besieged, int64_t{1} << at);
    ASSERT_EQ(s.threat.attackers.size(), s.objs.size());
    for (size_t i = 0; i < s.objs.size(); ++i) EXPECT_EQ(s.threat.attackers[i], i == at ? 1 : 0) << i;
}

} // namespace
} // namespace hv::tick
