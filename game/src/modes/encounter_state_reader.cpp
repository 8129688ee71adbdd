#include "modes/encounter_state_reader.h"

#include <string_view>

#include "holdout/beacon_state.h"
#include "holdout/slagworks_state.h"
#include "modes/collimator/collimator_state.h"
#include "modes/panopticon/panopticon_state.h"

namespace hv {

namespace {

using StateReader = std::shared_ptr<EncounterState> (*)(const NativeValue&);

[[nodiscard]] std::shared_ptr<EncounterState> read_slagworks(const NativeValue& value) {
    return SlagworksState::read(value);
}
[[nodiscard]] std::shared_ptr<EncounterState> read_impound(const NativeValue& value) {
    return ImpoundState::read(value);
}
[[nodiscard]] std::shared_ptr<EncounterState> read_beacon(const NativeValue& value) {
    return beacon_rows::read_beacon_state(value);
}
[[nodiscard]] std::shared_ptr<EncounterState> read_collimator(const NativeValue& value) {
    return collimator::read_collimator_state(value);
}
[[nodiscard]] std::shared_ptr<EncounterState> read_panopticon(const NativeValue& value) {
    return panopticon::read_panopticon_state(value);
}

struct StateRow {
    std::string_view id;
    StateReader read;  // null: the state's class is not in this build yet
};

// The one list of encounter ids whose state can be restored. Ids are matched
// whole, byte for byte; each id names one class, so the order never changes
// the answer.
constexpr StateRow kStateRows[] = {
    {"impound", read_impound},
    {"slagworks", read_slagworks},
    {"last-beacon", read_beacon},
    {"crossfire-slagworks", nullptr},
    {"crossfire-impound", nullptr},
    {"crossfire-last-beacon", nullptr},
    {"drydock", nullptr},
    {"tutorial", nullptr},
    {"sandbox", nullptr},
    {"ashfall-drift", nullptr},
    {"anglerwreck", nullptr},
    {"throat", nullptr},
    {"helios-wake", nullptr},
    {"approach", nullptr},
    {"collimator", read_collimator},
    {"archive", nullptr},
    {"stacks", nullptr},
    {"kennel", nullptr},
    {"ascent", nullptr},
    {"panopticon", read_panopticon},
    {"wreckfields", nullptr},
    {"recoil", nullptr},
    {"last-fall", nullptr},
    {"slingshot-run", nullptr},
    {"ballast-yards", nullptr},
    {"lagrange-vault", nullptr},
    {"shear", nullptr},
    {"long-haul", nullptr},
    {"tollkeeper", nullptr},
    {"furnace-heart", nullptr},
    {"breaker-run", nullptr},
    {"mooring", nullptr},
    {"slipway", nullptr},
    {"razorwake", nullptr},
    {"afterglow", nullptr},
    {"crosscurrent", nullptr},
    {"switchyard", nullptr},
    {"triskelion", nullptr},
    {"zarudozo", nullptr},
};

} // namespace

std::shared_ptr<EncounterState> read_encounter_state(const NativeValue& value) {
    const NativeValue* id = value.find("id");
    if (!id || !id->is(ValueKind::STRING)) return nullptr;
    for (const StateRow& row : kStateRows) {
        if (row.id != id->str) continue;
        return row.read ? row.read(value) : nullptr;
    }
    return nullptr;
}

} // namespace hv
