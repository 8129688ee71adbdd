#include "combat/bolt_impacts.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/combat_fail.h"
#include "combat/collision_world.h"
#include "combat/frame_math.h"
#include "combat/frame_records.h"
#include "combat/gunfire_hits.h"
#include "combat/kind_rules.h"
#include "combat/splash_fragments.h"
#include "combat/upgrade_effects.h"
#include "pilot/environment/gravity.h"
#include "racing/upgrades.h"

namespace hv::combat {

namespace {

constexpr int kMaxPasses = 9;

// One ship bolt's tick, with the state its passes share.
struct Flight {
    CombatFrame& frame;
    BoltRecord bolt;
    Vec from;
    Vec to;
    Segment segment;
    std::optional<std::vector<int64_t>> struck;  // present exactly when the bolt's pierced list is
    bool firstStrike = false;                    // its pierced list was absent or empty at the start of the tick
    int64_t ownerSeat = -1;
    std::shared_ptr<const ShipRun> ownerRun;     // null without an owner seat

    int64_t level(const char* id) const { return upgrade_count(ownerRun, id); }
    void splash(Vec point) {
        spawn_splash(frame.newBolts, *frame.rules, *frame.random, frame.nextId, frame.tick, point, bolt);
    }
};

// The nearest seat-fire solid, or a chrysalis shield when the bolt has an
// owner seat and the shield is strictly nearer.
SweepHit wall_of(Flight& f) {
    SweepHit wall;
    if (f.frame.context->collision) wall = collision_sweep(*f.frame.context->collision, f.segment, kBlocksSeatFire);
    if (f.ownerSeat >= 0) {
        const SweepHit shield = chrysalis_shield_sweep(f.frame.chrysalisShieldRadius, f.frame.enemies, f.segment);
        if (shield.hit && (!wall.hit || shield.t < wall.t)) {
            wall = shield;
            wall.part = -1;
        }
    }
    return wall;
}

void wall_impact(Flight& f, const SweepHit& wall) {
    CombatFrame& frame = f.frame;
    BoltRecord& bolt = f.bolt;
    if (f.ownerSeat >= 0 && wall.part >= 0 && static_cast<uint64_t>(wall.part) < frame.solids->size() &&
        bolt.dmg >= 1) {
        const int64_t solidId = (*frame.solids)[static_cast<std::size_t>(wall.part)].body.id;
        if (solidId >= 0) frame.solidDamage.push_back(SolidDamage{solidId, bolt.dmg});
    }
    const Vec point = point_along(f.segment, wall.t);
    if (bolt.explosive) set_off_explosive(frame, point, bolt);
    if (!bolt.ricochets || *bolt.ricochets < 1) {
        if (!bolt.explosive) f.splash(point);
        return;
    }
    BoltRecord bounced = bolt;
    bounced.body.pos = point_along(f.segment, std::max<int64_t>(wrap_sub(wall.t, kFixedOne), 0));
    const Vec vel = bolt.body.vel.value_or(Vec{});
    const int64_t k = fixed_mul(2 * kFixedOne, fixed_dot_terms(wall.normal, vel));
    bounced.body.vel = vec_sub(vel, vec_times(wall.normal, k));
    bounced.ricochets = *bolt.ricochets - 1;
    if (f.struck) bounced.hitKeys = f.struck;
    keep_bolt(frame, std::move(bounced), f.from);
}

// A push of dv against mass along dir; a body without mass is not pushed.
Vec pushed(Vec vel, Vec dir, int64_t dv, int64_t mass) {
    if (mass == 0) return vel;
    return vec_add(vel, vec_times(dir, fixed_div(dv, mass)));
}

// Steps 1 to 12 of a strike; true when the bolt ends here (blocked).
[[nodiscard]] bool target_impact(Flight& f, const FirstHit& target) {
    CombatFrame& frame = f.frame;
    const CombatRules& rules = *frame.rules;
    const UpgradeUnits& u = *frame.upgrades;
    BoltRecord& bolt = f.bolt;
    const bool onEnemy = target.enemyIndex >= 0;
    const auto e = static_cast<std::size_t>(onEnemy ? target.enemyIndex : 0);
    const Vec vel = bolt.body.vel.value_or(Vec{});

    if (f.ownerSeat >= 0 && onEnemy && bolt.hullId != "splinter" && bolt.hullId != "splash" &&
        bolt.hullId != "spark" && f.firstStrike &&
        std::find(frame.counted.begin(), frame.counted.end(), bolt.body.id) == frame.counted.end()) {
        frame.counted.push_back(bolt.body.id);
        if (static_cast<uint64_t>(f.ownerSeat) >= frame.tallies.size()) combat_fail("gunfire seat out of range");
        SeatTally& tally = frame.tallies[static_cast<std::size_t>(f.ownerSeat)];
        tally.boltsHit = wrap_add(tally.boltsHit, 1);
    }

    int64_t damage = bolt.dmg;
    if (onEnemy && card_on(bolt.charged) && frame.enemies[e].frozenFor > 0 && !frame.enemies[e].emergeFor) {
        const SigUnits sig = sig_from_ids(sig_units_of(rules.signatures, "herald"), f.ownerRun, u, "herald");
        damage = fixed_mul(damage, sig.FROZEN_RAIL_DAMAGE_MULT);
    }
    if (bolt.attune && *bolt.attune != 0)
        damage = compound_milli_floor(damage, u.ATTUNE_TUNED_MILLI, f.level("attune-tuned"));
    if (onEnemy && !rule_of(rules, frame.enemies[e]).damage_parent && f.level("gun-execute") > 0) {
        const int64_t m = max_hp_of(rules, frame.enemies[e]);
        if (m > 0 && static_cast<__int128>(m) * u.EXECUTE_HP_MILLI >= static_cast<__int128>(frame.enemies[e].hp) * 1000)
            damage = round_div(wrap_mul(damage, u.EXECUTE_DAMAGE_MILLI), 1000);
    }

    bool killed = false;
    if (onEnemy) {
        HitContext context;
        context.pos = target.point;
        context.vel = vel;
        context.point = bolt.attackFrom.value_or(Vec{});
        context.hasPoint = bolt.attackFrom.has_value();
        killed = frame_hit_enemy(frame, e, damage, f.ownerSeat, bolt.attune.value_or(0), &context);
    } else {
        const std::string cause = f.ownerSeat >= 0 ? "seat:" + std::to_string(f.ownerSeat)
                                  : bolt.by        ? *bolt.by
                                                   : "hazard:" + bolt.hullId;
        killed = frame_damage_seat(frame, target.shipIndex, damage, cause);
    }

    if (onEnemy && f.level("attune-shatter") > 0 && facet_broke_now(frame.enemies[e], frame.tick)) {
        BoltRecord shatter = bolt;
        shatter.explosive = std::make_shared<const BoltExplosive>(
            BoltExplosive{u.ATTUNE_SHATTER_R, u.ATTUNE_SHATTER_DMG, u.ATTUNE_SHATTER_TICKS});
        set_off_explosive(frame, target.point, shatter);
    }
    if (card_on(bolt.shove)) {
        const Vec dir = vec_direction(vel);
        if (onEnemy) {
            const EnemyBody& rule = rule_of(rules, frame.enemies[e]);
            if (rule.shoveable) {
                touch_enemy(frame, e);
                frame.enemies[e].vel = pushed(frame.enemies[e].vel, dir, u.SHOVE_DV, rule.mass);
            }
        } else if (auto& slot = frame.seats[static_cast<std::size_t>(target.shipIndex)]) {
            slot->vel = pushed(slot->vel, dir, u.SHOVE_DV, hull_units_of(rules.enemy_hulls, slot->hullId).MASS);
        }
    }
    if (card_on(bolt.tidal) && onEnemy) {
        const EnemyBody& rule = rule_of(rules, frame.enemies[e]);
        if (rule.shoveable) {
            const GravityField* gravity = frame.context->gravity;
            if (!gravity) combat_fail("tidal round without a gravity field");
            const Vec field = gravity->acceleration(frame.enemies[e].pos);
            if (field != Vec{}) {
                touch_enemy(frame, e);
                EnemyRecord& enemy = frame.enemies[e];
                enemy.vel = pushed(enemy.vel, vec_direction(field), u.BALLAST_TIDAL_DV, rule.mass);
                enemy.tidalFor = u.BALLAST_TIDAL_TICKS;
            }
        }
    }
    if (bolt.explosive) set_off_explosive(frame, target.point, bolt);
    if (card_on(bolt.splinter) && killed) {
        const std::size_t first = frame.newBolts.size();
        f.splash(target.point);
        const int64_t splinterDamage = fixed_mul(bolt.dmg, u.SPLINTER_DAMAGE_MULT);
        for (std::size_t i = first; i < frame.newBolts.size(); ++i) {
            frame.newBolts[i].hullId = "splinter";
            frame.newBolts[i].dmg = splinterDamage;
        }
    }
    if (onEnemy && blocks_projectiles(rule_of(rules, frame.enemies[e]), frame.enemies[e])) {
        if (!bolt.explosive) f.splash(target.point);
        return true;
    }
    return false;
}

} // namespace

void seat_bolt_flight(CombatFrame& frame, BoltRecord&& bolt, Vec from, Vec to, Segment segment) {
    const std::optional<std::vector<int64_t>> struck = bolt.hitKeys;
    const bool firstStrike = !bolt.hitKeys || bolt.hitKeys->empty();
    const int64_t ownerSeat = owner_seat_of(frame, bolt.owner);
    std::shared_ptr<const ShipRun> ownerRun;
    if (ownerSeat >= 0) ownerRun = frame.seats[static_cast<std::size_t>(ownerSeat)]->run;
    Flight f{frame, std::move(bolt), from, to, segment, struck, firstStrike, ownerSeat, std::move(ownerRun)};

    for (int pass = 1;; ++pass) {
        const SweepHit wall = wall_of(f);
        FirstHit target;
        const std::vector<int64_t> none;
        const bool hit = HitIndex::first_hit(combat_hit_index(frame), f.segment, f.bolt.owner,
                                             f.struck ? *f.struck : none, frame.context->friendly_fire, target);
        if (!hit && !wall.hit) break;
        if (wall.hit && (!hit || wall.t < target.distance)) {
            wall_impact(f, wall);
            return;
        }
        if (target_impact(f, target)) return;
        if (!card_on(f.bolt.pierce)) return;
        if (!f.struck) f.struck.emplace();
        f.struck->push_back(target.targetId);
        f.segment = Segment::make(target.point, to);
        if (pass >= kMaxPasses) break;
    }
    f.bolt.body.pos = to;
    if (f.struck) f.bolt.hitKeys = f.struck;
    keep_bolt(frame, std::move(f.bolt), from);
}

} // namespace hv::combat
