#include "holdout/yard_ops.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/random.h"
#include "holdout/prepared.h"
#include "math/fixed.h"

namespace hv::holdout {

namespace {

[[nodiscard]] bool bit(uint64_t set, size_t i) { return i < 64 && ((set >> i) & 1u); }

[[nodiscard]] int64_t sq_dist(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    // Distances in whole units, so that squares of arena sizes stay in range.
    const int64_t dx = (ax >> 16) - (bx >> 16), dy = (ay >> 16) - (by >> 16);
    return wrap_add(wrap_mul(dx, dx), wrap_mul(dy, dy));
}

} // namespace

int64_t holdout_row_role(const HoldoutPrepared& prepared, size_t row) {
    const std::string& role = holdout_role_row(prepared, prepared.nodes[row].kind).role;
    if (role == "specialist") return 1;
    if (role == "siege") return 2;
    if (role == "siege-elite") return 3;
    return 0;
}

int64_t holdout_row_cost(const HoldoutPrepared& prepared, size_t row) {
    return std::max<int64_t>(1, prepared.nodes[row].vars[COST]);
}

std::vector<size_t> holdout_role_candidates(const HoldoutPrepared& prepared, int64_t role, int64_t budget) {
    std::vector<size_t> out;
    for (size_t r = 0; r < prepared.nodes.size(); ++r) {
        const SpawnerNode& node = prepared.nodes[r];
        if (holdout_row_role(prepared, r) != role || node.vars[SUPPORT] >= 1 || node.vars[WEIGHT] <= 0) continue;
        if (holdout_role_row(prepared, node.kind).attack_object) continue;
        bool fits = node.vars[FROM] <= budget;
        if (node.vars[PAIR] > 0)
            for (const SpawnerNode& other : prepared.nodes)
                if (other.vars[PAIR] == node.vars[PAIR] && other.vars[SUPPORT] > 0 && other.vars[FROM] > budget)
                    fits = false;
        if (fits) out.push_back(r);
    }
    return out;
}

int64_t holdout_weighted_pick(const HoldoutPrepared& prepared, const std::vector<size_t>& rows, Random& random) {
    std::vector<std::vector<size_t>> groups;
    std::vector<int64_t> families;
    for (const size_t r : rows) {
        const int64_t family = prepared.nodes[r].vars[FAMILY];
        const auto it = family > 0 ? std::find(families.begin(), families.end(), family) : families.end();
        if (it == families.end()) {
            families.push_back(family > 0 ? family : std::numeric_limits<int64_t>::min());
            groups.push_back({r});
        } else {
            groups[static_cast<size_t>(it - families.begin())].push_back(r);
        }
    }
    int64_t total = 0;
    for (const auto& g : groups) total = std::min<int64_t>(wrap_add(total, prepared.nodes[g[0]].vars[WEIGHT]), 1LL << 40);
    if (groups.empty() || total <= 0) return -1;
    int64_t pick = Random::range(random, 0, total - 1);
    for (const auto& g : groups) {
        pick -= prepared.nodes[g[0]].vars[WEIGHT];
        if (pick < 0) {
            const int64_t i = Random::range(random, 0, static_cast<int64_t>(g.size()) - 1);
            return static_cast<int64_t>(g[static_cast<size_t>(i)]);
        }
    }
    return -1;
}

RoundPlan build_round_plan(const HoldoutPrepared& prepared, int64_t round, Random& random, int64_t budget_bonus) {
    RoundPlan out;
    const size_t n = prepared.nodes.size();
    out.plan.assign(n, 0);
    const int64_t done = std::max<int64_t>(0, wrap_sub(round, 1));
    int64_t budget = wrap_add(wrap_add(prepared.support_budget_base, wrap_mul(done, prepared.support_budget_step)),
                              budget_bonus);
    // Bounded: content with tiny costs and a huge budget still plans quickly.
    for (int guard = 0; guard < 256 && budget > 0; ++guard) {
        const int64_t pick = holdout_weighted_pick(prepared, holdout_role_candidates(prepared, 0, budget), random);
        if (pick < 0) break;
        const int64_t cost = holdout_row_cost(prepared, static_cast<size_t>(pick));
        if (cost > budget) break;
        ++out.plan[static_cast<size_t>(pick)];
        budget -= cost;
    }
    const bool milestone = prepared.milestone_every > 0 && round % prepared.milestone_every == 0;
    const int64_t base = milestone ? prepared.milestone_spawn_base_ticks : prepared.spawn_base_ticks;
    const int64_t step = milestone ? prepared.milestone_spawn_step_ticks : prepared.spawn_step_ticks;
    const int64_t interval = std::max<int64_t>(0, wrap_sub(base, wrap_mul(done, step)));
    int64_t k = 0;
    for (size_t r = 0; r < n; ++r)
        for (int64_t j = 0; j < out.plan[r]; ++j) {
            out.spawnRows.push_back(static_cast<int64_t>(r));
            out.spawnTicks.push_back(wrap_mul(k++, interval));
        }
    if (prepared.finale_every > 0 && round % prepared.finale_every == 0) {
        out.siegeQueue.push_back(prepared.finale_kind);
        out.escorts.emplace_back();
    }
    return out;
}

void choose_site(YardState& state, Random& random, int64_t tick, bool force) {
    if (state.phase != 0) return;
    const size_t count = std::min<size_t>(state.objs.size(), 63);
    auto live_hot = [&](int64_t i) {
        return i >= 0 && static_cast<size_t>(i) < count && bit(static_cast<uint64_t>(state.hot), static_cast<size_t>(i)) &&
               state.objs[static_cast<size_t>(i)].hp > 0;
    };
    if (!force && live_hot(state.site)) return;
    std::vector<int64_t> options;
    for (size_t i = 0; i < count; ++i)
        if (live_hot(static_cast<int64_t>(i)) && static_cast<int64_t>(i) != state.site)
            options.push_back(static_cast<int64_t>(i));
    if (options.empty()) {
        if (!live_hot(state.site)) state.site = -1;
        return;
    }
    state.site = options[static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(options.size()) - 1))];
    state.focusTick = std::max(state.spawnPauseUntil, tick);
}

uint64_t all_objectives(size_t count) {
    const size_t n = std::min<size_t>(count, 63);
    return n == 0 ? 0 : (~uint64_t{0} >> (64 - n));
}

uint64_t pick_hot(int64_t count, uint64_t preset, int64_t want, int64_t /*seed*/, Random& random) {
    count = std::min<int64_t>(count, 63);
    if (want < 1 || count < 1) return 0;
    const int64_t take = std::min(want, count);
    const bool spread = count >= 2 * take;
    for (int attempt = 0; attempt < 24; ++attempt) {
        uint64_t set = preset & all_objectives(static_cast<size_t>(count));
        bool ok = true;
        while (std::popcount(set) < take) {
            const int64_t i = Random::range(random, 0, count - 1);
            if (bit(set, static_cast<size_t>(i))) continue;
            const bool near = (i > 0 && bit(set, static_cast<size_t>(i - 1))) || bit(set, static_cast<size_t>(i + 1));
            if (spread && near) {
                ok = false;
                break;
            }
            set |= uint64_t{1} << i;
        }
        if (ok) return set;
    }
    return all_objectives(static_cast<size_t>(take));
}

std::vector<int64_t> focus_order(uint64_t set, int64_t count, Random& random, int64_t first_not) {
    std::vector<int64_t> out;
    for (int64_t i = 0; i < std::min<int64_t>(count, 63); ++i)
        if (bit(set, static_cast<size_t>(i))) out.push_back(i);
    for (size_t i = out.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(Random::range(random, 0, static_cast<int64_t>(i) - 1));
        std::swap(out[i - 1], out[j]);
    }
    if (out.size() > 1 && out.front() == first_not) std::swap(out[0], out[1]);
    return out;
}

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

void add_vessel(YardState& state, const HoldoutPrepared& prepared, int64_t id, int64_t kind) {
    const uint64_t hot = static_cast<uint64_t>(state.hot);
    int64_t best = -1;
    int64_t best_d = -1;
    for (size_t i = 0; i < std::min<size_t>(state.objs.size(), 63); ++i) {
        const ObjectiveRecord& o = state.objs[i];
        if (bit(hot, i) || o.hp <= 0) continue;
        int64_t nearest = std::numeric_limits<int64_t>::max();
        for (size_t j = 0; j < std::min<size_t>(state.objs.size(), 63); ++j)
            if (bit(hot, j)) nearest = std::min(nearest, sq_dist(o.x, o.y, state.objs[j].x, state.objs[j].y));
        if (nearest > best_d) {
            best_d = nearest;
            best = static_cast<int64_t>(i);
        }
    }
    VesselRecord v;
    v.id = id;
    if (best >= 0) {
        // Half way from the arena origin toward that objective.
        v.x = state.objs[static_cast<size_t>(best)].x / 2;
        v.y = state.objs[static_cast<size_t>(best)].y / 2;
    }
    v.hp = prepared.oc_vessel_hp;
    v.r = prepared.oc_vessel_r;
    v.kind = kind;
    v.hitTick = -1;
    state.vessels.push_back(v);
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

ObjectiveRecord fresh_objective(int64_t id, int64_t x, int64_t y, int64_t hp, int64_t shield) {
    ObjectiveRecord o;
    o.id = id;
    o.x = x;
    o.y = y;
    o.hp = o.hpMax = hp;
    o.shield = o.shieldMax = shield;
    o.hitTick = o.deadTick = o.refillTick = -1;
    return o;
}

void rescale_objective(ObjectiveRecord& o, int64_t hp_max, int64_t shield_max) {
    if (o.hpMax == hp_max && o.shieldMax == shield_max) return;
    if (o.hp > 0) {
        const int64_t hp = o.hpMax <= 0 ? hp_max : round_div(wrap_mul(hp_max, o.hp), o.hpMax);
        o.hp = std::max<int64_t>(std::clamp<int64_t>(hp, 0, std::max<int64_t>(hp_max, 0)), kFixedOne);
    } else {
        o.hp = 0;
    }
    o.shield = o.shieldMax <= 0 ? shield_max
                                : std::clamp<int64_t>(round_div(wrap_mul(shield_max, o.shield), o.shieldMax), 0,
                                                      std::max<int64_t>(shield_max, 0));
    o.hpMax = hp_max;
    o.shieldMax = shield_max;
}

} // namespace hv::holdout
