#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module_api/module.h"
#include "module_api/spawner_step.h"
#include "records/respawn_rule.h"
#include "records/step_output.h"
#include "world/world_state.h"

namespace hv::tick::testing {

// A state whose phase 5 counts as clear for BareModule::is_clear.
struct TestState : EncounterState {
    int64_t marker = 0;

    TestState(std::string mode, int64_t p) {
        id = std::move(mode);
        phase = p;
    }
    std::shared_ptr<EncounterState> clone() const override { return std::make_shared<TestState>(*this); }
    NativeValue write() const override {
        NativeValue m = NativeValue::map();
        m.append_field("id", NativeValue::text(id));
        m.append_field("phase", NativeValue::integer(phase));
        return m;
    }
};

// Gives only the operations that have no default; records what the defaults
// forward to it.
class BareModule : public Module {
public:
    explicit BareModule(std::string n = "bare") : Module(std::move(n)) {}

    struct ScheduleCall {
        std::vector<int64_t> enemy_ids;
        int64_t tick = 0;
        int64_t crowd = 0;
        int64_t columns = 0;
        std::string state_id;
    };
    mutable std::vector<ScheduleCall> schedule_calls;
    mutable std::vector<std::vector<bool>> takeover_args;
    bool takeover_answer = false;
    bool frozen = false;

    bool can_interact(const WorldState&, const ShipRecord&, int64_t) const override { return false; }
    std::string anchor_mode(const EncounterState&, int64_t) const override { return "reel"; }
    std::shared_ptr<const ArenaBounds> bounds(const EncounterState&) const override { return nullptr; }
    std::shared_ptr<const CurrentField> current(const EncounterState&) const override { return nullptr; }
    std::shared_ptr<const GravityField> gravity(const EncounterState&) const override { return nullptr; }
    const std::vector<SolidRecord>& fixed_solids(const EncounterState&) const override { return solids_; }
    const std::vector<DamageWell>& damage_wells() const override { return wells_; }
    bool pre_tick_takeover(WorldState& world, const std::vector<bool>& restart, const std::vector<bool>& occupied,
                           const std::vector<bool>& return_to_hub) const override {
        takeover_args = {restart, occupied, return_to_hub};
        world.clears += 100;
        return takeover_answer;
    }
    RespawnRule respawn_context(const EncounterState& state, int64_t tick, bool, int64_t delay,
                                int64_t grace) const override {
        return default_respawn_rule(state, tick, delay, grace);
    }
    bool uses_attunement() const override { return false; }
    bool zones_frozen() const override { return frozen; }
    StepOutput step_tick(const StepContext&) const override { return {}; }
    SpawnResult schedule(const SpawnerColumns& columns, const EncounterState& state,
                         const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const override {
        ScheduleCall call;
        for (const EnemyRecord& e : enemies) call.enemy_ids.push_back(e.id);
        call.tick = tick;
        call.crowd = crowd;
        call.columns = static_cast<int64_t>(columns.lastTick.size());
        call.state_id = state.id;
        schedule_calls.push_back(call);
        SpawnResult result;
        result.columns = columns;
        return result;
    }
    std::vector<SpawnRow> finish_spawns(const EncounterState&, const std::vector<EnemyRecord>&,
                                        std::vector<SpawnRow> rows) const override {
        return rows;
    }
    bool is_clear(const EncounterState& state) const override { return state.phase == 5; }

private:
    std::vector<SolidRecord> solids_;
    std::vector<DamageWell> wells_;
};

} // namespace hv::tick::testing
