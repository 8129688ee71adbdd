#include "module_api/spawner_step.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/fatal.h"
#include "math/fixed.h"

namespace hv::tick {

namespace {

struct Placement {
    std::optional<Vec> pos;
    std::optional<Vec> home;
    std::optional<Vec> facing;
    bool seated = false;
    int64_t wp = 0;
};

[[nodiscard]] bool contains(const std::vector<Vec>& list, Vec v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

int64_t mod_nonneg(int64_t a, int64_t n) {
    const int64_t m = a % n;
    return m < 0 ? m + n : m;
}

// The port index of wave placement j; c joins the node's used ports.
int64_t pick_port(const SpawnerFrame& frame, const SpawnerNode& node, int64_t start,
                  const std::vector<int64_t>& used, const std::vector<Vec>& claimed) {
    const int64_t n = static_cast<int64_t>(node.ports.size());
    auto free_port = [&](int64_t c) {
        return std::find(used.begin(), used.end(), c) == used.end() &&
               !contains(claimed, node.ports[static_cast<size_t>(c)]);
    };
    if (frame.port_ok) {
        int64_t first_ok = -1;
        for (int64_t s = 0; s < n; ++s) {
            const int64_t c = (start + s) % n;
            if (!frame.port_ok(node.ports[static_cast<size_t>(c)])) continue;
            if (first_ok < 0) first_ok = c;
            if (free_port(c)) return c;
        }
        if (first_ok >= 0) return first_ok;
    }
    for (int64_t s = 0; s < n; ++s) {
        const int64_t c = (start + s) % n;
        if (free_port(c)) return c;
    }
    return start;
}

} // namespace

SpawnResult step_records(const SpawnerFrame& frame, const SpawnerColumns& columns,
                         const std::vector<EnemyRecord>& enemies) {
    SpawnResult result{columns, {}};
    SpawnerColumns& col = result.columns;
    const size_t n = frame.nodes.size();
    for (const std::vector<int64_t>* list :
         {&col.lastTick, &col.liveSince, &col.fired, &col.port, &col.aliveWas, &col.dropTick}) {
        if (list->size() != n) fatal("spawner columns do not match the spawner nodes");
    }
    if (n == 0) return result;
    const int64_t t = frame.tick;

    std::vector<int64_t> alive(n, 0);
    for (const EnemyRecord& e : enemies) {
        if (e.gone || !e.spawner || *e.spawner < 0 || static_cast<uint64_t>(*e.spawner) >= n) continue;
        ++alive[static_cast<size_t>(*e.spawner)];
    }

    std::vector<bool> live(n, false);
    for (const SpawnGroup& group : frame.groups) {
        const std::vector<bool> flags = frame.live(group.owner, static_cast<int64_t>(group.slots.size()));
        for (size_t k = 0; k < group.slots.size(); ++k) {
            const int64_t slot = group.slots[k];
            if (slot < 0 || static_cast<uint64_t>(slot) >= n) continue;  // groups are checked when read
            live[static_cast<size_t>(slot)] = k < flags.size() && flags[k];
        }
    }

    std::vector<Vec> claimed;
    std::vector<std::pair<int64_t, std::vector<Vec>>> pairs;

    for (size_t i = 0; i < n; ++i) {
        const SpawnerNode& node = frame.nodes[i];
        if (!live[i]) {
            col.lastTick[i] = -1;
            col.liveSince[i] = -1;
            col.fired[i] = 0;
            col.aliveWas[i] = alive[i];
            col.dropTick[i] = -1;
            continue;
        }
        if (col.liveSince[i] < 0) {
            col.liveSince[i] = t;
        } else if (alive[i] < col.aliveWas[i]) {
            col.dropTick[i] = t;
        }
        col.aliveWas[i] = alive[i];

        const int64_t last = col.lastTick[i];
        const int64_t drop = col.dropTick[i];
        const int64_t fired = col.fired[i];
        const int64_t port = col.port[i];
        const int64_t elapsed = wrap_sub(t, col.liveSince[i]);
        const int64_t quota = frame.wave_quota(static_cast<int64_t>(i));
        const int64_t step = director_step(frame.director, node.kind, frame.crowd);
        const SpawnerVars& v = node.vars;

        const std::vector<Vec>* pair_source = nullptr;
        if (v[SUPPORT] >= 1) {
            for (const auto& entry : pairs)
                if (entry.first == v[PAIR]) {
                    pair_source = &entry.second;
                    break;
                }
        }

        std::vector<Placement> placements;
        bool spawns = true;
        switch (node.family) {
        case SpawnerFamily::hive:
        case SpawnerFamily::emplacement:
            if (alive[i] >= 1) spawns = false;
            else if (last < 0 && elapsed < v[FIRST]) spawns = false;
            else if (last >= 0 && v[RESPAWN] < 0) spawns = false;
            else if (drop >= 0 && wrap_sub(t, drop) < v[RESPAWN]) spawns = false;
            else placements.push_back(Placement{std::nullopt, std::nullopt, std::nullopt, false, v[WP]});
            break;
        case SpawnerFamily::swarm: {
            // Clamped so that ramp * 1000 cannot wrap to a zero divisor.
            const int64_t ramp = std::clamp<int64_t>(v[RAMP], 1, INT64_MAX / 1000);
            const int64_t shrink =
                floor_div(wrap_mul(wrap_mul(wrap_sub(1000, v[FLOOR]), v[EVERY]), std::min(ramp, elapsed)),
                          wrap_mul(ramp, 1000));
            int64_t size = 0;
            if (last < 0) {
                if (elapsed < v[FIRST]) spawns = false;
                size = v[OPEN] < 1 ? v[COUNT] : v[OPEN];
            } else {
                if (wrap_sub(t, last) < std::max<int64_t>(wrap_sub(v[EVERY], shrink), 1)) spawns = false;
                size = v[COUNT];
            }
            if (!spawns) break;
            size = wrap_mul(size, step);
            const int64_t count = v[ALIVE] >= 1 ? std::min(size, wrap_sub(v[ALIVE], alive[i])) : size;
            for (int64_t k = 0; k < count; ++k)
                placements.push_back(Placement{std::nullopt, std::nullopt, std::nullopt, false, v[WP]});
            break;
        }
        case SpawnerFamily::once: {
            if (fired > 0 || elapsed < v[FIRST]) {
                spawns = false;
                break;
            }
            const int64_t count = wrap_mul(v[COUNT], step);
            for (int64_t k = 0; k < count; ++k)
                placements.push_back(Placement{std::nullopt, std::nullopt, std::nullopt, false, v[WP]});
            break;
        }
        case SpawnerFamily::crowd: {
            const int64_t seat_count = static_cast<int64_t>(node.seats.size());
            const int64_t missing = seat_count - alive[i];
            if (missing < 1 || (v[RESPAWN] < 0 && last >= 0) || (drop >= 0 && wrap_sub(t, drop) < v[RESPAWN])) {
                spawns = false;
                break;
            }
            for (int64_t k = fired; k < fired + missing; ++k) {
                const Vec seat = node.seats[static_cast<size_t>(mod_nonneg(k, seat_count))];
                Placement p{seat, seat, std::nullopt, true, v[WP]};
                if (v[FACE_IN] == 1 && !(seat == node.pos)) p.facing = vec_normalized(vec_sub(node.pos, seat));
                placements.push_back(p);
            }
            break;
        }
        case SpawnerFamily::wave: {
            const int64_t remaining = wrap_sub(wrap_mul(quota, step), fired);
            if (remaining < 1) {
                spawns = false;
                break;
            }
            int64_t size = 0;
            if (last < 0) {
                if (elapsed < v[FIRST]) {
                    spawns = false;
                    break;
                }
                size = v[SURGE] > 0 ? floor_div(wrap_add(wrap_mul(wrap_mul(v[SURGE], step), quota), 999), 1000)
                                    : wrap_mul(v[BURST], step);
            } else {
                if (wrap_sub(t, last) < std::max<int64_t>(v[EVERY], 1)) {
                    spawns = false;
                    break;
                }
                size = wrap_mul(v[BURST], step);
            }
            size = std::min(std::max<int64_t>(size, 1), remaining);
            std::vector<int64_t> used;
            const int64_t port_count = static_cast<int64_t>(node.ports.size());
            for (int64_t j = 0; j < size; ++j) {
                Placement p{std::nullopt, std::nullopt, std::nullopt, false, v[WP]};
                if (pair_source && !pair_source->empty()) {
                    p.pos = (*pair_source)[static_cast<size_t>(j % static_cast<int64_t>(pair_source->size()))];
                } else if (port_count > 0) {
                    const int64_t start = mod_nonneg(wrap_add(wrap_add(port, j), node.port_phase), port_count);
                    const int64_t c = pick_port(frame, node, start, used, claimed);
                    p.pos = node.ports[static_cast<size_t>(c)];
                    if (!node.port_facings.empty()) p.facing = node.port_facings[static_cast<size_t>(c)];
                    used.push_back(c);
                }
                placements.push_back(p);
            }
            break;
        }
        default:
            fatal("Unknown Source spawner family");
        }
        if (!spawns) continue;

        const int64_t m = static_cast<int64_t>(placements.size());
        col.lastTick[i] = t;
        col.fired[i] = wrap_add(col.fired[i], m);
        col.port[i] = wrap_add(col.port[i], m);
        col.aliveWas[i] = wrap_add(col.aliveWas[i], m);
        std::vector<Vec> positions;
        for (const Placement& p : placements) {
            const Vec pos = p.pos.value_or(node.pos);
            positions.push_back(pos);
            if (!contains(claimed, pos)) claimed.push_back(pos);
            SpawnRow row;
            row.kind = node.kind;
            row.pos = pos;
            row.home = p.home.value_or(pos);
            row.reach = node.reach;
            if (v[EMERGE] >= 0) row.emerge = ExactNumber{true, v[EMERGE], 0};
            row.hpMilli = director_hp_milli(frame.director, node.kind, frame.crowd);
            row.seats = frame.crowd;
            row.spawner = static_cast<int64_t>(i);
            if (p.facing) row.facing = p.facing;
            else if (node.facing) row.facing = node.facing;
            if (p.seated) row.exact = true;  // a seated enemy stands exactly on its seat
            if (node.frail) row.frail = true;
            row.wp = p.wp;
            result.rows.push_back(std::move(row));
        }
        if (v[SUPPORT] == 0 && v[PAIR] > 0) {
            bool stored = false;
            for (auto& entry : pairs)
                if (entry.first == v[PAIR]) {
                    entry.second = positions;
                    stored = true;
                }
            if (!stored) pairs.emplace_back(v[PAIR], std::move(positions));
        }
    }
    return result;
}

} // namespace hv::tick
