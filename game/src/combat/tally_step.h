#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content/tally_units.h"
#include "records/tally_state.h"

namespace hv {
struct EnemyRecord;
struct ShipRecord;
namespace enemy {
struct EnemyTuning;
}

// The kind's kill points.
int64_t kill_points(const enemy::EnemyTuning& tuning, const EnemyRecord& enemy);
// Bit 0: the kind is elite. Bit 1: the enemy was killed while doing something
// worth a mark (a culverin or leech with a mark, a latched sapper, a diving
// or blasting torch).
uint32_t kill_marks(const enemy::EnemyTuning& tuning, const EnemyRecord& enemy);

} // namespace hv

namespace hv::tally {

// One mark grant of a module's scoreboard request.
struct TallyGrant {
    int64_t seat = 0;
    int64_t index = 0;
    int64_t amount = 0;
};

// The module's scoreboard request of one tick.
struct TallyInput {
    bool reset = false;
    bool scoring = false;
    bool show = false;
    bool over = false;
    bool settle = false;
    std::vector<int64_t> touched;  // seat indices
    std::vector<TallyGrant> grants;
};

// One seat's combat activity this tick.
struct SeatActivity {
    int64_t dealt = 0;
    int64_t shots = 0;
    int64_t hits = 0;
    bool touched = false;
};

inline constexpr int64_t kChargeFull = 60000;
inline constexpr int64_t kChargeFloor = 15000;

// The scoreboard one tick later. `no_revive` bit i set: a revive of seat i
// earns its helper nothing.
TallyState step(const TallyState& previous, const std::vector<std::optional<ShipRecord>>& previous_seats,
                const std::vector<std::optional<ShipRecord>>& seats, const std::vector<EnemyRecord>& enemies,
                const std::vector<bool>& no_revive, const std::vector<SeatActivity>& activities,
                const TallyUnits& units, const TallyInput& input, const enemy::EnemyTuning& tuning, bool count_marks,
                int64_t tick);

} // namespace hv::tally
