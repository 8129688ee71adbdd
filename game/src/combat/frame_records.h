#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "combat/frame.h"

namespace hv::combat {

// Damages the ship in the seat at the frame's tick; true when it is now
// downed. An empty seat or a downed ship is left alone (false).
bool frame_damage_seat(CombatFrame& frame, int64_t seat, int64_t amount, std::string_view cause);

// The step's hit index over ships and enemies, built on the first call.
HitIndex& combat_hit_index(CombatFrame& frame);

// Keeps the bolt for the next tick; its trail starts at startPos (a second
// keep of the same id moves the trail entry).
void keep_bolt(CombatFrame& frame, BoltRecord&& bolt, Vec startPos);

// Appends the shockwave of the bolt's explosive at point, taking an id; does
// nothing without an explosive or at MAX_PROJECTILES new bolts.
void set_off_explosive(CombatFrame& frame, Vec point, const BoltRecord& bolt);

// What a beam may stop at.
struct BeamCandidate {
    int64_t solidId = 0;
    bool isSolid = false;
    int64_t enemyIndex = -1;
    Vec pos;
    int64_t radius = 0;
    ShapeList shapes;
    Vec facing;
};
void beam_candidate(std::vector<BeamCandidate>& list, const SolidRecord& solid);

// The nearest chrysalis shield the segment enters; shields around the
// segment's start are ignored. part is always -1.
SweepHit chrysalis_shield_sweep(int64_t radius, const std::vector<EnemyRecord>& enemies, const Segment& segment);

// The aegis test: whether the segment enters the sector of radius around
// centre, opened by the half arc (its cosine) around facing.
[[nodiscard]] bool segment_crosses_arc(Vec centre, Vec facing, int64_t radius, int64_t cosHalfArc,
                                       const Segment& segment);

// A present member of a ship's kind state; an absent one is a combat failure.
int64_t require_k(const std::optional<int64_t>& value, std::string_view name);
[[nodiscard]] bool require_k(const std::optional<bool>& value, std::string_view name);

} // namespace hv::combat
