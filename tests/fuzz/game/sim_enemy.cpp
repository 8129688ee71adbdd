// Enemy record codec; a record of a natively stepped kind is then stepped in
// a small world, where no state it carries may stop the step.
#include <optional>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "geometry/solid_bodies.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_record.h"
#include "records/ship_record.h"

#include "fuzz/game/sim_fuzz.h"

namespace {

using hv::fuzz::kOne;

const hv::enemy::EnemyTuning& native_tuning() {
    static const hv::enemy::EnemyTuning tuning = [] {
        hv::enemy::EnemyTuning t;
        for (int k = 0; k < hv::kEnemyKindCount; ++k) {
            hv::enemy::EnemyQuery q;
            q.radius = kOne;
            t.queries[static_cast<std::size_t>(k)] = q;
        }
        t.damp_per_tick = kOne;
        t.grid_min_shift = 20;
        t.max_telegraphs = 64;
        const hv::Vec turn{60547, 25080};
        t.burr.BROOD_SEATS = 2;
        t.burr.SPIT_COUNT = 3;
        t.burr.TURN_ROTOR = turn;
        t.chimera.SHARDS = 2;
        t.chimera.FIRE_TICKS = kOne;
        t.chimera.REACH = 100 * kOne;
        t.shard.FIRE_TICKS = kOne;
        t.shard.REACH = 100 * kOne;
        t.fang.REACH = 100 * kOne;
        t.fang.FIRE_TICKS = kOne;
        t.fang.PELLET_ROTORS = {{kOne, 0}, turn};
        t.grapnel.ACQUIRE_RANGE = 100 * kOne;
        t.grapnel.CAST_STEP = kOne;
        t.grapnel.LANE_RUN = 50 * kOne;
        t.impactor.ORBIT_R = 20 * kOne;
        t.impactor.ORBIT_STEP = 1024;
        t.sapper.TARGET_RADIUS = 100 * kOne;
        t.sapper.BERTH_DIRS = {{kOne, 0}, {-kOne, 0}};
        hv::enemy::LienTuning lien;
        lien.ARM_PIVOTS = {{kOne, kOne}};
        lien.HOOK_TIPS = {{2 * kOne, kOne}};
        lien.TRANSIT_TICKS = 5;
        lien.WINDUP_TICKS = 30;
        t.lien = lien;
        t.coupler = hv::enemy::CouplerTuning{10};
        return t;
    }();
    return tuning;
}

void step_native(const hv::EnemyRecord& record) {
    if (record.state.kind() != record.kind) return;
    hv::EnemyRecord sibling = record;
    sibling.id = hv::wrap_add(record.id, 1);
    const std::vector<hv::EnemyRecord> enemies{record, sibling};
    hv::ShipRecord ship;
    ship.id = 9;
    ship.pos = {10 * kOne, 0};
    ship.hp = 100;
    ship.hullId = "lance";
    const std::vector<std::optional<hv::ShipRecord>> seats{ship};
    hv::SolidBody body;
    body.id = 9;
    body.pos = {0, 20 * kOne};
    body.radius = 5 * kOne;
    const std::vector<hv::SolidBody> solids{body};
    static const hv::NoneBounds bounds;
    hv::Random random{3};
    hv::enemy::EnemyContext context;
    if (!context.begin_tick(native_tuning(), enemies, seats, {}, solids, {}, {}, &bounds, 40, random, 100, 0, 1,
                            false)) {
        return;
    }
    std::vector<hv::EnemyRecord> stepped = enemies;
    for (hv::EnemyRecord& e : stepped) {
        context.prepare_for(e);
        (void)hv::enemy::try_native_step(e, context);
    }
    for (hv::enemy::DeferredEffect& effect : context.deferred) {
        for (hv::EnemyRecord& e : stepped) {
            if (e.id == effect.target) {
                effect.apply(e);
                break;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::EnemyRecord>(
        input, [](const hv::NativeValue& v, hv::EnemyRecord& out) { return hv::read_enemy_record(v, out); },
        [](const hv::EnemyRecord& record) { return hv::enemy_to_native(record); });
    hv::EnemyRecord record;
    if (hv::read_enemy_record(input, record)) step_native(record);
    return 0;
}
