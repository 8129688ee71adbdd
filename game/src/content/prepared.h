#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/read_result.h"
#include "content/combat_rules.h"
#include "content/enemy_tuning.h"
#include "content/flight_units.h"
#include "content/publication_statics.h"
#include "content/tally_units.h"

namespace hv::tick {

class Module;

// A run's starting upgrades and anchor gear.
struct StartingRun {
    std::vector<std::string> upgrades;  // in document order
    bool anchor = false;
};

// Everything prepared before the tick runs. Created empty by its owner,
// filled once by the prepared tree reader, then only read (shared between
// threads as const).
struct Prepared {
    FlightUnits flight;
    enemy::EnemyTuning enemy;
    combat::CombatRules combat;
    tally::TallyUnits tally;
    int64_t activity_count = 0;
    std::string module_id;
    std::shared_ptr<const Module> module;  // null until the module is made
    std::vector<StartingRun> starting_runs;
    std::vector<PublicationStatic> statics;

    Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared();
};

// Fills every member from the prepared tree and makes the module. A refusal
// names the failing step; prepared may then be partly filled and is to be
// discarded.
ReadResult read_prepared_tree(const NativeValue& tree, Prepared& prepared);

// "starting_runs": an ARRAY of MAPs with a BOOLEAN "anchor" and an ARRAY of
// STRINGs "upgrades". On failure the runs read before the bad one stay.
ReadResult read_starting_runs(const NativeValue& tree, std::vector<StartingRun>& runs);

} // namespace hv::tick
