#include "enemy/native_step.h"

#include "core/records/enemy_state_access.h"
#include "enemy/step.h"
#include "math/fixed.h"
#include "modes/enemy_kinds.h"

namespace hv::enemy {

namespace {

// floor(sqrt(v)) for a 128-bit value.
uint64_t root_u128(unsigned __int128 v) {
    uint64_t lo = 0;
    uint64_t hi = uint64_t{1} << 32;
    while (static_cast<unsigned __int128>(hi) * hi <= v) {
        if (hi >> 63) return UINT64_MAX;
        hi <<= 1;
    }
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (static_cast<unsigned __int128>(mid) * mid <= v) lo = mid; else hi = mid;
    }
    return lo;
}

bool native_kind(EnemyKind kind) {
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

Vec arrive_steer(Vec pos, Vec vel, Vec goal, int64_t max_speed, int64_t max_accel, int64_t brake) {
    const Vec d = vec_sub(goal, pos);
    Vec desired{};
    if (d.x != 0 || d.y != 0) {
        // sqrt of the 16.16 product brake * |d|, taken in 128 bits so that far
        // goals and strong brakes cannot wrap.
        const __int128 product = static_cast<__int128>(brake) * vec_length(d);
        int64_t speed = 0;
        if (product > 0) {
            const unsigned __int128 scaled = static_cast<unsigned __int128>(product >> 16) << 16;
            const uint64_t root = root_u128(scaled);
            speed = root >= static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(root);
        }
        if (max_speed < speed) speed = max_speed;
        const Vec u = vec_direction(d);
        desired = {fixed_mul(u.x, speed), fixed_mul(u.y, speed)};
    }
    const Vec a = vec_sub(desired, vel);
    if (vec_length(a) <= max_accel) return a;
    const Vec u = vec_direction(a);
    return {fixed_mul(u.x, max_accel), fixed_mul(u.y, max_accel)};
}

} // namespace hv::enemy
