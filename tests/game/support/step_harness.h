#pragma once

// One module step with every list it reads held in place: for the module
// tests and the module fuzz target (no test framework needed).

#include <cstdint>
#include <optional>
#include <vector>

#include "base/random.h"
#include "content/combat_rules.h"
#include "content/enemy_tuning.h"
#include "module_api/module.h"
#include "phases/respawn.h"
#include "records/step_output.h"
#include "world/step_records.h"
#include "world/world_state.h"

namespace hv::test {

// Everything one step reads; fill the members, then call step().
struct StepHarness {
    WorldState world;
    SeatList seats;  // after the pilot step
    std::vector<EnemyRecord> enemies;
    std::vector<ZoneRecord> zones;
    std::vector<CellRecord> cells;
    std::vector<TelegraphRecord> telegraphs;
    std::vector<BoltRecord> bolts;
    std::optional<RespawnColumns> respawn;
    std::vector<bool> restart;
    std::vector<bool> edges;
    std::vector<EmpRecord> emps;
    std::vector<int64_t> input_list;
    std::vector<SolidRecord> fixed;
    const combat::CombatResult* combat_frame = nullptr;  // bolt trails, when a test gives them
    Random random;
    combat::CombatRules rules;
    enemy::EnemyTuning tuning;
    int64_t tick = 1;

    StepOutput step(const tick::Module& module) {
        const tick::StepContext context{.pilot_records = nullptr,
                                        .combat_frame = combat_frame,
                                        .world = world,
                                        .seats = seats,
                                        .enemies = enemies,
                                        .zones = zones,
                                        .cells = cells,
                                        .telegraphs = telegraphs,
                                        .telegraph_extras = nullptr,
                                        .enemy_bolts = bolts,
                                        .respawn_extras = respawn ? &*respawn : nullptr,
                                        .restart = restart,
                                        .tick = tick,
                                        .next_id = 0,
                                        .input_flag = 0,
                                        .reward_pending = false,
                                        .random = random,
                                        .combat_rules = rules,
                                        .enemy_data = tuning,
                                        .combat_step_input = nullptr,
                                        .input_record = nullptr,
                                        .zone_extras = nullptr,
                                        .interact_edges = edges,
                                        .emps = emps,
                                        .input_list = input_list,
                                        .fixed_solids = fixed};
        return module.step_tick(context);
    }
};

} // namespace hv::test
