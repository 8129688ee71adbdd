#include "enemy/native_step.h"

#include "enemy/step.h"
#include "math/fixed.h"
#include "records/enemy_kinds.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

[[nodiscard]] bool native_kind(EnemyKind kind) {
    switch (kind) {
    case EnemyKind::BURR:
    case EnemyKind::CHIMERA:
    case EnemyKind::CHIMERA_SHARD:
    case EnemyKind::EXECUTIONER:
    case EnemyKind::GRAPNEL:
    case EnemyKind::IMPACTOR:
    case EnemyKind::LIEN_COUPLER:
    case EnemyKind::LIEN_ENGINE:
    case EnemyKind::OBSIDIAN_FANG:
    case EnemyKind::SAPPER:
        return true;
    default:
        return false;
    }
}

// The kind steps this build carries; the rest reach the dispatch refusal.
KindStep native_kind_step(EnemyKind /*kind*/) { return nullptr; }

} // namespace

bool try_native_step(EnemyRecord& enemy, EnemyContext& context) {
    if (!native_kind(enemy.kind)) return false;
    check_enemy_state(enemy);
    const KindStep step = native_kind_step(enemy.kind);
    if (!step) return false;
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

} // namespace hv::enemy
