#include "holdout/spawn_schedule.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/fatal.h"
#include "holdout/prepared.h"
#include "holdout/yard_state.h"
#include "math/fixed.h"
#include "records/enemy_record.h"

namespace hv::holdout {

namespace {

struct Chosen {
    std::optional<Vec> point;
    std::optional<Vec> facing;
};

[[nodiscard]] bool columns_fit(const SpawnerColumns& c, size_t n) {
    return c.lastTick.size() == n && c.liveSince.size() == n && c.fired.size() == n && c.port.size() == n &&
           c.aliveWas.size() == n && c.dropTick.size() == n && (c.spawnRetryUntil.empty() || c.spawnRetryUntil.size() == n);
}

[[nodiscard]] bool serves(const HoldoutPrepared& prepared, size_t port, int64_t site) {
    if (port >= prepared.port_sites.size() || site < 0 || site > 63) return false;
    return (static_cast<uint64_t>(prepared.port_sites[port]) >> site) & 1u;
}

[[nodiscard]] bool used(const std::vector<Vec>& points, Vec p) {
    return std::find(points.begin(), points.end(), p) != points.end();
}

// A port for one spawn: the first free port from base that serves the site,
// else the first that serves it, else the first free one, else base.
[[nodiscard]] size_t pick_port(const HoldoutPrepared& prepared, const SpawnerNode& node, size_t base, int64_t site,
                               const std::vector<size_t>& mine, const std::vector<Vec>& taken) {
    const size_t m = node.ports.size();
    auto free_port = [&](size_t i) {
        return std::find(mine.begin(), mine.end(), i) == mine.end() && !used(taken, node.ports[i]);
    };
    std::optional<size_t> first_site;
    for (size_t p = 0; p < m; ++p) {
        const size_t i = (base + p) % m;
        if (site >= 0 && !serves(prepared, i, site)) continue;
        if (!first_site) first_site = i;
        if (free_port(i)) return i;
    }
    if (first_site) return *first_site;
    for (size_t p = 0; p < m; ++p) {
        const size_t i = (base + p) % m;
        if (free_port(i)) return i;
    }
    return base;
}

} // namespace

SpawnResult spawn_schedule(const HoldoutPrepared& prepared, const SpawnerColumns& columns, const YardState& state,
                           const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t seats) {
    SpawnResult result{columns, {}};
    SpawnerColumns& c = result.columns;
    const size_t n = prepared.nodes.size();
    if (!columns_fit(columns, n)) fatal("holdout spawner columns do not match the roster rows");
    const bool live = state.phase == 0;
    if (n == 0 || (live && tick < state.spawnPauseUntil)) return result;

    if (state.spawnRows.size() != state.spawnTicks.size()) fatal("holdout spawn schedule columns differ");
    const int64_t elapsed = std::max<int64_t>(0, wrap_sub(state.phaseTick, state.spawnPausedTicks));
    std::vector<int64_t> due(n, 0), present(n, 0);
    for (size_t i = 0; i < state.spawnRows.size(); ++i) {
        const int64_t r = state.spawnRows[i];
        if (r < 0 || static_cast<size_t>(r) >= n) fatal("holdout spawn schedule row outside roster");
        if (state.spawnTicks[i] <= elapsed) ++due[static_cast<size_t>(r)];
    }
    for (const EnemyRecord& e : enemies)
        if (e.spawner && *e.spawner >= 0 && static_cast<size_t>(*e.spawner) < n && !e.gone)
            ++present[static_cast<size_t>(*e.spawner)];

    std::vector<bool> enabled(n, false);
    if (live)
        for (const SpawnGroup& g : prepared.groups)
            for (const int64_t slot : g.slots)
                if (slot >= 0 && static_cast<size_t>(slot) < n) enabled[static_cast<size_t>(slot)] = true;

    const int64_t site = state.site;
    const int64_t retry_ticks = std::max<int64_t>(1, prepared.torch_retry_ticks);
    std::vector<Vec> taken;                      // every point used by this call
    std::map<int64_t, std::vector<Vec>> paired;  // PAIR key -> the leader's points

    for (size_t r = 0; r < n; ++r) {
        const SpawnerNode& node = prepared.nodes[r];
        if (!enabled[r]) {
            c.liveSince[r] = -1;
            c.lastTick[r] = -1;
            c.fired[r] = 0;
            c.aliveWas[r] = present[r];
            c.dropTick[r] = -1;
            if (!c.spawnRetryUntil.empty()) c.spawnRetryUntil[r] = -1;
            continue;
        }
        if (c.liveSince[r] < 0)
            c.liveSince[r] = tick;
        else if (present[r] < c.aliveWas[r])
            c.dropTick[r] = tick;
        c.aliveWas[r] = present[r];

        const int64_t step = director_step(prepared.director, node.kind, seats);
        const int64_t planned = r < state.plan.size() ? state.plan[r] : 0;
        const int64_t want = wrap_sub(wrap_mul(planned, step), c.fired[r]);
        const int64_t cap = wrap_sub(wrap_mul(due[r], step), c.fired[r]);
        const bool leads = node.vars[PAIR] > 0 && node.vars[SUPPORT] == 0;
        std::vector<Vec> kept_points;
        if (want >= 1 && cap >= 1) {
            int64_t count = std::min(want, cap);
            bool retry_mode = false;
            bool skip = false;
            const bool torch = node.kind == EnemyKind::TORCH;
            if (torch && !c.spawnRetryUntil.empty() && c.spawnRetryUntil[r] >= 0) {
                if (tick < c.spawnRetryUntil[r])
                    skip = true;
                else {
                    count = std::min(count, step);
                    retry_mode = true;
                }
            }
            if (!skip) {
                // Points first, then rows.
                std::vector<Chosen> chosen;
                std::vector<size_t> mine;
                const auto pair_it = paired.find(node.vars[PAIR]);
                const bool support = node.vars[SUPPORT] > 0 && pair_it != paired.end() && !pair_it->second.empty();
                const size_t m = node.ports.size();
                for (int64_t k = 0; k < count; ++k) {
                    Chosen ch;
                    if (support) {
                        const auto& list = pair_it->second;
                        ch.point = list[static_cast<size_t>(k % static_cast<int64_t>(list.size()))];
                    } else if (m > 0) {
                        const int64_t raw = wrap_add(wrap_add(c.port[r], k), node.port_phase);
                        const size_t base = static_cast<size_t>(((raw % static_cast<int64_t>(m)) + static_cast<int64_t>(m)) %
                                                                static_cast<int64_t>(m));
                        const size_t i = pick_port(prepared, node, base, site, mine, taken);
                        mine.push_back(i);
                        ch.point = node.ports[i];
                        if (!node.port_facings.empty()) ch.facing = node.port_facings[i];
                    }
                    chosen.push_back(ch);
                }
                const int64_t hp_milli = director_hp_milli(prepared.director, node.kind, seats);
                int64_t j = 0;
                for (const Chosen& ch : chosen) {
                    SpawnRow row;
                    row.kind = node.kind;
                    row.pos = ch.point.value_or(node.pos);
                    row.home = row.pos;
                    row.reach = node.reach;
                    row.wp = node.vars[WP];
                    row.hpMilli = hp_milli;
                    row.seats = seats;
                    row.spawner = static_cast<int64_t>(r);
                    if (ch.facing)
                        row.facing = ch.facing;
                    else if (node.facing)
                        row.facing = node.facing;
                    if (node.frail) row.frail = true;
                    if (node.vars[EMERGE] >= 0) row.emerge = ExactNumber{true, node.vars[EMERGE], 0};
                    // Torch rows keep their port place: the torch placement
                    // search is not part of this build.
                    taken.push_back(row.pos);
                    kept_points.push_back(row.pos);
                    result.rows.push_back(std::move(row));
                    ++j;
                }
                if (j >= 1) {
                    c.lastTick[r] = tick;
                    c.fired[r] = wrap_add(c.fired[r], j);
                    c.port[r] = wrap_add(c.port[r], j);
                    c.aliveWas[r] = wrap_add(c.aliveWas[r], j);
                }
                if (retry_mode)
                    c.spawnRetryUntil[r] = wrap_mul(due[r], step) > c.fired[r] ? wrap_add(tick, retry_ticks) : -1;
            }
        }
        if (leads) paired[node.vars[PAIR]] = kept_points;
    }
    return result;
}

} // namespace hv::holdout
