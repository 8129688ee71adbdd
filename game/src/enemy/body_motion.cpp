#include "enemy/body_motion.h"

#include <algorithm>
#include <string>

#include "base/fatal.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "math/fixed.h"
#include "pilot/environment/bounds_contact.h"
#include "pilot/environment/gravity.h"

namespace hv::enemy {

namespace {

[[nodiscard]] bool striking(const EnemyRecord& e) { return e.phase == 81 || e.phase == 82; }

[[nodiscard]] bool committed(const EnemyRecord& e) {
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

namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kStuckScale = 15728640;  // 240.0: 1/240 unit per tick is moving

Vec times(Vec direction, int64_t length) { return {fixed_mul(direction.x, length), fixed_mul(direction.y, length)}; }

// Sends a body inside a portal core to the well's exit; true when it warped.
bool warp(EnemyRecord& enemy, const EnemyContext& context) {
    if (enemy.warpTick && wrap_sub(context.tick, *enemy.warpTick) < context.warp_cooldown_ticks) return false;
    for (const PortalWell& well : context.portal_wells) {
        const Vec d = vec_sub(enemy.pos, well.center);
        if (fixed_dot(d, d) > fixed_mul(well.core_r, well.core_r)) continue;
        const int64_t speed = std::max(context.eject_speed_min, vec_length(enemy.vel));
        Vec direction;
        if (well.has_eject_dir) {
            direction = well.eject_dir;
        } else if (enemy.vel.x != 0 || enemy.vel.y != 0) {
            direction = vec_direction(enemy.vel);
        } else {
            direction = vec_direction(vec_sub(well.exit, well.center));
        }
        enemy.pos = well.exit;
        enemy.vel = times(direction, speed);
        enemy.warpTick = context.tick;
        enemy.warpWell = well.well;
        return true;
    }
    return false;
}

// The motion step; push_out(pos, vel, radius) resolves the overlaps with the
// solid pieces, of which there are none when has_pieces is false.
template <typename PushOut>
void move_with(EnemyRecord& enemy, EnemyContext& context, bool has_pieces, PushOut&& push_out,
               const GravityField* gravity) {
    const BodyProfile profile = body_profile(*context.tuning, enemy);
    const bool pulled = profile.falls || (profile.shoveable && enemy.tidalFor && *enemy.tidalFor > 0);
    const bool dies_on_hit = enemy.kind == EnemyKind::PULSAR_EJECTA ||
                             (enemy.kind == EnemyKind::GEODE_SHARD && enemy.phase == 2);
    bool dying = false;
    const Vec start = enemy.pos;
    const int64_t start_speed = vec_length(enemy.vel);

    if (pulled && gravity) enemy.vel = vec_add(enemy.vel, gravity->acceleration(enemy.pos));
    const int64_t damp = context.tuning->damp_per_tick;
    enemy.vel = {fixed_mul(enemy.vel.x, damp), fixed_mul(enemy.vel.y, damp)};
    enemy.pos = vec_add(enemy.pos, enemy.vel);
    if (gravity && profile.falls && !context.portal_wells.empty()) warp(enemy, context);

    if (!has_pieces) {
        enemy.pinnedFor.reset();
        enemy.pinnedPos.reset();
    } else {
        const int64_t moved_speed = vec_length(enemy.vel);
        const bool pushed = push_out(enemy.pos, enemy.vel, profile.radius);
        if (pushed && dies_on_hit) dying = true;
        const Vec reference = enemy.pinnedPos.value_or(start);
        const bool moving = fixed_mul(std::max(start_speed, moved_speed), kStuckScale) >= kOne + 1;
        if (pushed && moving && !profile.no_pin && vec_length(vec_sub(enemy.pos, reference)) <= kOne) {
            enemy.pinnedFor = wrap_add(enemy.pinnedFor.value_or(0), 1);
            enemy.pinnedPos = reference;
        } else {
            enemy.pinnedFor.reset();
            enemy.pinnedPos.reset();
        }
    }

    Vec inside;
    if (context.arena && bounds_clamp(enemy.pos, profile.radius, *context.arena, inside)) {
        enemy.pos = inside;
        enemy.vel = {};
        if (dies_on_hit) dying = true;
        if (enemy.kind == EnemyKind::IMPACTOR && enemy.phase == 44) {
            enemy.phase = 45;
            enemy.phaseTick = context.tick;
            enemy.target = -1;
        }
    }
    if (dying) {
        enemy.hp = 0;
        enemy.gone = context.tick;
    }
}

} // namespace

void move_body(EnemyRecord& enemy, EnemyContext& context, std::span<const CollisionBody> pieces,
               const GravityField* gravity) {
    move_with(
        enemy, context, !pieces.empty(),
        [pieces](Vec& pos, Vec& vel, int64_t r) { return resolve_overlaps(pos, vel, r, pieces); }, gravity);
}

void move_body(EnemyRecord& enemy, EnemyContext& context, BodyGrid& pieces, const GravityField* gravity) {
    move_with(
        enemy, context, !pieces.bodies().empty(),
        [&pieces](Vec& pos, Vec& vel, int64_t r) { return pieces.resolve_overlaps(pos, vel, r); }, gravity);
}

} // namespace hv::enemy
