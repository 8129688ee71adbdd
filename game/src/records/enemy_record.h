#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "math/vec.h"
#include "records/enemy_common_state.h"
#include "records/enemy_kinds.h"
#include "records/enemy_state_holder.h"
#include "records/shape.h"
#include "value/native_value.h"

namespace hv {

enum : int64_t {
    ENEMY_DESPAWN_KILLED = 0,
    ENEMY_DESPAWN_WITHDRAWN = 1,
    ENEMY_DESPAWN_CULLED = 2,
    ENEMY_DESPAWN_RETIRED = 3,
    ENEMY_DESPAWN_ATTACK_OBJECT = 4,
};

// One enemy. Members are named after their keys in the map form; `common`
// and `state` travel together under "k".
struct EnemyRecord {
    EnemyKind kind = EnemyKind::UNSET;
    int64_t id = 0;
    int64_t hp = 0;
    int64_t wp = 0;
    int64_t phase = 0;
    int64_t phaseTick = 0;
    int64_t target = 0;
    int64_t volleyFired = 0;
    int64_t despawnCause = 0;
    int64_t hitTick = 0;
    int64_t frozenFor = 0;
    int64_t taunter = 0;
    int64_t tauntFor = 0;
    Vec pos;
    Vec vel;
    Vec facing;
    Vec home;
    EnemyCommonState common;
    EnemyStateHolder state;
    std::optional<int64_t> guard;
    std::optional<int64_t> guardMax;
    std::optional<int64_t> guardR;
    std::optional<int64_t> guardBreakTick;
    std::optional<int64_t> emergeFor;
    std::optional<int64_t> contactFor;
    std::optional<int64_t> hpScale;
    std::optional<int64_t> killer;
    std::optional<int64_t> seats;
    std::optional<int64_t> spawner;
    std::optional<int64_t> parent;
    std::optional<int64_t> warpTick;
    std::optional<int64_t> warpWell;
    std::optional<int64_t> pinnedFor;
    std::optional<int64_t> navAt;
    std::optional<int64_t> tidalFor;
    std::optional<int64_t> r;
    std::optional<int64_t> gone;
    std::optional<Vec> pinnedPos;
    std::optional<std::vector<Vec>> navPath;
    bool frail = false;
    int64_t seatRule = 0;
    std::optional<std::vector<std::pair<std::string, int64_t>>> contributions;
    ShapeList shapes;

    // Copies share the shapes list; a move leaves the source's reference empty
    // and its state holder set to the moved-from record.
};

// One taunt source for age_enemy: positions and radius in 16.16.
struct TauntSource {
    int64_t id = 0;
    int64_t x = 0;
    int64_t y = 0;
    int64_t radius = 0;
    int64_t duration = 0;
};

// Strict reader: on success replaces `out` and returns true; otherwise false,
// `out` untouched.
[[nodiscard]] bool read_enemy_record(const NativeValue& value, EnemyRecord& out);
// The map form with keys in canonical order; an unset state holder is fatal.
NativeValue enemy_to_native(const EnemyRecord& record);

// A copy for the next tick: `r` absent, no shapes.
EnemyRecord carry_enemy(const EnemyRecord& record);
// The record one tick later, as far as the record itself decides it.
EnemyRecord age_enemy(const EnemyRecord& record, const std::vector<TauntSource>& taunts);
// value scaled by hpScale thousandths, rounded to nearest (halves up); unchanged without hpScale.
int64_t scaled_by_hp(const EnemyRecord& record, int64_t value);

} // namespace hv
