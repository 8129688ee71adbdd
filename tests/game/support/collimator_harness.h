#pragma once

// Builds collimator modules from the fixture and runs single steps.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/combat_rules.h"
#include "content/enemy_tuning.h"
#include "game/support/collimator_fixture.h"
#include "game/support/step_harness.h"
#include "modes/collimator/collimator_module.h"
#include "modes/collimator/collimator_state.h"
#include "module_api/module.h"
#include "phases/respawn.h"
#include "records/step_output.h"
#include "world/step_records.h"
#include "world/world_state.h"

namespace hv::collimator::test {

using hv::test::StepHarness;
using testv::kOne;
using testv::units;

inline NativeValue root_of(NativeValue module) {
    NativeValue root = NativeValue::map();
    root.append_field("module", std::move(module));
    return root;
}

inline std::unique_ptr<tick::Module> build(const NativeValue& module) {
    std::string error;
    std::unique_ptr<tick::Module> m = make_collimator_module(root_of(module), error);
    EXPECT_NE(m, nullptr) << error;
    return m;
}

inline std::string build_error(const NativeValue& module) {
    std::string error;
    EXPECT_EQ(make_collimator_module(root_of(module), error), nullptr);
    return error;
}

// Field at a dotted path under the module map.
inline NativeValue& at(NativeValue& module, std::string_view path) { return sample::at(module, path); }

inline ShipRecord ship_at(int64_t seat, Vec pos) {
    ShipRecord s = make_ship(100 + seat, seat, 1000, 0, pos, Vec{kOne, 0}, ShipRun(), "bastion");
    return s;
}

inline EnemyRecord enemy(int64_t id, std::optional<int64_t> gone = std::nullopt) {
    EnemyRecord e;
    e.id = id;
    e.gone = gone;
    return e;
}

inline std::shared_ptr<CollimatorState> fresh_state(size_t pockets) {
    auto s = std::make_shared<CollimatorState>();
    s->awakePockets.assign(pockets, false);
    s->waveSeen.assign(pockets, false);
    s->openedAt.assign(pockets, -1);
    return s;
}

inline const CollimatorState& state_of(const StepOutput& out) {
    return dynamic_cast<const CollimatorState&>(*out.state);
}

} // namespace hv::collimator::test
