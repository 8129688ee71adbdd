#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/read_result.h"
#include "math/vec.h"
#include "module_api/module.h"
#include "modes/panopticon/panopticon_state.h"
#include "value/native_value.h"

namespace hv::panopticon {

// What the panopticon view draws the room from.
struct PanopticonFacts {
    Vec eye;
    Vec displayAt;
    Vec mintAt;
    Vec wallDir;
    std::vector<Vec> nodes;
    std::vector<int64_t> tearOrder;
    std::vector<int64_t> ringR;
    std::vector<int64_t> wallAlong;
    std::vector<int64_t> wallHalf;
    int64_t DISPLAY_R = 0;
    int64_t SEAM_R = 0;
    int64_t SEAM_PERIOD_TICKS = 0;
    int64_t SEAM_SHOW_TICKS = 0;
    int64_t innerClearR = 0;  // ringR[0] - SEG_HALF_W
    int64_t MIRRORS = 0;
    int64_t MIRROR_ORBIT = 0;
    int64_t MIRROR_R = 0;
    int64_t PUPIL_R = 0;
    int64_t IRIS_R = 0;
    int64_t EMITTERS = 0;
    int64_t EMIT_R = 0;
    int64_t EMIT_ORBIT = 0;
    int64_t SEG_COUNT = 0;
    int64_t SEG_HALF_W = 0;
    int64_t SHARD_R = 0;
    int64_t WALL_HALF_W = 0;
    int64_t ARENA_R = 0;
    int64_t LASER_CHARGE_TICKS = 0;
    int64_t pickupRadius = 0;
    int64_t SHOCK_HALF_W = 0;
    int64_t NODE_R = 0;
    int64_t SPOKE_HALF = 0;
    int64_t SPOKE_HALF_W = 0;
    int64_t WALL_FILL_TICKS = 0;
    int64_t SHOCK_FILL_TICKS = 0;
    int64_t MINT_TICKS = 0;
    int64_t ENTRANCE_TICKS = 0;
    int64_t FLOOD_BAND = 0;
    std::vector<int64_t> ringValues;  // the rings' "r"
    std::vector<int64_t> ringSteps;
};

// The module for the prepared root; null with the reason in error.
[[nodiscard]] std::unique_ptr<tick::Module> make_panopticon_module(const NativeValue& root, std::string& error);

// Empty unless the module is a panopticon module.
std::optional<PanopticonFacts> panopticon_facts(const tick::Module& module);

// The angle of the i-th of n evenly spaced items of a ring turned to base.
[[nodiscard]] int64_t ring_slot_angle(int64_t base, int64_t i, int64_t n);

// Whether a stored state can run on this module's content: list lengths
// that match the rings and relays, and indices inside their lists. A module
// that is not a panopticon module refuses every state.
ReadResult panopticon_state_fits(const tick::Module& module, const PanopticonState& state);

// A stored state for this module: read_panopticon_state, then the fit.
ReadResult read_panopticon_state_for(const tick::Module& module, const NativeValue& value,
                                     std::shared_ptr<PanopticonState>& out);

} // namespace hv::panopticon
