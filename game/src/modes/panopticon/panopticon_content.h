#pragma once

// The panopticon module's fixed content and the parts of its tick step.
// Private to the module's sources.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/flight_units.h"
#include "content/spawner_layout.h"
#include "math/vec.h"
#include "modes/panopticon/panopticon_state.h"
#include "phases/attunement.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/current.h"
#include "pilot/environment/gravity.h"
#include "records/bolt.h"
#include "records/shape.h"
#include "records/solid_record.h"
#include "records/step_output.h"
#include "world/step_records.h"

namespace hv::panopticon {

// The "units" tuning, one member per key.
struct PanopticonUnits {
    int64_t ARENA_R = 0;  // whole units
    int64_t ARMOUR_HP = 0;
    int64_t BURN_DMG = 0;
    int64_t EMITTERS = 0;
    int64_t EMIT_ORBIT = 0;
    int64_t EMIT_R = 0;
    int64_t EMIT_STEP = 0;
    int64_t ENRAGE_CLOSE_TICKS = 0;
    int64_t ENRAGE_TICKS = 0;
    int64_t ENTRANCE_TICKS = 0;
    int64_t FLOOD_BAND = 0;
    int64_t FLOOD_DMG = 0;
    int64_t FLOOR_R = 0;  // whole units
    int64_t LASER_CHARGE_TICKS = 0;
    int64_t LASER_RANGE = 0;
    int64_t MINT_TICKS = 0;
    int64_t MIRRORS = 0;
    int64_t MIRROR_FLOOR = 0;
    int64_t MIRROR_HP = 0;
    int64_t MIRROR_ORBIT = 0;
    int64_t MIRROR_R = 0;
    int64_t MIRROR_STEP = 0;
    int64_t NODE_R = 0;
    int64_t OPEN_TICKS = 0;
    int64_t PUPIL_HP = 0;
    int64_t PUPIL_R = 0;
    int64_t RELAY_TEARS = 0;
    int64_t REWIND_TICKS = 0;
    int64_t SEG_COS = 0;
    int64_t SEG_COUNT = 0;
    int64_t SEG_DMG = 0;
    int64_t SEG_HALF_W = 0;
    int64_t SEG_SHOVE = 0;
    int64_t SEQ_LEN = 0;
    int64_t SHARD_MAX = 0;
    int64_t SHARD_R = 0;
    int64_t SHARD_STEP = 0;
    int64_t SHOCK_DMG = 0;
    int64_t SHOCK_FILL_TICKS = 0;
    int64_t SHOCK_HALF_W = 0;
    int64_t SHOCK_STEP = 0;
    int64_t SHOCK_TICKS = 0;
    int64_t SOLO_MIRROR_TICKS = 0;
    int64_t SOLO_SEQ_LEN = 0;
    int64_t SPOKE_FILL_TICKS = 0;
    int64_t SPOKE_HALF = 0;
    int64_t SPOKE_HALF_W = 0;
    int64_t SPOKE_STEP = 0;
    int64_t STOP_TICKS = 0;
    int64_t WALL_FILL_TICKS = 0;
    int64_t WALL_HALF_W = 0;
    int64_t WIPE_TICKS = 0;
    int64_t DISPLAY_R = 0;
    int64_t SEAM_R = 0;
    int64_t SEAM_PERIOD_TICKS = 0;
    int64_t SEAM_SHOW_TICKS = 0;
    int64_t IRIS_R = 0;
    int64_t REVERSE_TICKS = 0;
    int64_t STAGGER_TICKS = 0;
};

struct PanopticonContent {
    PanopticonUnits u;
    Vec mintAt;
    Vec wallDir;    // presentation only
    Vec displayAt;  // presentation only
    std::vector<int64_t> ringStep;
    std::vector<int64_t> ringValues;  // presentation only
    std::vector<int64_t> ringR;
    std::vector<int64_t> wallAlong;  // presentation only
    std::vector<int64_t> wallHalf;   // presentation only
    Vec eye;
    std::vector<Vec> nodes;  // relay node i carries glyph slot i
    std::vector<int64_t> tearOrder;
    std::vector<int64_t> reverseTicks;  // per cycle, the last repeating
    std::vector<int64_t> staggerTicks;
    std::vector<int64_t> bossMilli;  // per-mille by pilot count
    std::vector<SolidRecord> walls;
    SolidRecord drum;
    ShapeList shardShapes;
    AttunementTuning attunement;
    FlightUnits unitTable;  // only the hulls' SHIELD_MAX and MASS are set
    int64_t gazeDamage = 0;
    int64_t gazeMarkTicks = 0;
    int64_t pickupRadius = 0;
    std::shared_ptr<const ArenaBounds> bounds;
    Vec arenaCenter;
    std::vector<SpawnerNode> spawnerNodes;
    std::vector<SpawnGroup> spawnerGroups;
    DirectorTable director;
    std::shared_ptr<const CurrentField> current;
    std::shared_ptr<const GravityField> gravity;

    // The squad scale for n pilots and a pool of base scaled by it.
    [[nodiscard]] int64_t scale(int64_t n) const;
    [[nodiscard]] int64_t full(int64_t base, int64_t n) const;
    // Entry min(i, size - 1) of a per-cycle list (never empty).
    [[nodiscard]] static int64_t per_cycle(const std::vector<int64_t>& list, int64_t cycle);
};

// Reads the content; the reason of a refusal names the part.
ReadResult read_panopticon_content(const NativeValue& root, PanopticonContent& out);

// The working values of one step, changed in the step's order.
struct StepWork {
    const PanopticonContent& c;
    const tick::StepContext& ctx;
    PanopticonState W;
    SeatList S;
    bool running = false;
    std::vector<SolidRecord> solids;      // the shard pass's list
    std::vector<SolidRecord> newShards;   // thrown this tick
    std::vector<BoltRecord> bolts;        // surviving bolts
    bool restarted = false;
};

// Seat helpers.
[[nodiscard]] bool live_ship(const std::optional<ShipRecord>& seat);
// A lance whose signature runs is spared every panopticon hazard.
[[nodiscard]] bool exempt(const ShipRecord& ship);
// The first occupied seat holding that ship id, or -1.
[[nodiscard]] int64_t seat_of_ship(const SeatList& seats, int64_t ship_id);

// Where mirror k stands for the ring's angle.
[[nodiscard]] Vec mirror_point(const PanopticonContent& c, int64_t mirror_angle, int64_t k);

// Phase machine builders.
void build_mirrors(const PanopticonContent& c, PanopticonState& W, int64_t hp);
[[nodiscard]] std::vector<Gaze> build_spokes(const PanopticonContent& c, int64_t n, int64_t base, int64_t sense);
void build_sequence(const PanopticonContent& c, PanopticonState& W, Random& random);
void mint_gun(const PanopticonContent& c, PanopticonState& W, int64_t tick);
void drop_gun(PanopticonState& W);

// Arena side: emitters, attunement, tolled marks, turns, spokes, shards
// (before the phase machine), then the seat hazards (after it).
void step_arena(StepWork& w);
void step_seat_hazards(StepWork& w);
// Pilots' side: bolts, relays, eye hits and the burn, then the gun.
void step_bolts(StepWork& w, Random& random);
void step_gun(StepWork& w, const std::vector<SolidRecord>& fixed_solids);

// The whole step; fixed_solids are the module's for the previous state.
[[nodiscard]] StepOutput step_panopticon(const PanopticonContent& c, const tick::StepContext& ctx,
                                         const std::vector<SolidRecord>& fixed_solids);

} // namespace hv::panopticon
