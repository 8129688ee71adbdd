#pragma once

#include <memory>

#include "records/encounter_state.h"
#include "value/native_value.h"

namespace hv {

// A stored encounter state back as a live one, chosen by its "id" text.
// Null when the id is missing, not text or names no restorable state, or
// when that state's reader refuses the value. Reports nothing: the caller
// words the failure.
[[nodiscard]] std::shared_ptr<EncounterState> read_encounter_state(const NativeValue& value);

} // namespace hv
