#include "holdout/yard_ops.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

#include "base/random.h"
#include "holdout/prepared.h"
#include "math/fixed.h"
#include "records/enemy_state_access.h"

namespace hv::holdout {

namespace {

[[nodiscard]] bool bit(uint64_t set, size_t i) { return i < 64 && ((set >> i) & 1u); }

// Most spawns one role may plan in a round, and most extra elites: far
// above any tuned budget, it keeps a stored round or a huge budget from
// stalling the tick.
constexpr int64_t kMostPicks = 4096;

// Masks are 64 bits wide: objectives past the 64th are never hot.
[[nodiscard]] size_t objective_count(const HoldoutState& s) { return std::min<size_t>(s.objs.size(), 64); }

[[nodiscard]] int64_t clamp_low_first(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

[[nodiscard]] std::vector<size_t> members(uint64_t set, size_t n, bool wanted) {
    std::vector<size_t> out;
    for (size_t i = 0; i < n; ++i)
        if (bit(set, i) == wanted) out.push_back(i);
    return out;
}

} // namespace

int64_t holdout_role_code(const HoldoutPrepared& prepared, size_t node) {
    const std::string& role = holdout_role_row(prepared, prepared.nodes[node].kind).role;
    if (role == "specialist") return 1;
    if (role == "siege") return 2;
    if (role == "siege-elite") return 3;
    return 0;
}

std::vector<size_t> node_pair_group(const HoldoutPrepared& prepared, size_t node) {
    std::vector<size_t> out{node};
    const int64_t pair = prepared.nodes[node].vars[PAIR];
    if (pair > 0)
        for (size_t i = 0; i < prepared.nodes.size(); ++i)
            if (prepared.nodes[i].vars[PAIR] == pair && prepared.nodes[i].vars[SUPPORT] > 0) out.push_back(i);
    return out;
}

bool node_ready(const HoldoutPrepared& prepared, size_t node, int64_t round) {
    const SpawnerNode& n = prepared.nodes[node];
    if (n.vars[SUPPORT] > 0 || n.vars[WEIGHT] < 1 || holdout_role_row(prepared, n.kind).attack_object) return false;
    for (const size_t g : node_pair_group(prepared, node))
        if (prepared.nodes[g].vars[FROM] > round) return false;
    return true;
}

int64_t node_cost(const HoldoutPrepared& prepared, size_t node) {
    return std::max<int64_t>(1, prepared.nodes[node].vars[COST]);
}

std::vector<size_t> ready_nodes(const HoldoutPrepared& prepared, int64_t code, int64_t round) {
    std::vector<size_t> out;
    for (size_t i = 0; i < prepared.nodes.size(); ++i)
        if (holdout_role_code(prepared, i) == code && node_ready(prepared, i, round)) out.push_back(i);
    return out;
}

int64_t pick_ready_node(const HoldoutPrepared& prepared, const std::vector<size_t>& nodes, Random& random) {
    std::vector<std::vector<size_t>> groups;
    for (const size_t r : nodes) {
        const int64_t family = prepared.nodes[r].vars[FAMILY];
        auto it = groups.end();
        if (family > 0)
            it = std::find_if(groups.begin(), groups.end(),
                              [&](const std::vector<size_t>& g) { return prepared.nodes[g[0]].vars[FAMILY] == family; });
        if (it == groups.end())
            groups.push_back({r});
        else
            it->push_back(r);
    }
    // Weights come from content: the sum saturates instead of wrapping.
    int64_t total = 0;
    for (const auto& g : groups) total = std::clamp<int64_t>(wrap_add(total, prepared.nodes[g[0]].vars[WEIGHT]), -(1LL << 52), 1LL << 52);
    if (groups.empty() || total <= 0) return -1;
    int64_t r = Random::range(random, 0, total - 1);
    for (const auto& g : groups) {
        const int64_t w = prepared.nodes[g[0]].vars[WEIGHT];
        if (r < w) return static_cast<int64_t>(g[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(g.size()) - 1))]);
        r = wrap_sub(r, w);
    }
    return -1;
}

int64_t spawn_window_ticks(const HoldoutPrepared& prepared, int64_t round) {
    if (round % prepared.milestone_every != 0)
        return wrap_add(prepared.spawn_base_ticks, wrap_mul(wrap_sub(round, 1), prepared.spawn_step_ticks));
    return wrap_add(prepared.milestone_spawn_base_ticks,
                    wrap_mul(wrap_sub(round / prepared.milestone_every, 1), prepared.milestone_spawn_step_ticks));
}

int64_t role_budget(const HoldoutPrepared& prepared, int64_t code, int64_t round) {
    const bool milestone = round % prepared.milestone_every == 0;
    int64_t base = 0;
    if (code == 2) {
        return milestone ? 0 : wrap_add(wrap_mul(wrap_sub(round, 1), prepared.siege_budget_step), prepared.siege_budget_base);
    } else if (code == 1) {
        std::optional<int64_t> first;
        for (const SpawnerNode& n : prepared.nodes) {
            const size_t i = static_cast<size_t>(&n - prepared.nodes.data());
            if (holdout_role_code(prepared, i) == 1 && n.vars[WEIGHT] > 0 && n.vars[SUPPORT] == 0)
                first = first ? std::min(*first, n.vars[FROM]) : n.vars[FROM];
        }
        if (!first || round < *first) return 0;
        base = wrap_add(wrap_mul(wrap_sub(round, *first), prepared.specialist_budget_step), prepared.specialist_budget_base);
    } else if (code == 0) {
        base = wrap_add(wrap_mul(wrap_sub(round, 1), prepared.support_budget_step), prepared.support_budget_base);
    }
    return milestone ? round_div(wrap_mul(base, prepared.milestone_mult_milli), 1000) : base;
}

HoldoutRoundPlan plan_round(const HoldoutPrepared& prepared, int64_t round, Random& random, int64_t bonus) {
    HoldoutRoundPlan out;
    out.counts.assign(prepared.nodes.size(), 0);
    if (round % prepared.finale_every == 0) {
        out.siegeQueue.push_back(prepared.finale_kind);
        return out;
    }
    const int64_t h = round % prepared.milestone_every;
    auto queue = [&](int64_t node) {
        if (node >= 0) out.siegeQueue.push_back(prepared.nodes[static_cast<size_t>(node)].kind);
    };
    if (h == 0) {
        const std::vector<size_t> elites = ready_nodes(prepared, 3, round);
        bool debut = false;
        if (round < prepared.finale_every)
            for (const size_t e : elites)
                if (prepared.nodes[e].vars[FROM] == round) {
                    queue(static_cast<int64_t>(e));
                    debut = true;
                    break;
                }
        if (!debut) queue(pick_ready_node(prepared, elites, random));
        // Bounded: a snapshot may carry any round.
        const int64_t extra = std::min<int64_t>(wrap_sub(round, 1) / prepared.finale_every, kMostPicks);
        for (int64_t i = 0; i < extra; ++i) queue(pick_ready_node(prepared, elites, random));
    }
    int64_t b = std::max<int64_t>(bonus, 0);
    for (const int64_t code : {int64_t{0}, int64_t{1}, int64_t{2}}) {
        const std::vector<size_t> ready = ready_nodes(prepared, code, round);
        int64_t budget = role_budget(prepared, code, round);
        if (code == 0) {
            if (h == 0) b = round_div(wrap_mul(prepared.milestone_mult_milli, b), 1000);
            budget = wrap_add(budget, b);
        }
        std::vector<int64_t> picks;
        // Bounded: content with tiny costs and a huge budget still plans quickly.
        while (budget >= 1 && static_cast<int64_t>(picks.size()) < kMostPicks) {
            const int64_t n = pick_ready_node(prepared, ready, random);
            if (n < 0) break;
            const int64_t cost = prepared.nodes[static_cast<size_t>(n)].vars[COST];
            const int64_t w = std::max<int64_t>(1, cost);
            if (budget < cost) {
                if (Random::range(random, 0, w - 1) < budget) picks.push_back(n);
                break;
            }
            picks.push_back(n);
            budget = wrap_sub(budget, w);
            if (budget <= 0) break;
        }
        if (code == 1 && h != 0 && round > prepared.milestone_every && prepared.has_modifier("aftershock")) {
            const int64_t n = pick_ready_node(prepared, ready, random);
            if (n >= 0) picks.push_back(n);
        }
        // A window below 0 (broken content) spreads nothing: every spawn is due at once.
        const __int128 window = std::max<int64_t>(0, spawn_window_ticks(prepared, round));
        for (size_t k = picks.size(); k > 1; --k)
            std::swap(picks[k - 1], picks[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(k) - 1))]);
        const __int128 count = static_cast<__int128>(picks.size());
        for (size_t i = 0; i < picks.size(); ++i) {
            const auto lo = static_cast<int64_t>(window * static_cast<__int128>(i) / count);
            const auto hi = static_cast<int64_t>(window * static_cast<__int128>(i + 1) / count);
            const int64_t off = Random::range(random, 0, std::max<int64_t>(hi - lo - 1, 0));
            for (const size_t g : node_pair_group(prepared, static_cast<size_t>(picks[i]))) {
                ++out.counts[g];
                out.rows.push_back(static_cast<int64_t>(g));
                out.ticks.push_back(lo + off);
            }
        }
    }
    return out;
}

void choose_site(YardState& state, Random& random, int64_t tick, bool force) {
    const size_t n = objective_count(state);
    const auto live = [&](int64_t i) { return i >= 0 && static_cast<size_t>(i) < n && state.objs[static_cast<size_t>(i)].hp > 0; };
    const uint64_t hot = static_cast<uint64_t>(state.hot);
    int64_t excluded = -1;
    if (state.phase == 0 && live(state.site)) {
        const bool site_hot = bit(hot, static_cast<size_t>(state.site));
        if (!site_hot) force = true;
        if (!force) return;
        if (site_hot) excluded = state.site;
    }
    std::vector<int64_t> options;
    for (size_t i = 0; i < n; ++i)
        if (bit(hot, i) && state.objs[i].hp > 0 && static_cast<int64_t>(i) != excluded) options.push_back(static_cast<int64_t>(i));
    state.site = options.empty()
                     ? excluded
                     : options[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(options.size()) - 1))];
    state.focusTick = std::max(state.spawnPauseUntil, tick);
}

uint64_t all_objectives(size_t count) {
    const size_t n = std::min<size_t>(count, 63);
    return n == 0 ? 0 : (~uint64_t{0} >> (64 - n));
}

uint64_t pick_hot_mask(int64_t n, uint64_t old, int64_t want, int64_t keep, Random& random) {
    n = std::min<int64_t>(n, 64);
    if (want < 1 || n < 1) return 0;
    want = std::min(want, n);
    const auto count = static_cast<size_t>(n);
    for (int attempt = 0; attempt < 24; ++attempt) {
        const std::vector<size_t> kept = members(old, count, true);
        uint64_t mask = 0;
        const int64_t keeps = std::min<int64_t>(static_cast<int64_t>(kept.size()), keep);
        for (int64_t i = 0; i < keeps; ++i)
            mask |= uint64_t{1} << kept[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(kept.size()) - 1))];
        while (bit_count(static_cast<int64_t>(mask)) < want) {
            const std::vector<size_t> free = members(mask, count, false);
            if (free.empty()) break;
            mask |= uint64_t{1} << free[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(free.size()) - 1))];
        }
        // Three or more hot objectives must not form one unbroken run around the ring.
        const std::vector<size_t> hot = members(mask, count, true);
        if (hot.size() < 3) return mask;
        int64_t gap = static_cast<int64_t>(hot.front()) + n - static_cast<int64_t>(hot.back());
        for (size_t k = 1; k < hot.size(); ++k) gap = std::max<int64_t>(gap, static_cast<int64_t>(hot[k] - hot[k - 1]));
        if (gap < n + 1 - static_cast<int64_t>(hot.size())) return mask;
    }
    return all_objectives(static_cast<size_t>(want));
}

std::vector<ObjectiveRecord> objectives_with_hot(const std::vector<ObjectiveRecord>& objs, uint64_t mask, int64_t tick) {
    std::vector<const ObjectiveRecord*> live;
    for (const ObjectiveRecord& o : objs)
        if (o.hp > 0) live.push_back(&o);
    std::vector<ObjectiveRecord> out = objs;
    size_t j = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        ObjectiveRecord& o = out[i];
        if (bit(mask, i) && j < live.size()) {
            const ObjectiveRecord& from = *live[j++];
            if (from.hp != o.hp || from.shield != o.shield) {
                o.hp = from.hp;
                o.shield = from.shield;
                o.refillTick = tick;
                o.deadTick = -1;
            }
        } else if (o.hp != 0 || o.shield != 0) {
            o.hp = 0;
            o.shield = 0;
        }
    }
    return out;
}

std::vector<int64_t> focus_order(uint64_t set, int64_t count, Random& random, int64_t site) {
    std::vector<int64_t> out;
    for (const size_t i : members(set, static_cast<size_t>(std::clamp<int64_t>(count, 0, 64)), true))
        out.push_back(static_cast<int64_t>(i));
    for (size_t k = out.size(); k > 1; --k)
        std::swap(out[k - 1], out[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(k) - 1))]);
    if (out.size() > 1 && out.front() == site) {
        const auto j = static_cast<size_t>(Random::range(random, 1, static_cast<int64_t>(out.size()) - 1));
        out[0] = out[j];
        out[j] = site;
    }
    return out;
}

void update_hot_objectives(YardState& s, const HoldoutState& previous, const HoldoutPrepared& prepared, int64_t tick,
                           Random& random) {
    const auto n = static_cast<int64_t>(objective_count(s));
    const bool break_ended = s.phase == 0 && previous.phase == 1;
    // A HOT_BLOCKS of 0 or less never re-draws the hot set at milestones.
    if (break_ended && previous.milestone && prepared.hot_blocks > 0 &&
        floor_div(previous.round, std::max<int64_t>(prepared.milestone_every, 1)) % prepared.hot_blocks == 0) {
        const auto live = std::count_if(s.objs.begin(), s.objs.end(), [](const ObjectiveRecord& o) { return o.hp > 0; });
        s.hot = static_cast<int64_t>(pick_hot_mask(n, static_cast<uint64_t>(s.hot), live, prepared.hot_keep, random));
        s.objs = objectives_with_hot(s.objs, static_cast<uint64_t>(s.hot), tick);
    }
    if (bit_count(s.hot) > prepared.hot_live) {
        s.hot = static_cast<int64_t>(pick_hot_mask(n, 0, prepared.hot_live, 0, random));
        s.objs = objectives_with_hot(s.objs, static_cast<uint64_t>(s.hot), tick);
    }
    if (break_ended) s.focus = focus_order(static_cast<uint64_t>(s.hot), n, random, s.site);
    if (s.phase == 0) choose_site(s, random, tick, false);
    for (size_t i = 0; i < s.objs.size(); ++i)
        if (s.objs[i].hp > 0 && !bit(static_cast<uint64_t>(s.hot), i)) {
            s.objs = objectives_with_hot(s.objs, static_cast<uint64_t>(s.hot), tick);
            break;
        }
}

void steer_site(YardState& s, const HoldoutPrepared& prepared, const std::vector<int64_t>& sent,
                const std::vector<EnemyRecord>& enemies, Random& random, int64_t tick) {
    if (s.phase != 0) return;
    for (const EnemyRecord& e : enemies) {
        // A stored enemy list may hold kinds without a role row: those are no elites.
        const auto k = static_cast<size_t>(e.kind);
        if (e.gone || e.id != s.siegeOwner || k >= prepared.roles.size() || !prepared.roles[k] ||
            prepared.roles[k]->role != "siege-elite")
            continue;
        const int64_t target = siege_elite_target(e);
        for (size_t i = 0; i < s.objs.size(); ++i)
            if (s.objs[i].id == target && s.objs[i].hp > 0) {
                if (static_cast<int64_t>(i) != s.site) s.focusTick = std::max(s.spawnPauseUntil, tick);
                s.site = static_cast<int64_t>(i);
                return;
            }
    }
    choose_site(s, random, tick, false);
    if (s.milestone || s.focusTick < 0 || s.sentTick >= 0 || tick < s.spawnPauseUntil) return;
    const int64_t pace = std::max<int64_t>(prepared.focus_ticks, 1);
    if (wrap_sub(tick, s.focusTick) < pace) return;
    const int64_t window = spawn_window_ticks(prepared, s.round);
    if (pace / 2 + (pace & 1) >= wrap_sub(window, holdout_active_ticks(s))) return;  // half the pace, rounded up
    // Stored plans and content costs may be anything: the terms saturate far
    // above any tuned yard, so the products below stay in range.
    constexpr __int128 kTerm = __int128{1} << 40, kSum = __int128{1} << 60;
    const auto sat = [](__int128 v, __int128 cap) { return std::clamp<__int128>(v, -cap, cap); };
    __int128 owed = 0, full = 0;
    for (size_t i = 0; i < prepared.nodes.size() && i < s.plan.size(); ++i) {
        const SpawnerNode& node = prepared.nodes[i];
        if (holdout_role_row(prepared, node.kind).role != "siege") continue;
        const __int128 due = sat(sat(s.plan[i], kTerm) * director_step(prepared.director, node.kind, s.squadSize), kTerm);
        const __int128 done = sat(i < sent.size() ? sent[i] : 0, kTerm);
        const __int128 cost = sat(node_cost(prepared, i), kTerm);
        owed = sat(owed + std::max<__int128>(0, due - done) * cost, kSum);
        full = sat(full + due * cost, kSum);
    }
    if (owed <= 0 || 2 * owed * window < static_cast<__int128>(pace) * full) return;
    const int64_t before = s.site;
    choose_site(s, random, tick, true);
    if (s.site != before && prepared.focus_pause_ticks > 0) {
        s.spawnPauseUntil = wrap_add(tick, prepared.focus_pause_ticks);
        s.spawnPausedTicks = wrap_add(s.spawnPausedTicks, 1);
        s.focusTick = wrap_add(tick, prepared.focus_pause_ticks);
    }
}

int64_t siege_elite_target(const EnemyRecord& enemy) {
    // Content may give any kind the elite role: only true elites carry a mark.
    if (!enemy_kind_has_flag(enemy.kind, 1)) return -1;
    return get_state_mark(enemy).value_or(-1);
}

int64_t current_site(const YardState& s) {
    if (s.phase != 0 || s.site < 0 || static_cast<size_t>(s.site) >= objective_count(s)) return -1;
    const auto i = static_cast<size_t>(s.site);
    return s.objs[i].hp > 0 && bit(static_cast<uint64_t>(s.hot), i) ? s.site : -1;
}

int64_t holdout_active_ticks(const HoldoutState& s) { return std::max<int64_t>(0, wrap_sub(s.phaseTick, s.spawnPausedTicks)); }

uint64_t balance_hot(uint64_t hot, uint64_t all, uint64_t low, uint64_t high, Random& random) {
    const bool has_low = (hot & low) != 0, has_high = (hot & high) != 0;
    if (std::popcount(hot) < 2 || (has_low && has_high)) return hot;
    const uint64_t other = (has_low ? high : low) & all & ~hot;
    std::vector<int64_t> members, cold;
    for (int64_t i = 0; i < 32; ++i)
        if (bit(hot, static_cast<size_t>(i))) members.push_back(i);
    for (int64_t i = 0; i < 63; ++i)
        if (bit(other, static_cast<size_t>(i))) cold.push_back(i);
    if (members.empty() || cold.empty()) return hot;
    const int64_t out = members[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(members.size()) - 1))];
    const int64_t in = cold[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(cold.size()) - 1))];
    return (hot & ~(uint64_t{1} << out)) | (uint64_t{1} << in);
}

std::vector<SolidRecord> objective_solids(const std::vector<SolidRecord>& solids,
                                          const std::vector<ObjectiveRecord>& objs, uint64_t hot, int64_t radius) {
    std::vector<SolidRecord> out;
    for (size_t i = 0; i < objs.size(); ++i) {
        if (!bit(hot, i)) continue;
        const ObjectiveRecord& o = objs[i];
        const auto old = std::find_if(solids.begin(), solids.end(), [&](const SolidRecord& s) { return s.body.id == o.id; });
        SolidRecord s = old != solids.end() ? *old : SolidRecord{};
        s.body.id = o.id;
        s.body.pos = Vec{o.x, o.y};
        s.body.r = radius;
        s.style = "objective";
        out.push_back(std::move(s));
    }
    for (const SolidRecord& s : solids) {
        const bool objective =
            std::any_of(objs.begin(), objs.end(), [&](const ObjectiveRecord& o) { return o.id == s.body.id; });
        if (!objective) out.push_back(s);
    }
    return out;
}

bool slag_solid_test(const SolidRecord& solid) { return solid.k && solid.k->slag && *solid.k->slag != 0; }

ObjectiveRecord objective_make(int64_t id, Vec pos, int64_t hp_max, int64_t shield_max) {
    ObjectiveRecord o;
    o.id = id;
    o.x = pos.x;
    o.y = pos.y;
    o.hp = o.hpMax = hp_max;
    o.shield = o.shieldMax = shield_max;
    o.hitTick = o.deadTick = o.refillTick = -1;
    return o;
}

ObjectiveRecord objective_damage(const ObjectiveRecord& o, int64_t amount, int64_t tick) {
    if (amount < 1 || o.hp < 1) return o;
    const int64_t shield = clamp_low_first(wrap_sub(o.shield, amount), 0, o.shieldMax);
    const int64_t hp = clamp_low_first(wrap_sub(wrap_sub(wrap_add(o.hp, o.shield), amount), shield), 0, o.hpMax);
    if (shield == o.shield && hp == o.hp) return o;
    ObjectiveRecord out = o;
    out.hp = hp;
    out.shield = shield;
    out.hitTick = tick;
    if (hp == 0) out.deadTick = tick;
    return out;
}

ObjectiveRecord objective_drain_shield(const ObjectiveRecord& o, int64_t amount, int64_t tick) {
    if (amount < 1 || o.hp < 1) return o;
    const int64_t shield = clamp_low_first(wrap_sub(o.shield, amount), 0, o.shieldMax);
    if (shield == o.shield) return o;
    ObjectiveRecord out = o;
    out.shield = shield;
    out.hitTick = tick;
    return out;
}

ObjectiveRecord objective_add_shield(const ObjectiveRecord& o, int64_t amount) {
    if (amount < 1 || o.hp < 1) return o;
    ObjectiveRecord out = o;
    out.shield = clamp_low_first(wrap_add(o.shield, amount), 0, o.shieldMax);
    return out;
}

ObjectiveRecord objective_refill_shield(const ObjectiveRecord& o, int64_t tick) {
    if (o.hp <= 0 || o.shield == o.shieldMax) return o;
    ObjectiveRecord out = o;
    out.shield = o.shieldMax;
    out.refillTick = tick;
    return out;
}

ObjectiveRecord objective_restore(const ObjectiveRecord& o, int64_t tick) {
    if (o.hp <= 0 || (o.shield == o.shieldMax && o.hp == o.hpMax)) return o;
    ObjectiveRecord out = o;
    out.hp = o.hpMax;
    out.shield = o.shieldMax;
    out.refillTick = tick;
    return out;
}

ObjectiveRecord objective_rescale(const ObjectiveRecord& o, int64_t hp_max, int64_t shield_max) {
    if (o.hpMax == hp_max && o.shieldMax == shield_max) return o;
    ObjectiveRecord out = o;
    if (o.hp < 1) {
        out.hp = 0;
    } else {
        const int64_t g = o.hpMax > 0 ? round_div(wrap_mul(o.hp, hp_max), o.hpMax) : hp_max;
        // A live objective keeps at least one unit of hull, even above a tiny maximum.
        out.hp = std::max<int64_t>(clamp_low_first(g, 0, hp_max), kFixedOne);
    }
    out.hpMax = hp_max;
    const int64_t sh = o.shieldMax > 0 ? round_div(wrap_mul(o.shield, shield_max), o.shieldMax) : shield_max;
    out.shield = clamp_low_first(sh, 0, shield_max);
    out.shieldMax = shield_max;
    return out;
}

int64_t bit_count(int64_t mask) {
    // Counted unsigned: a stored mask with its top bit set still ends.
    return std::popcount(static_cast<uint64_t>(mask));
}

} // namespace hv::holdout
