#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/encounter_state.h"

namespace hv::collimator {

// How far the pilots have come through the gates. id is always "collimator";
// phase 0 runs, 1 is finished. The lists hold one entry per pocket.
struct CollimatorState final : EncounterState {
    int64_t phaseTick = 0;   // tick at which phase became 1
    int64_t passed = 0;      // gates passed: also the current gate and pocket
    int64_t runTicks = 0;    // ticks stepped while phase was 0
    int64_t parMargin = 0;   // parTicks - runTicks at the finish
    int64_t exitDwell = 0;   // consecutive ticks with a live ship in the exit circle
    int64_t clearDwell = 0;  // consecutive enemy-free ticks after the wave was seen
    std::vector<bool> awakePockets;
    std::vector<bool> waveSeen;
    std::vector<int64_t> openedAt;  // -1 while the gate is closed

    CollimatorState() { id = "collimator"; }
    CollimatorState(const CollimatorState&) = default;
    CollimatorState& operator=(const CollimatorState&) = default;
    ~CollimatorState() override;

    std::shared_ptr<EncounterState> clone() const override;
    NativeValue write() const override;

    bool operator==(const CollimatorState& other) const;
};

// Null when the value is refused: not a map, "id" other than "collimator", a
// foreign or repeated key, or a member of the wrong kind.
[[nodiscard]] std::shared_ptr<CollimatorState> read_collimator_state(const NativeValue& value);

} // namespace hv::collimator
