#include "enemy/body_motion.h"

#include <string>

#include "enemy/context.h"
#include "enemy/enemy_tuning.h"
#include "math/fixed.h"
#include "presentation/fatal.h"

namespace hv::enemy {

namespace {

bool striking(const EnemyRecord& e) { return e.phase == 81 || e.phase == 82; }

bool committed(const EnemyRecord& e) {
    if (e.gone) return false;
    switch (e.kind) {
        case EnemyKind::BELLOWS:
        case EnemyKind::UMBRA_REGENT: return e.phase != 80;
        case EnemyKind::CINDER_BRUTE: return e.target != -1;
        case EnemyKind::KILNBORN: return striking(e) || e.phase == 84;
        case EnemyKind::KILNMAW:
        case EnemyKind::SUTURE: return striking(e);
        case EnemyKind::LIEN_ENGINE: return true;
        case EnemyKind::REPAIR_DRONE: return e.phase == 4;
        default: return false;
    }
}

} // namespace

BodyProfile body_profile(const EnemyTuning& tuning, const EnemyRecord& enemy) {
    const auto slot = static_cast<std::size_t>(enemy.kind);
    if (slot >= tuning.queries.size() || !tuning.queries[slot]) {
        const std::string message =
            "enemy body profile: kind " + enemy_kind_name(enemy.kind) + " is not in the registry";
        fatal(message.c_str());
    }
    const EnemyQuery& query = *tuning.queries[slot];
    BodyProfile profile;
    profile.radius = query.radius;
    profile.no_pin = committed(enemy);
    profile.falls = query.falls;
    profile.shoveable = query.shoveable;
    return profile;
}

void move_body(EnemyRecord& enemy, EnemyContext& context) {
    // Checks the registry entry even though the steps below use no profile value yet.
    (void)body_profile(*context.tuning, enemy);
    const int64_t damp = context.tuning->damp_per_tick;
    enemy.vel = {fixed_mul(enemy.vel.x, damp), fixed_mul(enemy.vel.y, damp)};
    enemy.pos = vec_add(enemy.pos, enemy.vel);
    // Without solid pieces nothing pins a body.
    enemy.pinnedFor.reset();
    enemy.pinnedPos.reset();
}

} // namespace hv::enemy
