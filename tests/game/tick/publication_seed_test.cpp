#include <gtest/gtest.h>

#include <memory>

#include "content/prepared.h"
#include "game/support/test_module.h"
#include "tick/publication_seed.h"

namespace hv {
namespace {

// The values only a module of one class gives.
void expect_no_module_values(const PublicationSeed& seed) {
    EXPECT_TRUE(seed.holdout_texts.empty());
    EXPECT_TRUE(seed.racing_event_hull.empty());
    EXPECT_FALSE(seed.ashfall_exit);
    EXPECT_EQ(seed.ashfall_exit_r, 0);
    EXPECT_EQ(seed.list_count, 0);
    EXPECT_EQ(seed.furnace_core_r, 0);
    EXPECT_TRUE(seed.drydock_modifiers.empty());
}

TEST(PublicationSeed, WithoutModuleCarriesIdDecayAndKindsOnly) {
    tick::Prepared prepared;
    prepared.module_id = "collimator";
    prepared.flight.decay_interval = 45;
    prepared.enemy.combat_max_hp[3] = 120;
    prepared.enemy.combat_radius[3] = 9 * 65536;
    prepared.enemy.combat_max_hp[95] = 7;
    prepared.enemy.combat_radius[95] = 1;
    prepared.enemy.combat_max_hp[10] = 50;  // no radius: no entry
    prepared.enemy.combat_radius[11] = 4;   // no hit points: no entry

    const PublicationSeed seed = build_publication_seed(prepared);
    EXPECT_EQ(seed.module_id, "collimator");
    EXPECT_EQ(seed.zones_decay_interval, 45);
    for (std::size_t k = 0; k < seed.kinds.size(); ++k) {
        if (k == 3) {
            ASSERT_TRUE(seed.kinds[k]);
            EXPECT_EQ(*seed.kinds[k], (PublicationSeed::KindEntry{120, 9 * 65536}));
        } else if (k == 95) {
            ASSERT_TRUE(seed.kinds[k]);
            EXPECT_EQ(*seed.kinds[k], (PublicationSeed::KindEntry{7, 1}));
        } else {
            EXPECT_FALSE(seed.kinds[k]) << k;
        }
    }
    expect_no_module_values(seed);
    EXPECT_TRUE(seed.furnace_ports.empty());
    EXPECT_TRUE(seed.drydock_race_hull.empty());
}

TEST(PublicationSeed, ModuleOfAnotherClassLeavesEveryModuleValueEmpty) {
    // A holdout id on a module that is not a holdout module, and the other
    // providers asked about a module that is none of theirs.
    for (const char* id : {"impound", "last-beacon", "slagworks", "tutorial"}) {
        tick::Prepared prepared;
        prepared.module_id = id;
        prepared.module = std::make_shared<tick::testing::BareModule>(id);
        const PublicationSeed seed = build_publication_seed(prepared);
        EXPECT_EQ(seed.module_id, id);
        expect_no_module_values(seed);
        const tick::Module& module = *prepared.module;
        EXPECT_EQ(tick::holdout_publication_texts(module), nullptr);
        EXPECT_EQ(drydock::drydock_facts(module), nullptr);
        EXPECT_FALSE(mooring::mooring_publication(module));
        EXPECT_FALSE(slipway::slipway_publication(module));
        EXPECT_FALSE(furnace::furnace_publication(module));
        EXPECT_FALSE(ashfall::ashfall_publication_record(module));
    }
}

} // namespace
} // namespace hv
