#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "content/gun_units.h"
#include "geometry/solid_bodies.h"
#include "module_api/module.h"
#include "records/pilot_frame.h"

namespace hv {

struct ShipInput;
struct WorldState;

namespace tick {

struct Prepared;

// The id of the arena boundary when a module adds it as a body.
inline constexpr int64_t kBoundaryBodyId = -4000000;

using CollisionBody = SolidBody;

// What every seat's pilot step shares in one tick. Borrows from the world,
// the solid list and the module; those must outlive it.
struct PilotEnvironment {
    const WorldState* world = nullptr;
    const std::vector<SolidRecord>* solids = nullptr;
    std::vector<pilot::EnemyBody> enemy_hull_bodies;
    std::vector<CollisionBody> collision_bodies;
    std::shared_ptr<const ArenaBounds> arena_bounds;
    std::shared_ptr<const CurrentField> current_field;
    std::shared_ptr<const GravityField> gravity_field;
    const std::vector<SolidRecord>* fixed_solids = nullptr;
};

// The body list the anchor and the collision move see: the module's bodies of
// the solids, then those of its fixed solids, then the boundary if it asks.
std::vector<CollisionBody> collision_bodies(const Module& module, const EncounterState& state,
                                            const std::vector<SolidRecord>& solids);

// The world must hold an encounter state and the prepared data a module.
PilotEnvironment pilot_environment(const WorldState& world, const Prepared& prepared,
                                   const std::vector<SolidRecord>& solids);

// One seat's frame. The module's gun override lands in gun_slot (the frame
// points into it) and whether the interact press may act in interact_allowed.
// The caller sets the frame's solid hit list and obstacles.
pilot::PilotFrame prepare_pilot_frame(const PilotEnvironment& env, const Prepared& prepared, const ShipRecord& ship,
                                      const ShipInput& input, int64_t tick, std::optional<GunUnits>& gun_slot,
                                      bool& interact_allowed);

// The interaction a press of the ship would start, for the views.
std::optional<Interaction> interact_target(const Prepared& prepared, const WorldState& world, const ShipRecord& ship,
                                           int64_t tick);

// The list a frame refers to when its ship cannot reach any body.
const std::vector<CollisionBody>& empty_pilot_bodies();

} // namespace tick
} // namespace hv
