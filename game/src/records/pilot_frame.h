#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/shape.h"
#include "records/ship_record.h"

namespace hv {

struct ArenaBounds;
struct CellRecord;
struct CurrentField;
struct GravityField;
struct GunUnits;
struct SolidBody;
struct SolidRecord;

namespace tick {
struct Prepared;
}

namespace pilot {

class PilotObstacles;

// A ship's contact with a solid during its step, applied to the solids later.
struct SolidHit {
    int64_t solid = 0;
    int64_t push = 0;  // 16.16 momentum handed to a movable solid
    int64_t damage = 0;
};

// A live enemy whose kind blocks ships.
struct EnemyBody {
    Vec pos;
    Vec facing;
    ShapeList shapes;  // the kind's collider
    int64_t bound_r = 0;
};

// Everything one seat's pilot step reads besides its input. Lists are
// borrowed: the frame never outlives the tick's environment that built it.
struct PilotFrame {
    std::vector<SolidHit>* solid_hits = nullptr;
    ShipRecord ship;
    const std::vector<SolidRecord>* solids = nullptr;
    const tick::Prepared* prepared = nullptr;
    std::shared_ptr<const CurrentField> current;
    std::shared_ptr<const GravityField> gravity;
    std::shared_ptr<const ArenaBounds> bounds;
    std::shared_ptr<const ArenaBounds> arena_shape;  // a second containment from the module
    const std::vector<SolidRecord>* module_solids = nullptr;
    const std::vector<SolidBody>* grapple_targets = nullptr;
    const std::vector<EnemyBody>* enemy_bodies = nullptr;
    const std::vector<CellRecord>* cells = nullptr;
    std::string anchor_mode;  // "reel", "leash" or "off"
    bool guns_locked = false;
    const GunUnits* gun_override = nullptr;
    std::optional<int64_t> beam_charge_ticks;
    bool interact_consumed = false;
    bool pilot_locked = false;
    int64_t speed_scale = 65536;  // 16.16
    bool contact_damage = true;
    bool supersonic_allowed = false;
    bool turn_while_locked = false;
    Vec external_push;
    const PilotObstacles* obstacles = nullptr;
};

} // namespace pilot
} // namespace hv
