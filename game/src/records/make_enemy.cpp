#include "records/make_enemy.h"

#include "records/enemy_state.h"

namespace hv {

int64_t initial_phase(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::BELLOWS:
        case EnemyKind::KILNBORN:
        case EnemyKind::KILNMAW:
        case EnemyKind::LIEN_ENGINE:
        case EnemyKind::SUTURE:
        case EnemyKind::UMBRA_REGENT:
            return 80;
        case EnemyKind::CINDER_BRUTE: return 7;
        case EnemyKind::CULVERIN: return 53;
        case EnemyKind::DREDGER: return 32;
        case EnemyKind::GRAPNEL: return 37;
        case EnemyKind::GRIT: return 67;
        case EnemyKind::IMPACTOR: return 42;
        case EnemyKind::SENTRY: return 85;
        case EnemyKind::TOLLBOOTH: return 47;
        default: return 0;
    }
}

EnemyRecord make_enemy(int64_t id, EnemyKind kind, Vec pos, int64_t hp, int64_t wp, const SpawnOptions& options) {
    EnemyRecord e;
    e.kind = kind;
    e.id = id;
    e.hp = hp;
    e.wp = wp;
    e.pos = pos;
    e.home = pos;
    e.vel = Vec{0, 0};
    e.facing = options.facing.value_or(Vec{65536, 0});
    e.phase = initial_phase(kind);
    e.phaseTick = -1;
    e.target = -1;
    e.hitTick = -1;
    e.taunter = -1;
    e.despawnCause = 0;
    e.frozenFor = 0;
    e.tauntFor = 0;
    e.state = fresh_state(kind, options.reach);
    if (options.hpScale && *options.hpScale != 1000) e.hpScale = options.hpScale;
    if (options.spawner && *options.spawner != -1) e.spawner = options.spawner;
    if (options.parent && *options.parent != -1) e.parent = options.parent;
    if (options.frail.value_or(false)) e.frail = true;
    if (options.seats) {
        e.seats = options.seats;
        e.seatRule = options.seatRule.value_or(0);
    }
    return e;
}

} // namespace hv
