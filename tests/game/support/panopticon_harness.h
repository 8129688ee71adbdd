#pragma once

// Builds panopticon modules from the fixture and runs single steps through
// the shared step harness.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/opening_layout.h"
#include "game/support/collimator_harness.h"
#include "game/support/panopticon_fixture.h"
#include "modes/panopticon/panopticon_module.h"
#include "modes/panopticon/panopticon_state.h"

namespace hv::panopticon::test {

using collimator::test::ship_at;
using collimator::test::StepHarness;
using testv::kOne;
using testv::units;

inline std::unique_ptr<tick::Module> build(const NativeValue& module_map) {
    std::string error;
    std::unique_ptr<tick::Module> m = make_panopticon_module(panopticon_fixture::root_of(module_map), error);
    EXPECT_NE(m, nullptr) << error;
    return m;
}

inline std::string build_error(const NativeValue& module_map) {
    std::string error;
    EXPECT_EQ(make_panopticon_module(panopticon_fixture::root_of(module_map), error), nullptr);
    return error;
}

// The module's opening state for n seats.
inline PanopticonState opening(const tick::Module& module, int64_t seats) {
    OpeningLayout layout;
    Random random;
    EXPECT_TRUE(module.fill_layout(seats, 10, random, layout));
    return dynamic_cast<const PanopticonState&>(*layout.state);
}

inline const PanopticonState& state_of(const StepOutput& out) {
    return dynamic_cast<const PanopticonState&>(*out.state);
}

// A harness whose world holds the state and the seats at the given points.
inline StepHarness harness_with(const PanopticonState& state, std::vector<Vec> ships, int64_t tick) {
    StepHarness h;
    h.world.encounter = std::make_shared<PanopticonState>(state);
    for (size_t i = 0; i < ships.size(); ++i) h.seats.push_back(ship_at(static_cast<int64_t>(i), ships[i]));
    h.world.crew = h.seats;
    h.tick = tick;
    return h;
}

} // namespace hv::panopticon::test
