#include "combat/gunfire_hits.h"

#include <algorithm>
#include <string>

#include "base/combat_fail.h"
#include "combat/kind_rules.h"
#include "combat/upgrade_effects.h"
#include "math/fixed.h"
#include "racing/upgrades.h"
#include "records/enemy_state.h"

namespace hv::combat {

namespace {

int64_t exposed(const EnemyRecord& enemy, int64_t a, int64_t mult) {
    return siege_exposed(enemy) ? fixed_mul(a, mult) : a;
}

int64_t facet_defence(const CombatRules& rules, EnemyRecord& e, int64_t a, int64_t colour, int64_t tick,
                      const HitContext* ctx) {
    auto& s = state_as<FacetState>(e);
    if (s.shield < 0) s.shield = scaled_by_hp(e, rules.facet_shield_hp);
    if (s.shield < 1) return a;
    if (colour != 0 && colour == s.color) {
        s.shield = std::max<int64_t>(0, wrap_sub(s.shield, a));
    } else {
        s.wrongTick = tick;
        if (ctx && ctx->hasAttune)
            s.shield = std::max<int64_t>(0, wrap_sub(s.shield, round_div(wrap_mul(a, ctx->attuneMilli), 1000)));
    }
    if (s.shield == 0) s.breakTick = tick;
    return 0;
}

int64_t minelayer_defence(const CombatRules& rules, EnemyRecord& e, int64_t a, int64_t tick, const HitContext* ctx) {
    auto& s = state_as<MinelayerState>(e);
    if (s.rackHp < 0) s.rackHp = scaled_by_hp(e, rules.minelayer_rack_hp);
    if (!ctx || s.rackBreakTick >= 0) return a;
    const Vec d = vec_sub(ctx->pos, e.pos);
    const Vec f = e.facing;
    const int64_t side = fixed_cross_terms(f, d);
    const bool behind = fixed_dot_terms(f, d) <= wrap_neg(rules.minelayer_rack_rear);
    const bool within = abs_u64(side) <= static_cast<uint64_t>(std::max<int64_t>(0, rules.minelayer_rack_half_w));
    if (!behind || !within || fixed_dot_terms(f, ctx->vel) <= 0) return a;
    s.rackHp = wrap_sub(s.rackHp, a);
    s.rackHitTick = tick;
    if (s.rackHp < 1) {
        s.rackHp = 0;
        s.sowIn = 0;
        s.rackBreakTick = tick;
        s.doorFor = 0;
    }
    return 0;
}

int64_t fang_defence(const CombatRules& rules, EnemyRecord& e, int64_t a, int64_t tick, const HitContext* ctx) {
    auto& s = state_as<ObsidianFangState>(e);
    if (s.plateHp < 0) s.plateHp = scaled_by_hp(e, rules.fang_plate_hp);
    if (!ctx || s.plateBreakTick >= 0) return a;
    const Vec d = vec_sub(ctx->pos, e.pos);
    if (d.x == 0 && d.y == 0) return a;
    const Vec f = e.facing;
    if (fixed_dot_terms(f, vec_direction(d)) < rules.fang_plate_cos || fixed_dot_terms(f, ctx->vel) >= 0) return a;
    s.plateHp = wrap_sub(s.plateHp, a);
    s.plateHitTick = tick;
    if (s.plateHp < 1) {
        s.plateHp = 0;
        s.plateBreakTick = tick;
    }
    return 0;
}

int64_t hinge_defence(EnemyRecord& e, int64_t a, int64_t colour, int64_t tick, const HitContext* ctx) {
    auto& s = state_as<RegentHingeState>(e);
    if (colour != 0 && colour == s.color) {
        if (ctx && ctx->hasPoint && side_code(vec_sub(ctx->point, hinge_origin(e)), e.facing) == s.wing) return a;
        s.wrongSideTick = tick;
        return 0;
    }
    s.wrongColorTick = tick;
    return 0;
}

} // namespace

void touch_enemy(CombatFrame& frame, std::size_t i) {
    if (i >= frame.touched.size()) frame.touched.resize(frame.enemies.size(), 0);
    if (frame.touched[i]) return;
    frame.touched[i] = 1;
    EnemyRecord& e = frame.enemies[i];
    e.r.reset();
    e.shapes.reset();
}

int64_t enemy_damage_after_defences(const CombatRules& rules, EnemyRecord& e, int64_t a, int64_t colour,
                                    int64_t tick, const HitContext* ctx) {
    if (e.guard && *e.guard > 0) {
        const int64_t taken = std::min(a, *e.guard);
        *e.guard = wrap_sub(*e.guard, taken);
        a = wrap_sub(a, taken);
        if (*e.guard <= 0) {
            *e.guard = 0;
            e.guardBreakTick = tick;
        }
    }
    if (a < 1) return 0;
    switch (e.kind) {
    case EnemyKind::BELLOWS: return exposed(e, a, rules.bellows_exposed_mult);
    case EnemyKind::KILNBORN: return exposed(e, a, rules.kilnborn_exposed_mult);
    case EnemyKind::SUTURE: return exposed(e, a, rules.suture_exposed_mult);
    case EnemyKind::KILNMAW:
        if (e.emergeFor || state_as<KilnmawState>(e).emerging || e.phase == 80) return 0;
        return exposed(e, a, rules.kilnmaw_exposed_mult);
    case EnemyKind::FACET: return facet_defence(rules, e, a, colour, tick, ctx);
    case EnemyKind::LEECH: {
        auto& s = state_as<LeechState>(e);
        if (s.fed < 1) return a;
        const int64_t taken = std::min(s.fed, a);
        s.fed = wrap_sub(s.fed, taken);
        return wrap_sub(a, taken);
    }
    case EnemyKind::LIEN_COUPLER: {
        auto& s = state_as<LienCouplerState>(e);
        if (tick >= s.exposedUntil || tick > s.deadline) return 0;
        s.damageHitAt = tick;
        return a;
    }
    case EnemyKind::LIEN_ENGINE: {
        if (!rules.lien) combat_fail("lien-engine without prepared Lien units");
        if (e.emergeFor || !siege_exposed(e)) return 0;
        const int64_t v = fixed_mul(a, rules.lien->exposed_mult);
        if (v > 0) state_as<LienEngineState>(e).damageHitAt = tick;
        return v;
    }
    case EnemyKind::MINELAYER: return minelayer_defence(rules, e, a, tick, ctx);
    case EnemyKind::OBSIDIAN_FANG: return fang_defence(rules, e, a, tick, ctx);
    case EnemyKind::REGENT_HINGE: return hinge_defence(e, a, colour, tick, ctx);
    case EnemyKind::SENTRY: return e.phase == kPhaseSentryOpen ? a : fixed_mul(a, rules.sentry_armour_mult);
    case EnemyKind::UMBRA_REGENT:
        if (!rules.regent) combat_fail("umbra-regent without prepared Regent units");
        if (!e.emergeFor && e.phase == kPhaseSiegeExposed && state_as<UmbraRegentState>(e).window)
            return fixed_mul(a, rules.regent->exposed_mult);
        return 0;
    case EnemyKind::WARDEN: return state_as<WardenState>(e).stallFor >= 1 ? a : 0;
    default: return a;
    }
}

bool frame_hit_enemy(CombatFrame& frame, std::size_t i, int64_t damage, int64_t seat, int64_t colour,
                     const HitContext* context) {
    touch_enemy(frame, i);
    const CombatRules& rules = *frame.rules;
    const EnemyBody& rule = rule_of(rules, frame.enemies[i]);
    if (seat >= 0) {
        if (static_cast<uint64_t>(seat) >= frame.tallies.size()) combat_fail("gunfire seat out of range");
        frame.tallies[static_cast<std::size_t>(seat)].engaged = true;
    }
    {
        EnemyRecord& e = frame.enemies[i];
        e.pinnedFor.reset();
        e.pinnedPos.reset();
        if (gunfire_immune(rules, e)) {
            e.hitTick = frame.tick;
            return false;
        }
    }

    std::size_t t = i;
    if (rule.damage_parent) {
        const int64_t parent = frame.enemies[i].parent.value_or(-1);
        const auto it = std::find_if(frame.enemies.begin(), frame.enemies.end(),
                                     [parent](const EnemyRecord& e) { return e.id == parent && !e.gone; });
        if (it == frame.enemies.end()) return false;
        t = static_cast<std::size_t>(it - frame.enemies.begin());
        touch_enemy(frame, t);
    }

    ShipRecord* ship = nullptr;
    if (seat >= 0 && static_cast<uint64_t>(seat) < frame.seats.size() && frame.seats[static_cast<std::size_t>(seat)])
        ship = &*frame.seats[static_cast<std::size_t>(seat)];

    int64_t h = 0;
    if (rule.damage_parent) {
        h = fixed_mul(damage, rule.damage_parent_multiplier);
    } else {
        const int64_t a =
            ship ? diminishing_milli(upgrade_count(ship->run, "attune-key"), frame.upgrades->ATTUNE_KEY_STEP_MILLI) : 0;
        HitContext attuned;
        const HitContext* ctx = context;
        if (a > 0 && context) {
            attuned = *context;
            attuned.attuneMilli = a;
            attuned.hasAttune = true;
            ctx = &attuned;
        }
        h = enemy_damage_after_defences(rules, frame.enemies[i], damage, colour, frame.tick, ctx);
    }
    frame.enemies[i].hitTick = frame.tick;
    if (h <= 0) return false;

    EnemyRecord& target = frame.enemies[t];
    if (seat >= 0) {
        SeatTally& tally = frame.tallies[static_cast<std::size_t>(seat)];
        tally.damageDealt = wrap_add(tally.damageDealt, h);
        if (rules.track_contributions && ship) {
            const std::string key = std::to_string(ship->id);
            const int64_t gain = std::min(h, target.hp);
            if (!target.contributions) target.contributions.emplace();
            auto& list = *target.contributions;
            const auto it = std::find_if(list.begin(), list.end(), [&key](const auto& p) { return p.first == key; });
            if (it != list.end())
                it->second = wrap_add(it->second, gain);
            else
                list.emplace_back(key, gain);
        }
        if (rule.track_local_hits)
            set_local_hit(frame.enemies[i].common, static_cast<uint32_t>(std::min<int64_t>(seat, UINT32_MAX)),
                          frame.tick);
    }
    target.hp = wrap_sub(target.hp, h);
    if (target.hp > 0) return false;
    target.hp = 0;
    target.gone = frame.tick;
    target.despawnCause = rule_of(rules, target).attack_object ? ENEMY_DESPAWN_ATTACK_OBJECT : ENEMY_DESPAWN_KILLED;
    if (seat >= 0) {
        target.killer = seat;
        if (ship && !ship->sigChargeTicks.empty() && upgrade_count(ship->run, "signature-refund") >= 1)
            ship->sigChargeTicks[0] = wrap_sub(ship->sigChargeTicks[0], frame.upgrades->SIGNATURE_REFUND_TICKS);
    }
    return true;
}

void area_gunfire(CombatFrame& frame, Vec centre, int64_t radius, int64_t damage, const ShipRecord& ship,
                  Vec direction) {
    const int64_t seat = ship.seat;
    const int64_t colour = ship.attune;
    const Vec from = ship.pos;
    const uint32_t n = frame.grid.query(centre.x, centre.y, centre.x, centre.y, radius);
    // The frame's hits may query the grid again; keep this call's candidates.
    const std::vector<int32_t> candidates(frame.grid.found.begin(), frame.grid.found.begin() + n);
    std::vector<int64_t> credited;
    for (const int32_t c : candidates) {
        const auto d = static_cast<std::size_t>(c);
        if (d >= frame.enemies.size() || d >= frame.hitBodies.size()) continue;
        const EnemyRecord& e = frame.enemies[d];
        const int64_t credit = frame.hitBodies[d].creditId;
        if (e.gone || std::find(credited.begin(), credited.end(), credit) != credited.end()) continue;
        if (vec_length(vec_sub(centre, e.pos)) > radius) continue;
        HitContext context;
        context.pos = e.pos;
        context.vel = direction;
        context.point = from;
        context.hasPoint = true;
        frame_hit_enemy(frame, d, damage, seat, colour, &context);
        credited.push_back(credit);
    }
}

} // namespace hv::combat
