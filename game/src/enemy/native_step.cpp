#include "enemy/native_step.h"

#include "content/enemy_tuning.h"
#include "enemy/burr.h"
#include "enemy/chimera.h"
#include "enemy/executioner.h"
#include "enemy/grapnel.h"
#include "enemy/impactor.h"
#include "enemy/lien_coupler.h"
#include "enemy/lien_engine.h"
#include "enemy/obsidian_fang.h"
#include "enemy/sapper.h"
#include "enemy/step.h"
#include "geometry/placed_shape.h"
#include "records/enemy_kinds.h"

namespace hv::enemy {

namespace {

// The step of each of the ten kinds; null for every other kind.
KindStep native_kind_step(EnemyKind kind) {
    switch (kind) {
    case EnemyKind::BURR: return burr;
    case EnemyKind::CHIMERA: return chimera;
    case EnemyKind::CHIMERA_SHARD: return chimera_shard;
    case EnemyKind::EXECUTIONER: return executioner;
    case EnemyKind::GRAPNEL: return grapnel;
    case EnemyKind::IMPACTOR: return impactor;
    case EnemyKind::LIEN_COUPLER: return coupler;
    case EnemyKind::LIEN_ENGINE: return lien;
    case EnemyKind::OBSIDIAN_FANG: return obsidian_fang;
    case EnemyKind::SAPPER: return sapper;
    default: return nullptr;
    }
}

} // namespace

bool try_native_step(EnemyRecord& enemy, EnemyContext& context) {
    const KindStep step = native_kind_step(enemy.kind);
    if (!step) return false;
    // The lien kinds read their siege block before anything else.
    if (enemy.kind == EnemyKind::LIEN_ENGINE || enemy.kind == EnemyKind::LIEN_COUPLER) {
        (void)context.tuning->lien_block();
    }
    check_enemy_state(enemy);
    step(enemy, context);
    return true;
}

EnemyShot make_enemy_shot(Vec pos, Vec vel, int64_t damage, int64_t life, const std::string& name,
                          const EnemyRecord& shooter) {
    EnemyShot shot;
    shot.pos = pos;
    shot.vel = vel;
    shot.damage = damage;
    shot.life = life;
    shot.name = name;
    shot.source = "enemy:" + enemy_kind_name(shooter.kind);
    if (shooter.common.supportOwner) shot.owner = shooter.common.supportOwner;
    return shot;
}

bool fire_cadence(int64_t& fire_debt, int64_t& fire_tick, int64_t tick, int64_t fire_ticks, bool aim_ok) {
    const int64_t acc =
        fire_tick < 0 ? fire_ticks : wrap_add(wrap_mul(wrap_sub(tick, fire_tick), kFixedOne), fire_debt);
    if (acc < fire_ticks || !aim_ok) return false;
    fire_tick = tick;
    const int64_t surplus = wrap_sub(acc, fire_ticks);
    fire_debt = surplus < kFixedOne ? surplus : 0;
    return true;
}

Vec rotate_by(Vec v, Vec rotor) { return rotate_by_facing(v, rotor); }

const ShipRecord* live_ship(const EnemyContext::ShipList& ships, int64_t id) {
    if (id == -1) return nullptr;
    for (const auto& ship : ships) {
        if (ship && ship->id == id) return ship->downed ? nullptr : ship.get();
    }
    return nullptr;
}

int64_t director_step(const EnemyContext& context, EnemyKind kind) {
    return step_at_level(context.tuning->step_rows, kind, context.seats);
}

int64_t director_hp_milli(const EnemyContext& context, EnemyKind kind) {
    return hp_milli_at_level(context.tuning->hp_milli_rows, kind, context.seats);
}

SpawnRequest& add_child_request(EnemyContext& context, const EnemyRecord& parent, EnemyKind kind, Vec pos) {
    SpawnRequest& request = context.spawns.emplace_back();
    request.kind = kind;
    request.pos = pos;
    request.parent = parent.id;
    request.seats = context.seats;
    request.exact = true;
    return request;
}

} // namespace hv::enemy
