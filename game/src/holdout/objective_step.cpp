#include "holdout/objective_step.h"

#include <cstring>

#include "content/enemy_tuning.h"
#include "enemy/latch_marks.h"
#include "enemy/siege_ops.h"
#include "enemy/siege_target.h"
#include "holdout/berth.h"
#include "holdout/prepared.h"
#include "holdout/yard_ops.h"
#include "math/fixed.h"
#include "records/telegraph.h"

namespace hv::holdout {

namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kContactTicks = 30;
constexpr int64_t kLeechHolding = 56;
constexpr int64_t kRetired = 2;

[[nodiscard]] Vec pos_of(const ObjectiveRecord& o) { return Vec{o.x, o.y}; }
[[nodiscard]] int64_t distance(Vec a, Vec b) { return vec_length(vec_sub(a, b)); }
[[nodiscard]] Vec along(Vec from, Vec u, int64_t length) {
    return vec_add(from, Vec{fixed_mul(u.x, length), fixed_mul(u.y, length)});
}
[[nodiscard]] bool bit(uint64_t mask, size_t i) { return i < 64 && ((mask >> i) & 1u) != 0; }
[[nodiscard]] uint64_t bit_of(size_t i) { return i < 64 ? uint64_t{1} << i : 0; }

// floor(id / count) mod size, never negative.
[[nodiscard]] size_t spread_index(int64_t id, size_t count, size_t size) {
    const int64_t q = floor_div(id, static_cast<int64_t>(count));
    const int64_t m = static_cast<int64_t>(size);
    return static_cast<size_t>(((q % m) + m) % m);
}

// First wins ties; the list must not be empty.
[[nodiscard]] size_t nearest_index(const std::vector<ObjectiveRecord>& objs, Vec point) {
    size_t best = 0;
    for (size_t i = 1; i < objs.size(); ++i)
        if (distance(pos_of(objs[i]), point) < distance(pos_of(objs[best]), point)) best = i;
    return best;
}

[[nodiscard]] std::optional<size_t> index_of(const std::vector<ObjectiveRecord>& objs, int64_t id) {
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i].id == id) return i;
    return std::nullopt;
}

[[nodiscard]] bool living(const std::optional<ShipRecord>& seat) { return seat && !seat->downed; }

[[nodiscard]] const ShipRecord* nearest_ship(const std::vector<std::optional<ShipRecord>>* ships, Vec point) {
    const ShipRecord* best = nullptr;
    if (!ships) return best;
    for (const std::optional<ShipRecord>& seat : *ships)
        if (living(seat) && (!best || distance(seat->pos, point) < distance(best->pos, point))) best = &*seat;
    return best;
}

[[nodiscard]] bool always_hunts(EnemyKind k) {
    return k == EnemyKind::CHIMERA || k == EnemyKind::EXECUTIONER || k == EnemyKind::OBSIDIAN_FANG;
}
[[nodiscard]] bool burrowed(EnemyKind k) { return k == EnemyKind::BURR || k == EnemyKind::HIVE; }

// One pass over the enemies; the members hold what every step shares.
struct Pass {
    const StrikeContext& c;
    const HoldoutPrepared& p;
    const std::vector<EnemyRecord>& in;
    bool remnant;
    StrikeResult out;
    std::vector<ObjectiveRecord> alive;
    std::vector<ObjectiveRecord> hotAlive;
    std::vector<int64_t> hotIds;
    std::vector<int64_t> hotShieldIds;
    std::vector<bool> attacker;

    [[nodiscard]] const std::string& role(EnemyKind kind) const {
        static const std::string none;
        const HoldoutRole* row = role_or_null(p, kind);
        return row ? row->role : none;
    }
    [[nodiscard]] int64_t radius(EnemyKind kind) const { return radius_or_zero(p, kind); }
    [[nodiscard]] Vec home_of(size_t j) const { return j < out.enemies.size() ? out.enemies[j].home : in[j].home; }

    // Another attacker with a smaller id stands too close to point.
    [[nodiscard]] bool crowded(size_t i, Vec point, int64_t r) const {
        for (size_t j = 0; j < in.size(); ++j) {
            if (j == i || !attacker[j] || in[j].id >= in[i].id) continue;
            if (distance(home_of(j), point) < wrap_add(radius(in[j].kind), r)) return true;
        }
        return false;
    }

    [[nodiscard]] std::vector<BerthCircle> attacker_homes(size_t i) const {
        std::vector<BerthCircle> spots;
        for (size_t j = 0; j < in.size(); ++j) {
            if (j == i || !attacker[j]) continue;
            const Vec h = home_of(j);
            spots.push_back({h.x, h.y, radius(in[j].kind)});
        }
        return spots;
    }

    void effect(int64_t id, int64_t amount, const char* name, std::vector<int64_t>* hurt, const EnemyRecord* by) {
        apply_objective_effect(out.objectives, id, amount, c.tick, name, hurt, by);
    }

    void place_artillery(EnemyRecord& e, size_t i, const std::vector<ObjectiveRecord>& mine) const;
    // True when the enemy is engaged (a hunter at its prey).
    [[nodiscard]] bool position(EnemyRecord& e, size_t i, const std::vector<ObjectiveRecord>& mine) const;
    void step(size_t i);
};

void Pass::place_artillery(EnemyRecord& e, size_t i, const std::vector<ObjectiveRecord>& mine) const {
    const int64_t r = radius(e.kind);
    const ObjectiveRecord& o = mine[nearest_index(mine, e.pos)];
    const Vec at = pos_of(o);
    const Vec d = at == Vec{0, 0} ? e.facing : vec_direction(at);
    const size_t dirs = p.arty_dirs.size();
    if (dirs == 0) return;
    std::vector<Vec> candidates;
    for (int64_t ring = 0; ring < 3; ++ring) {
        const int64_t reach =
            wrap_add(wrap_add(wrap_add(p.objective_r, r), wrap_mul(wrap_mul(2, r), ring)), p.arty_standoff);
        for (const Vec& a : p.arty_dirs) {
            const Vec turned{wrap_sub(fixed_mul(a.x, d.x), fixed_mul(a.y, d.y)),
                             wrap_add(fixed_mul(a.x, d.y), fixed_mul(a.y, d.x))};
            const Vec pushed = push_out_of_objectives(along(at, turned, reach), alive, r, p.objective_r, p.standoff, d);
            candidates.push_back(arena_clamp(p, pushed, r));
        }
    }
    for (const Vec& spot : candidates)
        if (spot == e.home && !crowded(i, spot, r)) return;
    const std::vector<BerthCircle> taken = attacker_homes(i);
    const auto free = [&](Vec spot) {
        for (const BerthCircle& b : taken)
            if (distance(Vec{b.x, b.y}, spot) < wrap_add(b.r, r)) return false;
        return true;
    };
    for (size_t ring = 0; ring < 3; ++ring) {
        std::optional<Vec> best;
        for (size_t k = ring * dirs; k < (ring + 1) * dirs; ++k)
            if (free(candidates[k]) && (!best || distance(candidates[k], e.pos) < distance(*best, e.pos)))
                best = candidates[k];
        if (best) {
            e.home = *best;
            return;
        }
    }
    e.home = candidates[spread_index(e.id, mine.size(), dirs)];
}

bool Pass::position(EnemyRecord& e, size_t i, const std::vector<ObjectiveRecord>& mine) const {
    const int64_t r = radius(e.kind);
    const bool hunts = always_hunts(e.kind) || (!burrowed(e.kind) && p.has_modifier("blood-hunt"));
    const ShipRecord* ship = hunts || remnant ? nearest_ship(c.ships, e.pos) : nullptr;
    if (ship) {
        const int64_t standoff = hunts ? p.hunt_standoff : p.chase_standoff;
        const Vec u = vec_direction(vec_sub(ship->pos, e.pos));
        const int64_t reach = distance(ship->pos, e.pos);
        const int64_t clearance = wrap_add(p.objective_r, r);
        const ObjectiveRecord* block = nullptr;
        int64_t block_t = 0;
        Vec block_foot;
        for (const ObjectiveRecord& o : alive) {
            const Vec v = vec_sub(pos_of(o), e.pos);
            const int64_t t = fixed_dot_terms(v, u);
            if (t <= 0 || t >= reach) continue;
            const Vec foot = along(e.pos, u, t);
            if (distance(foot, pos_of(o)) >= clearance) continue;
            if (!block || t < block_t) {
                block = &o;
                block_t = t;
                block_foot = foot;
            }
        }
        Vec aim = ship->pos;
        if (block) {
            const int64_t k = wrap_add(clearance, p.standoff);
            const Vec off = vec_sub(block_foot, pos_of(*block));
            const Vec s = vec_length(off) < kOne ? Vec{-u.y, u.x} : vec_direction(off);
            aim = along(along(pos_of(*block), s, k), u, k);
        }
        const Vec w = distance(e.pos, aim) < kOne ? e.facing : vec_direction(vec_sub(e.pos, aim));
        e.home = push_out_of_objectives(along(aim, w, wrap_add(standoff, r)), alive, r, p.objective_r, p.standoff, w);
        return hunts && distance(e.pos, ship->pos) < wrap_add(wrap_add(standoff, r), p.stuck_move);
    }
    const ObjectiveRecord& o = mine[nearest_index(mine, e.pos)];
    const int64_t ring = wrap_add(wrap_add(wrap_add(p.objective_r, r), p.berth_band), p.seat_clearance);
    if (!attacker[i]) {
        const size_t n = p.berth_dirs.size();
        if (n == 0) return false;
        const size_t start = spread_index(e.id, mine.size(), n);
        Vec spot;
        for (size_t step = 0; step < n; ++step) {
            spot = along(pos_of(o), p.berth_dirs[(start + step) % n], ring);
            if (step + 1 == n || clear_of_solids(p, spot, r)) break;
        }
        e.home = push_out_of_objectives(spot, alive, r, p.objective_r, wrap_add(p.seat_clearance, p.berth_band),
                                        e.facing);
        return false;
    }
    const bool kept = open_berth_spot(p, alive, e.home, r) &&
                      (burrowed(e.kind) || in_berth_ring(p, pos_of(o), e.home, r)) && !crowded(i, e.home, r);
    if (!kept) {
        const uint32_t seed =
            static_cast<uint32_t>(c.tick) + static_cast<uint32_t>(e.id) * static_cast<uint32_t>(2654435761u);
        if (const std::optional<Vec> spot =
                find_berth_spot(p, alive, pos_of(o), r, e.pos, static_cast<int32_t>(seed), attacker_homes(i)))
            e.home = *spot;
    }
    return burrowed(e.kind);
}

void Pass::step(size_t i) {
    EnemyRecord e = in[i];
    const enemy::EnemyTuning& units = *c.units;
    std::vector<int64_t>* hurt = c.hurtIds;

    if (enemy::is_seeking(e)) {
        if (const ShipRecord* ship = nearest_ship(c.ships, e.pos)) e.home = ship->pos;
        out.enemies.push_back(std::move(e));
        return;
    }
    if (e.kind == EnemyKind::TORCH) {
        const int64_t burnt = enemy::torch_blast_at(e, c.tick);
        if (index_of(out.objectives, burnt)) effect(burnt, units.torch.BLAST_DMG, "hurt", hurt, &e);
    }
    if (e.kind == EnemyKind::LEECH) {
        if (const auto refund = enemy::leech_refund(e, units.leech))
            effect(refund->first, refund->second, "refill", nullptr, nullptr);
        if (const auto bite = enemy::leech_blast(e, units.leech)) effect(bite->first, bite->second, "hurt", hurt, &e);
    }
    const std::string& my_role = role(e.kind);
    if (e.gone && *e.gone == c.tick && e.despawnCause == ENEMY_DESPAWN_KILLED && p.has_modifier("last-laugh") &&
        my_role == "siege-elite") {
        TelegraphRequest laugh;
        laugh.x = e.pos.x;
        laugh.y = e.pos.y;
        laugh.r = p.last_laugh_r;
        laugh.fillTicks = p.last_laugh_fill_ticks;
        laugh.dmg = p.last_laugh_dmg;
        laugh.notes = std::make_shared<const TelegraphNotes>(make_last_laugh_notes(e.id));
        out.telegraphs.push_back(std::move(laugh));
    }

    const bool finale = e.kind == p.finale_kind;
    const bool siege_kind = e.kind == EnemyKind::CULVERIN || e.kind == EnemyKind::LEECH || e.kind == EnemyKind::SAPPER;
    std::optional<ObjectiveRecord> chosen;
    if ((siege_kind || e.common.holdoutObjective) && !finale && !hotAlive.empty()) {
        const auto held = [&](int64_t id) -> std::optional<ObjectiveRecord> {
            for (const ObjectiveRecord& o : hotAlive)
                if (o.id == id) return o;
            return std::nullopt;
        };
        if (e.common.holdoutObjective) chosen = held(*e.common.holdoutObjective);
        if (!chosen) chosen = held(c.siegeObjective);
        if (!chosen) chosen = hotAlive[nearest_index(hotAlive, e.pos)];
        e.common.holdoutObjective = chosen->id;
    }
    std::vector<ObjectiveRecord> mine = hotAlive;
    std::vector<int64_t> ids = hotIds;
    std::vector<int64_t> shields = hotShieldIds;
    if (e.common.holdoutObjective && !finale) {
        mine.clear();
        ids.clear();
        shields.clear();
        if (chosen) {
            mine.push_back(*chosen);
            ids.push_back(chosen->id);
            if (chosen->shield > 0) shields.push_back(chosen->id);
        }
    }

    bool engaged = false;
    bool busy_test = true;
    if (my_role == "siege-elite") {
        // Content may give the elite role to a kind without a siege policy:
        // that one only takes the busy test.
        if (enemy::is_siege_elite(e.kind)) {
            std::vector<enemy::SiegeCandidate> candidates;
            for (const ObjectiveRecord& o : mine) candidates.push_back({o.id, pos_of(o)});
            const enemy::SiegePolicyContext policy{candidates, c.random, p.objective_r, p.bounds.get(), c.tick};
            enemy::siege_target(e, policy, units);
            if (const auto at = index_of(out.objectives, siege_elite_target(e))) {
                out.besieged |= bit_of(*at);
                engaged = true;
                busy_test = false;
            }
        }
    } else if (const HoldoutRole* row = role_or_null(p, e.kind); row && row->attack_object) {
        out.enemies.push_back(std::move(e));
        return;
    } else if (e.kind == EnemyKind::CULVERIN) {
        if (!mine.empty()) {
            enemy::update_lane_gun_marks(e, ids);
            place_artillery(e, i, mine);
            engaged = e.target != -1 || enemy::lane_gun_mark(e) != -1;
            busy_test = !engaged;
        }
    } else if (e.kind == EnemyKind::LEECH) {
        enemy::leech_set_lists(e, shields, ids);
        const int64_t mark = enemy::leech_drain_ready(e, units.leech);
        if (const auto at = index_of(out.objectives, mark)) {
            out.drained |= bit_of(*at);
            const int64_t before = out.objectives[*at].shield;
            effect(mark, p.leech_drain, "drain", hurt, &e);
            const int64_t gained = hurt ? p.leech_drain : wrap_sub(before, out.objectives[*at].shield);
            enemy::leech_feed(e, gained, units.leech);
            engaged = true;
        } else {
            engaged = e.phase == kLeechHolding;
        }
        busy_test = !engaged;
    } else if (e.kind == EnemyKind::SAPPER) {
        enemy::sapper_update_marks(e, ids);
        const int64_t mark = enemy::sapper_bite_ready(e, units.sapper);
        if (const auto at = index_of(out.objectives, mark)) {
            out.besieged |= bit_of(*at);
            effect(mark, p.siege_damage, "hurt", hurt, &e);
            engaged = true;
            busy_test = false;
        }
    } else if (e.kind == EnemyKind::TORCH) {
        enemy::torch_update_marks(e, hotIds);
    } else if (!mine.empty()) {
        engaged = position(e, i, mine);
        busy_test = !engaged;
    }
    if (busy_test) engaged = enemy::is_pressing(e) || e.frozenFor > 0;

    // An already gone enemy keeps its gone tick.
    if (remnant && c.clearTick < 0 && !engaged && my_role != "siege-elite" && !e.gone &&
        e.pinnedFor.value_or(0) >= p.stuck_ticks) {
        e.hp = 0;
        e.gone = c.tick;
        e.despawnCause = kRetired;
        e.killer.reset();
    }
    out.enemies.push_back(std::move(e));
}

} // namespace

void record_contact(ObjectiveRecord& objective, int64_t x, int64_t y, int64_t id, int64_t tick, bool siege,
                    bool shielded) {
    std::vector<ObjectiveContact>& list = objective.contacts;
    std::erase_if(list, [&](const ObjectiveContact& c) { return wrap_sub(tick, c.tick) > kContactTicks; });
    for (ObjectiveContact& c : list)
        if (c.attackerId == id) {
            c = ObjectiveContact{id, x, y, tick, siege, shielded};
            return;
        }
    if (list.size() >= kObjectiveContactsMax) list.erase(list.begin());
    list.push_back(ObjectiveContact{id, x, y, tick, siege, shielded});
}

void apply_objective_effect(std::vector<ObjectiveRecord>& objectives, int64_t id, int64_t amount, int64_t tick,
                            const char* name, std::vector<int64_t>* hurtIds, const EnemyRecord* attacker) {
    const bool hurt = std::strcmp(name, "hurt") == 0;
    const bool drain = std::strcmp(name, "drain") == 0;
    const bool siege = attacker && (attacker->kind == EnemyKind::LEECH || attacker->kind == EnemyKind::SAPPER);
    for (ObjectiveRecord& o : objectives) {
        if (o.id != id) continue;
        const int64_t hp = o.hp;
        const int64_t shield = o.shield;
        const auto contact = [&] {
            record_contact(o, attacker->pos.x, attacker->pos.y, attacker->id, tick, siege, shield > 0);
        };
        if (hurtIds && (hurt || drain)) {
            hurtIds->push_back(id);
            o.hitTick = tick;
            if (attacker && amount > 0) contact();
            continue;
        }
        if (o.hp > 0 && amount > 0)
            o = hurt ? objective_damage(o, amount, tick)
                     : drain ? objective_drain_shield(o, amount, tick) : objective_add_shield(o, amount);
        if (attacker && amount > 0 && (hurtIds || o.hp < hp || o.shield < shield)) contact();
    }
}

StrikeResult resolve_objective_strikes(const StrikeContext& context, bool remnant) {
    static const std::vector<ObjectiveRecord> kNoObjectives;
    static const std::vector<EnemyRecord> kNoEnemies;
    const std::vector<ObjectiveRecord>& objs = context.objectives ? *context.objectives : kNoObjectives;
    Pass pass{context, *context.tables, context.enemies ? *context.enemies : kNoEnemies, remnant, {}, {}, {}, {}, {}, {}};
    for (size_t i = 0; i < objs.size(); ++i) {
        if (objs[i].hp <= 0) continue;
        pass.alive.push_back(objs[i]);
        if (!bit(context.hot, i)) continue;
        pass.hotAlive.push_back(objs[i]);
        pass.hotIds.push_back(objs[i].id);
        if (objs[i].shield > 0) pass.hotShieldIds.push_back(objs[i].id);
    }
    pass.out.objectives = objs;
    for (const EnemyRecord& e : pass.in) pass.attacker.push_back(support_candidate(pass.p, e));
    for (size_t i = 0; i < pass.in.size(); ++i) pass.step(i);

    StrikeResult out = std::move(pass.out);
    if (!context.strikes) return out;
    const int64_t tick = context.tick;
    int64_t strike_id = -2;
    for (const HazardStrike& strike : *context.strikes) {
        const int64_t id = strike_id;
        strike_id = wrap_sub(strike_id, 1);
        if (strike.damagesObjectives == std::optional<bool>(false)) continue;
        for (size_t j = 0; j < out.objectives.size(); ++j) {
            ObjectiveRecord& o = out.objectives[j];
            if (o.hp <= 0 || !bit(context.hot, j) || (strike.objective && *strike.objective != o.id)) continue;
            if (!HazardStrike::contains(strike, pos_of(o), context.tables->objective_r)) continue;
            const bool shielded = o.shield > 0;
            if (context.hurtIds) {
                context.hurtIds->push_back(o.id);
                o.hitTick = tick;
                if (strike.dmg > 0) record_contact(o, strike.pos.x, strike.pos.y, id, tick, false, shielded);
                continue;
            }
            const ObjectiveRecord before = o;
            o = objective_damage(o, strike.dmg, tick);
            if (strike.dmg > 0 && (o.hp < before.hp || o.shield < before.shield))
                record_contact(o, strike.pos.x, strike.pos.y, id, tick, false, shielded);
        }
    }
    return out;
}

StrikeResult holdout_objective_strikes(const YardState& yard, const YardStrikeInput& input, bool remnant) {
    StrikeContext c;
    c.objectives = &yard.objs;
    c.hot = static_cast<uint64_t>(yard.hot);
    c.clearTick = yard.clearTick;
    const size_t site = static_cast<size_t>(yard.site);
    if (yard.phase == static_cast<int64_t>(YardPhase::LIVE) && yard.site >= 0 && site < yard.objs.size() &&
        yard.objs[site].hp > 0 && bit(c.hot, site))
        c.siegeObjective = yard.objs[site].id;
    c.ships = input.ships;
    c.enemies = input.enemies;
    c.strikes = input.strikes;
    c.tick = input.tick;
    c.random = input.random;
    c.units = input.units;
    c.tables = input.tables;
    return resolve_objective_strikes(c, remnant);
}

} // namespace hv::holdout
