#include "holdout/round_step.h"

#include <algorithm>
#include <bit>

#include "base/fatal.h"
#include "base/random.h"
#include "holdout/objective_step.h"
#include "holdout/prepared.h"
#include "holdout/threat.h"
#include "holdout/yard_ops.h"
#include "math/fixed.h"
#include "records/enemy_state_access.h"

namespace hv::holdout {

namespace {

constexpr int64_t kLive = 0, kBreak = 1, kLost = 2, kReady = 3;

[[nodiscard]] std::shared_ptr<YardState> clone_yard(const YardState& state) {
    return std::static_pointer_cast<YardState>(std::const_pointer_cast<EncounterState>(
        std::shared_ptr<const EncounterState>(state.clone())));
}

[[nodiscard]] bool is_siege_elite(const HoldoutPrepared& p, EnemyKind kind) {
    const size_t k = static_cast<size_t>(kind);
    return k < p.roles.size() && p.roles[k] && p.roles[k]->role == "siege-elite";
}

void lose(YardState& s) {
    s.phase = kLost;
    s.phaseTick = 0;
    clear_siege(s);
}

[[nodiscard]] bool is_short(const HoldoutPrepared& p, const YardState& s, const std::vector<int64_t>& sent, int64_t k) {
    for (size_t r = 0; r < s.plan.size() && r < p.nodes.size(); ++r)
        if (sent[r] < wrap_mul(s.plan[r], director_step(p.director, p.nodes[r].kind, k))) return true;
    return false;
}

// A round starts with no plan, nothing queued or paused, no focus and no site.
void clear_round_spawns(YardState& s) {
    s.plan.clear();
    s.spawnRows.clear();
    s.spawnTicks.clear();
    s.spawnPauseUntil = -1;
    s.spawnPausedTicks = 0;
    s.focusTick = -1;
    s.site = -1;
}

// A fresh yard for a new run: ids, positions, squad, seat lists and vessels stay.
void restart_yard(YardState& t, const HoldoutPrepared& p) {
    t.epoch = t.epoch ? wrap_add(*t.epoch, 1) : 1;
    t.completed = 0;
    t.bossWon = 0;
    t.victory = false;
    t.bossReward = false;
    t.victoryReady = std::vector<int64_t>();
    t.phase = kReady;
    t.phaseTick = 0;
    t.hot = static_cast<int64_t>(all_objectives(t.objs.size()));
    t.budgetBonus = 0;
    t.round = 1;
    t.milestone = 1 % p.milestone_every == 0;
    const int64_t hp = p.boss_hp_scaled(p.objective_hp, t.squadSize);
    const int64_t shield = p.boss_hp_scaled(p.objective_shield, t.squadSize);
    for (ObjectiveRecord& o : t.objs) o = objective_make(o.id, Vec{o.x, o.y}, hp, shield);
    clear_round_spawns(t);
    clear_siege(t);
    t.siegeTicket = t.lostTick = -1;
    t.besieged = 0;
    t.drained = 0;
    t.threat = YardThreat{std::vector<int64_t>(t.objs.size(), 0), 0, 0};
    t.sentTick = t.remnantTick = t.clearTick = -1;
    t.respawnsLeft = p.reserve_lives;
}

[[nodiscard]] SpawnRow elite_row(const HoldoutPrepared& p, const YardState& s, EnemyKind c, int64_t k, int64_t now) {
    SpawnRow row;
    row.kind = c;
    const bool finale = c == p.finale_kind;
    row.pos = finale ? p.finale_at : p.siege_at;
    row.exact = true;
    row.emerge = ExactNumber{true, p.siege_emerge_ticks, 0};
    row.seats = k;
    const int64_t cycle = finale ? std::max<int64_t>(0, wrap_sub(floor_div(s.round, p.finale_every), 1)) : 0;
    row.hpMilli = round_div(
        wrap_mul(director_hp_milli(p.director, c, k), wrap_add(wrap_mul(cycle, p.finale_health_step), 1000)), 1000);
    BirthOverrides fields;
    fields.category = 7;
    fields.siegeTicket = now;
    if (finale) fields.finaleCycle = cycle;
    if (s.site >= 0 && static_cast<size_t>(s.site) < s.objs.size()) {
        const ObjectiveRecord& o = s.objs[static_cast<size_t>(s.site)];
        const Vec d{wrap_sub(o.x, row.pos.x), wrap_sub(o.y, row.pos.y)};
        if (vec_length(d) >= 1) row.facing = vec_direction(d);
        fields.mark = o.id;
        fields.markX = o.x;
        fields.markY = o.y;
    }
    row.fields = fields;
    return row;
}

[[nodiscard]] bool notes_threaten(const TelegraphRecord& t) {
    if (!t.k) return false;
    if (t.k->lastLaugh) return *t.k->lastLaugh;
    return t.k->damagesObjectives.value_or(false);
}

} // namespace

void clear_siege(HoldoutState& state) {
    state.siegeQueue.clear();
    state.escorts.clear();
    state.siegeOwner = -1;
    state.siegeReadyTick = -1;
}

HoldoutFrame step_round(const HoldoutTickInput& in) {
    const HoldoutPrepared& P = *in.prepared;
    const std::vector<EnemyRecord>& input_enemies = *in.enemies;
    const int64_t now = in.tick;
    HoldoutFrame frame;
    frame.state = clone_yard(*in.state);
    YardState& s = *frame.state;

    // 1. Phase clock.
    // Clocks of a stored state may sit anywhere: they wrap, never overflow.
    if (s.phase == kReady) {
        if (!in.hold_ready) s.phaseTick = wrap_add(s.phaseTick, 1);
    } else if (s.phase == kBreak) {
        if (!in.hold_break) s.phaseTick = wrap_add(s.phaseTick, 1);
    } else {
        s.phaseTick = wrap_add(s.phaseTick, 1);
        if (s.phase == kLive && now < s.spawnPauseUntil) s.spawnPausedTicks = wrap_add(s.spawnPausedTicks, 1);
    }

    // 2. A boss reward is consumed first.
    if (s.bossReward.value_or(false)) {
        s.bossReward = false;
        s.phaseTick = 0;
        frame.enemies = input_enemies;
        frame.reward = 1;
        return frame;
    }

    int64_t present = 0;
    bool all_down = true;
    for (const auto& ship : *in.ships)
        if (ship) {
            ++present;
            all_down = all_down && ship->downed;
        }
    const int64_t k = std::max<int64_t>(1, present);

    // 3. Last reserve.
    if (s.lastReserve) {
        const int64_t used = std::count(in.respawned.begin(), in.respawned.end(), true);
        const int64_t left = wrap_sub(s.respawnsLeft, used);
        s.respawnsLeft = std::max<int64_t>(0, left);
        if (s.phase != kLost && left <= 0 && present > 0 && all_down) {
            lose(s);
            frame.enemies = input_enemies;
            return frame;
        }
    }

    // 4. READY.
    if (s.phase == kReady) {
        if (s.phaseTick >= P.stage_ticks) {
            s.phase = kLive;
            s.phaseTick = 0;
            s.spawnPauseUntil = -1;
            s.spawnPausedTicks = 0;
        }
        frame.enemies = input_enemies;
        return frame;
    }

    // 5. Roster.
    if (in.sent.size() != P.nodes.size()) fatal("holdout sent columns do not match the roster rows");

    // 6. New round.
    if (s.phase == kLive && s.plan.empty()) {
        HoldoutRoundPlan plan = plan_round(P, s.round, *in.random, s.budgetBonus);
        s.plan = std::move(plan.counts);
        s.spawnRows = std::move(plan.rows);
        s.spawnTicks = std::move(plan.ticks);
        choose_site(s, *in.random, now, true);
        s.siegeQueue = std::move(plan.siegeQueue);
        s.escorts = std::move(plan.escorts);
        s.budgetBonus = 0;
    }

    // 7. Squad.
    if (k != s.squadSize) {
        const int64_t H = P.boss_hp_scaled(P.objective_hp, k), S = P.boss_hp_scaled(P.objective_shield, k);
        for (ObjectiveRecord& o : s.objs) o = objective_rescale(o, H, S);
        s.squadSize = k;
    }

    // 8. Quota, remnant and the yard's enemies against the objectives.
    bool shortfall = false;
    if (s.phase == kLive && !s.plan.empty()) {
        shortfall = is_short(P, s, in.sent, k);
        if (shortfall) s.sentTick = s.remnantTick = -1;
    }
    if (s.phase == kLive && !shortfall) {
        if (s.sentTick < 0) s.sentTick = now;
        choose_site(s, *in.random, now, false);
    }
    const int64_t alive =
        std::count_if(input_enemies.begin(), input_enemies.end(), [](const EnemyRecord& e) { return !e.gone; });
    const bool remnant = s.phase == kLive && !shortfall &&
                         (alive <= P.remnant_at || wrap_sub(now, s.sentTick) >= P.remnant_after_ticks);
    if (remnant && s.remnantTick < 0) s.remnantTick = now;
    std::vector<EnemyRecord> E = input_enemies;
    std::vector<int64_t> events;
    s.threat = YardThreat{std::vector<int64_t>(s.objs.size(), 0), 0, 0};
    if (in.units) {
        const YardStrikeInput strike_in{in.ships, &input_enemies, in.strikes, now, in.random, in.units, &P};
        StrikeResult struck = holdout_objective_strikes(s, strike_in, remnant);
        static const std::vector<TelegraphRecord> kNoTelegraphs;
        s.threat = objective_threat(struck, struck.enemies, in.telegraphs ? *in.telegraphs : kNoTelegraphs,
                                    P.objective_r, now, P);
        s.objs = std::move(struck.objectives);
        s.besieged = static_cast<int64_t>(struck.besieged);
        s.drained = static_cast<int64_t>(struck.drained);
        E = std::move(struck.enemies);
        frame.telegraphs = std::move(struck.telegraphs);
    }
    const bool all_dead = std::none_of(s.objs.begin(), s.objs.end(), [](const ObjectiveRecord& o) { return o.hp > 0; });

    // 9. Lose.
    if (all_dead && s.phase != kLost) {
        lose(s);
        frame.enemies = std::move(E);
        frame.objective_events = std::move(events);
        return frame;
    }

    // 11. LOST.
    if (s.phase == kLost) {
        bool restart = false;
        for (size_t seat = 0; seat < in.ships->size(); ++seat)
            restart = restart || ((*in.ships)[seat] && seat < in.restart.size() && in.restart[seat]);
        if (restart) {
            std::shared_ptr<YardState> t = clone_yard(s);
            restart_yard(*t, P);
            frame.state = std::move(t);
            frame.restarted = 1;
            frame.reset = 1;
            frame.objective_events = std::vector<int64_t>();
            return frame;
        }
        frame.enemies = std::move(E);
        frame.objective_events = std::move(events);
        return frame;
    }

    // 12. BREAK.
    if (s.phase == kBreak) {
        frame.enemies = std::move(E);
        frame.objective_events = std::move(events);
        const int64_t length = s.milestone ? P.milestone_break_ticks : P.break_ticks;
        if (in.hold_break || s.phaseTick < length) return frame;
        const int64_t q = s.round % P.shield_rearm_every;
        const bool rearm = s.milestone || (q == 0 && !P.has_modifier("dead-grid"));
        for (ObjectiveRecord& o : s.objs) {
            if (o.hp <= 0) continue;
            if (s.milestone)
                o = objective_restore(o, now);
            else if (rearm)
                o = objective_refill_shield(o, now);
        }
        frame.refill = (q == 0 || s.milestone) ? 1 : 0;
        s.phase = kLive;
        s.phaseTick = 0;
        s.round = wrap_add(s.round, 1);
        s.milestone = s.round % P.milestone_every == 0;
        clear_round_spawns(s);
        clear_siege(s);
        s.siegeTicket = s.sentTick = s.remnantTick = s.clearTick = -1;
        return frame;
    }

    // 13. LIVE.
    choose_site(s, *in.random, now, false);
    if (s.siegeOwner == -2) {
        for (const EnemyRecord& e : E)
            if (is_siege_elite(P, e.kind) && get_state_siegeTicket(e) == s.siegeTicket) {
                s.siegeOwner = e.id;
                break;
            }
    }
    if (s.siegeOwner >= 0 &&
        std::none_of(E.begin(), E.end(), [&](const EnemyRecord& e) { return !e.gone && e.id == s.siegeOwner; })) {
        s.siegeOwner = -1;
        s.siegeReadyTick = -1;
        if (s.siegeQueue.empty()) {
            s.plan.assign(P.nodes.size(), 0);
            s.spawnRows.clear();
            s.spawnTicks.clear();
        }
    }
    std::vector<SpawnRow> elite_rows;
    if (s.siegeOwner == -1 && !s.siegeQueue.empty()) {
        const EnemyKind c = s.siegeQueue.front();
        s.siegeQueue.erase(s.siegeQueue.begin());
        if (!s.escorts.empty()) s.escorts.erase(s.escorts.begin());
        s.siegeOwner = -2;
        s.siegeTicket = now;
        choose_site(s, *in.random, now, true);
        elite_rows.push_back(elite_row(P, s, c, k, now));
    }
    shortfall = !s.plan.empty() && is_short(P, s, in.sent, k);
    if (!shortfall && s.sentTick < 0) s.sentTick = now;
    bool pending = !s.siegeQueue.empty() || s.siegeOwner != -1 || !events.empty();
    for (const TelegraphRecord& t : *in.telegraphs) pending = pending || notes_threaten(t);

    int64_t live = 0;
    bool tail_only = true;
    for (const EnemyRecord& e : E) {
        if (e.gone) continue;
        ++live;
        const size_t kind = static_cast<size_t>(e.kind);
        const bool has_role = kind < P.roles.size() && P.roles[kind];
        const bool tail = has_role && P.roles[kind]->role != "siege-elite" && !P.roles[kind]->attack_object &&
                          e.spawner && *e.spawner >= 0 && static_cast<size_t>(*e.spawner) < P.nodes.size() &&
                          P.nodes[static_cast<size_t>(*e.spawner)].kind == e.kind &&
                          P.nodes[static_cast<size_t>(*e.spawner)].vars[TAIL] >= 1;
        tail_only = tail_only && tail;
    }
    bool clears = false;
    if (!shortfall && live == 0) {
        clears = !pending;
    } else if (!shortfall && live >= 1 && live <= P.remnant_at && tail_only) {
        if (s.milestone)
            for (EnemyRecord& e : E)
                if (!e.gone) {
                    e.gone = now;
                    e.hp = 0;
                    e.despawnCause = 3;
                    e.killer.reset();
                }
        clears = !pending;
    }
    if (!clears)
        s.clearTick = -1;
    else if (s.clearTick < 0)
        s.clearTick = now;

    frame.enemies = std::move(E);
    frame.objective_events = std::move(events);
    if (!clears || wrap_sub(now, s.clearTick) < P.clear_ticks) {
        frame.spawns = std::move(elite_rows);
        return frame;
    }
    s.phase = kBreak;
    s.phaseTick = 0;
    s.completed = s.round;
    if (s.round % P.finale_every == 0) {
        s.victory = true;
        s.victoryReady = std::vector<int64_t>();
        s.bossWon = s.round;
        frame.reward = 0;
    } else {
        frame.reward = s.milestone ? 1 : 0;
    }
    return frame;
}

} // namespace hv::holdout
