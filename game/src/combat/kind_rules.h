#pragma once

#include <cstdint>
#include <optional>

#include "content/combat_rules.h"
#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/enemy_state_access.h"

namespace hv::combat {

// Phase codes of the enemy record read by the combat rules.
inline constexpr int64_t kPhaseSiegeExposed = 83;
inline constexpr int64_t kPhaseSentryOpen = 89;

// The enemy's kind state as T; any other kind ends the process through the
// enemy record's kind refusal.
template <typename T>
const T& state_as(const EnemyRecord& enemy) {
    const T* state = enemy.state.get_if<T>();
    if (!state) enemy_state_kind_error(enemy.state.kind(), T::kKind);
    return *state;
}
template <typename T>
T& state_as(EnemyRecord& enemy) {
    T* state = enemy.state.get_if<T>();
    if (!state) enemy_state_kind_error(enemy.state.kind(), T::kKind);
    return *state;
}

// Questions the combat frame asks about one enemy, answered from the prepared
// rules (the kind rule is the EnemyBody of its slot) and the enemy record.
[[nodiscard]] bool has_rule(const CombatRules& rules, EnemyKind kind);
// Fails with "no prepared combat rule for <kind>" when the slot is empty.
const EnemyBody& rule_of(const CombatRules& rules, const EnemyRecord& enemy);
// maxHp, scaled per mille by hpScale when set.
int64_t max_hp_of(const CombatRules& rules, const EnemyRecord& enemy);
// The id damage counts for: the parent's when the rule says so and one is set.
int64_t credit_id_of(const CombatRules& rules, const EnemyRecord& enemy);
[[nodiscard]] bool gunfire_immune(const CombatRules& rules, const EnemyRecord& enemy);
[[nodiscard]] bool blocks_projectiles(const EnemyBody& rule, const EnemyRecord& enemy);
// A siege elite in its exposed window; other kinds in phase 83 are refused.
[[nodiscard]] bool siege_exposed(const EnemyRecord& enemy);
[[nodiscard]] bool facet_broke_now(const EnemyRecord& enemy, int64_t tick);
// Bit 0: offset behind the facing; bit 1: offset left of or on the facing line.
int64_t side_code(Vec offset, Vec facing);
Vec hinge_origin(const EnemyRecord& enemy);
[[nodiscard]] bool hinge_accepts_point(const EnemyRecord& enemy, int64_t colour, Vec point);
// Where homing bolts aim at this enemy, or nothing when it is no target now.
std::optional<Vec> homing_aim_point(const CombatRules& rules, const EnemyRecord& enemy, int64_t tick);

} // namespace hv::combat
