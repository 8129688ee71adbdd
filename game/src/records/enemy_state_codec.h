#pragma once

#include "records/enemy_common_state.h"
#include "records/enemy_kinds.h"
#include "records/enemy_state_holder.h"
#include "value/native_value.h"

namespace hv {

struct EnemySupport;
struct RegentPulse;

// The kind state and the common state as one map, keys in canonical order.
// An unset holder is fatal. The holder's own kind decides the fields.
NativeValue capture(const EnemyCommonState& common, const EnemyStateHolder& state);

// Reads a map made by capture for `kind`. On success replaces both destinations
// and returns true; otherwise returns false and leaves them untouched.
[[nodiscard]] bool restore(EnemyKind kind, const NativeValue& value, EnemyCommonState& common, EnemyStateHolder& state);

// The nested support roster and regent pulse maps; readers replace `out` only on success.
[[nodiscard]] bool read_support(const NativeValue& value, EnemySupport& out);
NativeValue write_support(const EnemySupport& support);
[[nodiscard]] bool read_pulse(const NativeValue& value, RegentPulse& out);
NativeValue write_pulse(const RegentPulse& pulse);

} // namespace hv
