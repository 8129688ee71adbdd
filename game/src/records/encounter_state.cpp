#include "records/encounter_state.h"

namespace hv {

EncounterState::~EncounterState() = default;

} // namespace hv
