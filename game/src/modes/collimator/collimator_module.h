#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "module_api/module.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "value/native_value.h"

namespace hv::collimator {

// What the collimator view draws: the gates and the exit circle.
struct CollimatorFacts {
    int64_t parTicks = 0;
    int64_t exitR = 0;
    int64_t gateHalfW = 0;
    Vec exit;
    std::vector<Vec> gates;  // the pos of every gate in order
};

// The module for the prepared root; null with the reason in error.
[[nodiscard]] std::unique_ptr<tick::Module> make_collimator_module(const NativeValue& root, std::string& error);

// Empty unless the module is a collimator module.
std::optional<CollimatorFacts> collimator_facts(const tick::Module& module);

// The routines the step shares with prediction. The module must be a
// collimator module (fatal otherwise).
// A ship touching a laser wall takes the laser's damage and is pushed out.
std::optional<ShipRecord> collimator_ship_laser_step(const tick::Module& module, const std::optional<ShipRecord>& ship,
                                                     int64_t tick);
// The solid list with every spinning rib posed at tick + 1.
std::vector<SolidRecord> collimator_advance_solids(const tick::Module& module, const std::vector<SolidRecord>& solids,
                                                   int64_t tick);

} // namespace hv::collimator
