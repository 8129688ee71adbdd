#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "holdout/yard_state.h"
#include "records/gaze_row.h"

namespace hv::beacon_rows {

// The Last Beacon's yard: its rotating panels and its gaze.
struct BeaconState final : YardState {
    std::vector<int64_t> panelAngles;
    std::vector<int64_t> panelIds;
    std::vector<Gaze> gazes;
    int64_t gazeRound = 0;
    GazeSweep gazeSweep;

    BeaconState() = default;
    BeaconState(const BeaconState&) = default;
    BeaconState& operator=(const BeaconState&) = default;
    ~BeaconState() override;

    std::shared_ptr<EncounterState> clone() const override;
    NativeValue write() const override;
};

// Null unless the value is a Last Beacon state ("id" exactly "last-beacon").
[[nodiscard]] std::shared_ptr<BeaconState> read_beacon_state(const NativeValue& value);

} // namespace hv::beacon_rows
