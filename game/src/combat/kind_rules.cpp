#include "combat/kind_rules.h"

#include "base/combat_fail.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::combat {

bool has_rule(const CombatRules& rules, EnemyKind kind) {
    const auto slot = static_cast<std::size_t>(kind);
    return slot < rules.bodies.size() && rules.bodies[slot].has_value();
}

const EnemyBody& rule_of(const CombatRules& rules, const EnemyRecord& enemy) {
    if (!has_rule(rules, enemy.kind)) combat_fail("no prepared combat rule for " + enemy_kind_name(enemy.kind));
    return *rules.bodies[static_cast<std::size_t>(enemy.kind)];
}

int64_t max_hp_of(const CombatRules& rules, const EnemyRecord& enemy) {
    const int64_t max_hp = rule_of(rules, enemy).max_hp;
    if (!enemy.hpScale) return max_hp;
    return round_div(wrap_mul(max_hp, *enemy.hpScale), 1000);
}

int64_t credit_id_of(const CombatRules& rules, const EnemyRecord& enemy) {
    if (rule_of(rules, enemy).damage_parent && enemy.parent) return *enemy.parent;
    return enemy.id;
}

bool gunfire_immune(const CombatRules& rules, const EnemyRecord& enemy) {
    if (enemy.kind == EnemyKind::UMBRA_REGENT) {
        return enemy.emergeFor.has_value() || enemy.phase != kPhaseSiegeExposed ||
               !state_as<UmbraRegentState>(enemy).window;
    }
    if (enemy.frail) return false;
    return rule_of(rules, enemy).invulnerable;
}

bool blocks_projectiles(const EnemyBody& rule, const EnemyRecord& enemy) {
    return rule.blocks_projectiles || (enemy.kind == EnemyKind::SENTRY && enemy.phase != kPhaseSentryOpen);
}

bool siege_exposed(const EnemyRecord& enemy) {
    if (enemy.phase != kPhaseSiegeExposed) return false;
    int64_t denial = 0;
    switch (enemy.kind) {
    case EnemyKind::BELLOWS: denial = state_as<BellowsState>(enemy).denialTick; break;
    case EnemyKind::KILNBORN: denial = state_as<KilnbornState>(enemy).denialTick; break;
    case EnemyKind::KILNMAW: denial = state_as<KilnmawState>(enemy).denialTick; break;
    case EnemyKind::LIEN_ENGINE: denial = state_as<LienEngineState>(enemy).denialTick; break;
    case EnemyKind::SUTURE: denial = state_as<SutureState>(enemy).denialTick; break;
    case EnemyKind::UMBRA_REGENT: denial = state_as<UmbraRegentState>(enemy).denialTick; break;
    default: enemy_state_group_error(enemy.kind, "a siege elite");
    }
    return denial == enemy.phaseTick;
}

bool facet_broke_now(const EnemyRecord& enemy, int64_t tick) {
    if (enemy.kind != EnemyKind::FACET) return false;
    return state_as<FacetState>(enemy).breakTick == tick;
}

int64_t side_code(Vec offset, Vec facing) {
    int64_t code = 0;
    if (fixed_dot_terms(facing, offset) < 0) code |= 1;
    if (fixed_cross_terms(facing, offset) >= 0) code |= 2;
    return code;
}

Vec hinge_origin(const EnemyRecord& enemy) {
    const auto& state = state_as<RegentHingeState>(enemy);
    return {state.originX, state.originY};
}

bool hinge_accepts_point(const EnemyRecord& enemy, int64_t colour, Vec point) {
    if (enemy.kind != EnemyKind::REGENT_HINGE) return true;
    const auto& state = state_as<RegentHingeState>(enemy);
    if (colour == 0 || colour != state.color) return false;
    return side_code(vec_sub(point, hinge_origin(enemy)), enemy.facing) == state.wing;
}

std::optional<Vec> homing_aim_point(const CombatRules& rules, const EnemyRecord& enemy, int64_t tick) {
    if (enemy.kind == EnemyKind::LIEN_COUPLER) {
        const auto& state = state_as<LienCouplerState>(enemy);
        if (tick < state.exposedUntil && tick <= state.deadline) return enemy.pos;
        return std::nullopt;
    }
    if (enemy.kind == EnemyKind::LIEN_ENGINE) {
        if (!rules.lien) combat_fail("lien-engine without prepared Lien units");
        if (!siege_exposed(enemy)) return std::nullopt;
        const int64_t forward = rules.lien->throat_forward;
        return vec_add(enemy.pos, {fixed_mul(enemy.facing.x, forward), fixed_mul(enemy.facing.y, forward)});
    }
    return enemy.pos;
}

} // namespace hv::combat
