#include "combat/seat_gunfire.h"

#include <algorithm>
#include <memory>

#include "base/random.h"
#include "combat/collision_world.h"
#include "combat/frame_math.h"
#include "combat/frame_records.h"
#include "combat/splash_fragments.h"
#include "combat/upgrade_effects.h"
#include "geometry/placed_shape.h"
#include "racing/upgrades.h"

namespace hv::combat {

namespace {

constexpr int64_t kTwo = 2 * kFixedOne;

// Ticks a bolt lives: range over speed, whole ticks, at least one. A bolt at
// rest (a gun without speed) lives one tick instead of dividing by zero.
int64_t life_ticks(int64_t range, Vec vel) {
    const int64_t speed = vec_length(vel);
    if (speed <= 0) return 1;
    const int64_t life = fixed_div(range, speed);
    return life >= kTwo ? life >> 16 : 1;
}

// The pellets of one shot, before upgrades and cards.
std::vector<BoltRecord> burst(CombatFrame& frame, const ShipRecord& ship, const GunUnits& gun, int64_t damage,
                              int64_t budget) {
    std::vector<BoltRecord> shot;
    const Vec muzzle = vec_add(ship.pos, rotate_by_facing(gun.MUZZLE, ship.facing));
    for (int64_t k = 0; k < gun.BURST_PELLETS; ++k) {
        if (static_cast<int64_t>(shot.size()) >= budget) break;
        int64_t offset = static_cast<uint64_t>(k) < gun.PELLET_BASE.size() ? gun.PELLET_BASE[static_cast<std::size_t>(k)] : 0;
        if (gun.SPREAD > 0) offset = wrap_add(offset, Random::range(*frame.random, wrap_neg(gun.SPREAD), gun.SPREAD));
        const Vec dir =
            offset == 0 ? ship.facing : rotate_by_facing(ship.facing, unit_vector_at(trig_table(), angle_wrap(offset)));
        const int64_t speed = wrap_add(std::max<int64_t>(fixed_dot_terms(dir, ship.vel), 0), gun.SPEED);
        BoltRecord bolt;
        bolt.body.id = wrap_add(frame.nextId, static_cast<int64_t>(shot.size()));
        bolt.body.pos = muzzle;
        bolt.body.vel = vec_times(dir, speed);
        bolt.dmg = damage;
        bolt.owner = ship.id;
        bolt.dieTick = wrap_add(frame.tick, life_ticks(gun.RANGE, *bolt.body.vel));
        bolt.hullId = ship.hullId;
        shot.push_back(std::move(bolt));
    }
    return shot;
}

// heavy, tidal and orbit are stored only when on.
void set_flag_card(std::optional<bool>& card, bool on) {
    if (on)
        card = true;
    else
        card.reset();
}

void stamp(CombatFrame& frame, const ShipRecord& ship, const BoltCards* cards, bool charged, BoltRecord& bolt) {
    const UpgradeUnits& u = *frame.upgrades;
    const auto level = [&ship](const char* id) { return upgrade_count(ship.run, id); };
    if (level("ballast-orbit") > 0) {
        const int64_t life = wrap_sub(bolt.dieTick, frame.tick);
        bolt.dieTick =
            wrap_add(frame.tick, std::max<int64_t>(1, round_div(wrap_mul(life, u.BALLAST_ORBIT_LIFE_MILLI), 1000)));
    }
    if (level("gun-ricochet") > 0) bolt.ricochets = u.RICOCHET_BOUNCES;
    if (level("gun-shove") > 0) bolt.shove = true;
    if (level("gun-splinter") > 0) bolt.splinter = true;
    if (level("gun-frag") > 0)
        bolt.explosive = std::make_shared<const BoltExplosive>(
            BoltExplosive{u.FRAG_R, round_div(wrap_mul(u.FRAG_DMG_MILLI, bolt.dmg), 1000), u.FRAG_TICKS});
    if (level("gun-homing") > 0) bolt.homing = true;
    if (level("ballast-dense") > 0) bolt.heavy = true;
    if (level("ballast-tidal") > 0) bolt.tidal = true;
    if (level("ballast-orbit") > 0) bolt.orbit = true;
    if (cards) {
        if (cards->ricochet) bolt.ricochets = cards->ricochet;
        if (cards->shove) bolt.shove = cards->shove;
        if (cards->splinter) bolt.splinter = cards->splinter;
        if (cards->explosive) bolt.explosive = cards->explosive;
        if (cards->homing) bolt.homing = cards->homing;
        if (cards->dense) set_flag_card(bolt.heavy, *cards->dense);
        if (cards->tidal) set_flag_card(bolt.tidal, *cards->tidal);
        if (cards->orbit) set_flag_card(bolt.orbit, *cards->orbit);
    }
    if (charged) bolt.charged = true;
    if (charged || level("gun-pierce") > 0) {
        bolt.pierce = true;
        bolt.hitKeys = std::vector<int64_t>{};
    }
    if (ship.attune != 0) {
        bolt.attune = ship.attune;
        bolt.attackFrom = ship.pos;
    }
}

// A bolt whose way out of the hull meets a seat-fire solid stops there.
void place(CombatFrame& frame, const ShipRecord& ship, BoltRecord&& bolt) {
    const CollisionWorld* world = frame.context->collision;
    const Segment segment = Segment::make(ship.pos, bolt.body.pos);
    if (segment.length > 0 && world) {
        const SweepHit hit = collision_sweep(*world, segment, kBlocksSeatFire);
        if (hit.hit) {
            if (hit.part >= 0 && static_cast<uint64_t>(hit.part) < frame.solids->size() && bolt.dmg > 0) {
                const int64_t solidId = (*frame.solids)[static_cast<std::size_t>(hit.part)].body.id;
                if (solidId >= 0) frame.solidDamage.push_back(SolidDamage{solidId, bolt.dmg});
            }
            spawn_splash(frame.newBolts, *frame.rules, *frame.random, frame.nextId, frame.tick,
                         point_along(segment, hit.t), bolt);
            return;
        }
    }
    frame.newBolts.push_back(std::move(bolt));
}

} // namespace

void seat_gunfire(CombatFrame& frame) {
    const ShotPlans& plans = *frame.context->shotPlans;
    for (std::size_t i = 0; i < frame.seats.size(); ++i) {
        const ShipRecord* live = live_ship(frame, i);
        if (!live || live->lastFireTick != frame.tick) continue;
        const ShipRecord& ship = *live;  // this phase changes no seat
        const std::optional<ShotPlan>& plan = plans[i];
        if (plan && plan->beam) continue;
        const GunUnits gun = plan ? plan->gun : effective_gun(*frame.rules, ship);
        const BoltCards* cards = plan ? plan->cards.get() : nullptr;

        const int64_t budget = wrap_sub(frame.rules->max_projectiles, static_cast<int64_t>(frame.newBolts.size()));
        const bool charged = ship.hullId == "herald" && require_k(ship.k.firedCharged, "firedCharged");
        const int64_t damage = charged ? gun.CHARGE_DMG : gun.DMG;

        std::vector<BoltRecord> shot = burst(frame, ship, gun, damage, budget);
        for (BoltRecord& bolt : shot) stamp(frame, ship, cards, charged, bolt);
        const auto fired = static_cast<int64_t>(shot.size());
        frame.nextId = wrap_add(frame.nextId, fired);
        frame.tallies[i].boltsFired = wrap_add(frame.tallies[i].boltsFired, fired);
        for (BoltRecord& bolt : shot) place(frame, ship, std::move(bolt));
    }
}

} // namespace hv::combat
