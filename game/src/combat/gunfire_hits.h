#pragma once

#include <cstdint>
#include <optional>

#include "combat/frame.h"

namespace hv::combat {

// Where a strike lands and where it came from; passed by the caller.
struct HitContext {
    Vec pos;    // where the strike lands
    Vec vel;    // its direction of travel
    Vec point;  // where it came from
    bool hasPoint = false;
    int64_t attuneMilli = 0;
    bool hasAttune = false;
};

// The first change of enemy i in this frame drops its cached radius and
// shared shapes; later calls do nothing.
void touch_enemy(CombatFrame& frame, std::size_t i);

// What of amount passes the enemy's defences; changes their state (guards,
// shields, racks, plates, hinge ticks).
int64_t enemy_damage_after_defences(const CombatRules& rules, EnemyRecord& enemy, int64_t amount, int64_t colour,
                                    int64_t tick, const HitContext* context);

// Strikes enemy i (or the parent it protects) for seat (negative: no seat)
// with colour; true when the struck enemy died.
bool frame_hit_enemy(CombatFrame& frame, std::size_t i, int64_t damage, int64_t seat, int64_t colour,
                     const HitContext* context);

// Strikes every enemy within radius of centre once per credit id.
void area_gunfire(CombatFrame& frame, Vec centre, int64_t radius, int64_t damage, const ShipRecord& ship,
                  Vec direction);

} // namespace hv::combat
