#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/enemy_kinds.h"

namespace hv {

struct EnemyRecord;

// Keys with a getter get_state_<key> and a setter set_state_<key>, valid on
// every enemy: the getter answers empty and the setter false when the kind has
// no such field. Both first check that the record's state holder holds a record
// of the record's kind (a mismatch is fatal).
#define HV_ENEMY_STATE_ACCESSORS(A)                                                                      \
    A(arm) A(armPort) A(armStarboard) A(attackTick) A(breakTick) A(challenge) A(color) A(deadline)      \
    A(finaleCycle) A(impactTick) A(index) A(mark) A(markX) A(markY) A(marked) A(nextHook) A(originX)      \
    A(originY) A(portBearing) A(refundTick) A(shield) A(siegeTicket) A(socket) A(starboardBearing) A(vent) \
    A(visit) A(wing)

#define HV_DECLARE_STATE_ACCESSOR(key)                                  \
    std::optional<int64_t> get_state_##key(const EnemyRecord& record); \
    bool set_state_##key(EnemyRecord& record, int64_t value);
HV_ENEMY_STATE_ACCESSORS(HV_DECLARE_STATE_ACCESSOR)
#undef HV_DECLARE_STATE_ACCESSOR

std::optional<std::vector<int64_t>> get_state_marks(const EnemyRecord& record);
[[nodiscard]] bool set_state_marks(EnemyRecord& record, const std::vector<int64_t>& value);
std::optional<std::string> get_state_art(const EnemyRecord& record);
[[nodiscard]] bool set_state_art(EnemyRecord& record, std::string_view value);

// Fatal: "enemy state: <first> is not <second>"; 255 is named "unset", 44..254 the empty text.
[[noreturn]] void enemy_state_kind_error(EnemyKind first, EnemyKind second);
// Fatal: "enemy state: <kind> is not <group>", the kind named by enemy_kind_name.
[[noreturn]] void enemy_state_group_error(EnemyKind kind, std::string_view group);

// The record check: fatal unless the holder is set and holds the record's kind.
void check_enemy_state(const EnemyRecord& record);

} // namespace hv
