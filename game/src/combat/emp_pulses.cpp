#include "combat/emp_pulses.h"

#include <algorithm>
#include <optional>

#include "combat/collision_world.h"
#include "combat/frame_math.h"
#include "combat/gunfire_hits.h"
#include "combat/kind_rules.h"
#include "combat/upgrade_effects.h"
#include "pilot/environment/bounds.h"

namespace hv::combat {

namespace {

constexpr std::size_t kLaunchBelow = 32;  // launches stop once the list holds more than 31

// The pulse moves one tick; true when it bursts at its new position.
[[nodiscard]] bool fly(CombatFrame& frame, EmpRecord& pulse, const ShipRecord* owner) {
    const Vec from = pulse.body.pos;
    const Vec to = vec_add(from, pulse.body.vel.value_or(Vec{}));
    const Segment segment = Segment::make(from, to);
    std::optional<int64_t> contact;
    if (frame.context->collision) {
        const SweepHit hit = collision_sweep(*frame.context->collision, segment, kBlocksSeatFire);
        if (hit.hit) contact = hit.t;
    }
    for (const EnemyRecord& e : frame.enemies) {
        if (e.gone) continue;
        int64_t t = 0;
        const int64_t r = wrap_add(frame.rules->projectile_r, rule_of(*frame.rules, e).radius);
        if (segment.circle_entry(e.pos, r, t) && (!contact || t < *contact)) contact = t;
    }
    bool outside = false;
    if (contact) {
        pulse.body.pos = point_along(segment, *contact);
    } else {
        outside = frame.context->bounds->outside(to);
        pulse.body.pos = outside ? from : to;
    }
    const int64_t fuse = pulse.fuse;
    pulse.fuse = wrap_sub(pulse.fuse, 1);
    const bool manual = owner && owner->sigPressTick == frame.tick && owner->sigPressTick != owner->lastSigTick;
    return fuse < 2 || manual || outside || contact.has_value();
}

void burst(CombatFrame& frame, EmpRecord& pulse, const SigUnits& sig) {
    const Vec point = pulse.body.pos;
    for (std::size_t i = 0; i < frame.enemies.size(); ++i) {
        const EnemyRecord& e = frame.enemies[i];
        if (e.gone || e.kind == EnemyKind::UMBRA_REGENT) continue;
        if (vec_length(vec_sub(e.pos, point)) > sig.EMP_RADIUS) continue;
        touch_enemy(frame, i);
        EnemyRecord& frozen = frame.enemies[i];
        frozen.frozenFor = std::max(frozen.frozenFor, sig.FREEZE_TICKS);
        frozen.vel = Vec{};
    }
    pulse.body.vel = Vec{};
    pulse.flashFor = sig.EMP_FLASH_TICKS;
}

} // namespace

void step_emp_pulses(CombatFrame& frame) {
    const SigUnits& herald = sig_units_of(frame.rules->signatures, "herald");
    std::vector<EmpRecord> next;
    for (const EmpRecord& worldPulse : *frame.worldEmps) {
        EmpRecord pulse = worldPulse;
        const int64_t seat = owner_seat_of(frame, pulse.owner);
        const ShipRecord* owner = seat >= 0 ? &*frame.seats[static_cast<std::size_t>(seat)] : nullptr;
        if (pulse.flashFor > 0) {
            const int64_t was = pulse.flashFor;
            pulse.flashFor = was - 1;
            if (was != 1) next.push_back(std::move(pulse));
            continue;
        }
        if (fly(frame, pulse, owner)) {
            const SigUnits sig = owner ? sig_from_ids(herald, owner->run, *frame.upgrades, "herald") : herald;
            burst(frame, pulse, sig);
        }
        next.push_back(std::move(pulse));
    }

    for (std::size_t i = 0; i < frame.seats.size(); ++i) {
        const ShipRecord* ship = live_ship(frame, i);
        if (!ship || ship->lastSigTick != frame.tick || ship->hullId != "herald") continue;
        if (next.size() >= kLaunchBelow) break;
        const SigUnits sig = sig_from_ids(herald, ship->run, *frame.upgrades, "herald");
        const int64_t r = hull_units_of(frame.rules->hulls, ship->hullId).BOUND_R;
        EmpRecord pulse;
        pulse.body.id = frame.nextId;
        frame.nextId = wrap_add(frame.nextId, 1);
        pulse.body.pos = vec_add(ship->pos, vec_times(ship->facing, r));
        pulse.body.vel = vec_add(ship->vel, vec_times(ship->facing, sig.EMP_SPEED));
        pulse.owner = ship->id;
        pulse.fuse = sig.EMP_FUSE_TICKS;
        pulse.flashFor = 0;
        next.push_back(std::move(pulse));
    }
    frame.emps = std::move(next);
}

} // namespace hv::combat
