#include "holdout/support_admission.h"

#include <algorithm>
#include <numeric>

#include "base/fatal.h"
#include "base/random.h"
#include "holdout/berth.h"
#include "math/fixed.h"

namespace hv::holdout {

namespace {

constexpr uint8_t kSupportFields = 8;
constexpr int64_t kOne = 65536;
constexpr int64_t kTurn = 1048575;
constexpr uint32_t kGolden = 2654435761u;
constexpr uint32_t kScatterSalt = 0x51ED270Bu;

[[nodiscard]] int64_t distance(Vec a, Vec b) { return vec_length(vec_sub(a, b)); }
[[nodiscard]] Vec pos_of(const ObjectiveRecord& o) { return Vec{o.x, o.y}; }
[[nodiscard]] Vec along(Vec from, Vec u, int64_t length) {
    return vec_add(from, Vec{fixed_mul(u.x, length), fixed_mul(u.y, length)});
}

[[nodiscard]] const EnemyRecord* find_enemy(const std::vector<EnemyRecord>& enemies, int64_t id) {
    for (const EnemyRecord& e : enemies)
        if (e.id == id) return &e;
    return nullptr;
}

[[nodiscard]] bool support_member(const SpawnRow& row) {
    return row.fields && row.fields->supportMember.value_or(false);
}

[[nodiscard]] std::optional<int64_t> target_of(const SpawnRow& row) {
    return row.fields ? row.fields->holdoutObjective : std::nullopt;
}

BirthOverrides& fields_of(SpawnRow& row) {
    if (!row.fields) {
        row.fields.emplace();
        row.fields->category = kSupportFields;
    }
    return *row.fields;
}

[[nodiscard]] bool hot_bit(const YardState& yard, size_t i) {
    return i < 64 && ((static_cast<uint64_t>(yard.hot) >> i) & 1u) != 0;
}

[[nodiscard]] const ObjectiveRecord* current_target(const YardState& yard) {
    if (yard.site < 0 || static_cast<size_t>(yard.site) >= yard.objs.size()) return nullptr;
    return &yard.objs[static_cast<size_t>(yard.site)];
}

[[nodiscard]] bool has_live_target(const YardState& yard) {
    for (size_t i = 0; i < yard.objs.size(); ++i)
        if (yard.objs[i].hp > 0 && hot_bit(yard, i)) return true;
    return false;
}

// The last live objective with that id.
[[nodiscard]] const ObjectiveRecord* live_row(const YardState& yard, int64_t id) {
    const ObjectiveRecord* found = nullptr;
    for (const ObjectiveRecord& o : yard.objs)
        if (o.id == id && o.hp > 0) found = &o;
    return found;
}

struct Disc {
    Vec pos;
    int64_t r = 0;
};

[[nodiscard]] const std::string& role_text(const HoldoutPrepared& prepared, EnemyKind kind) {
    static const std::string none;
    const HoldoutRole* role = role_or_null(prepared, kind);
    return role ? role->role : none;
}

[[nodiscard]] bool attacks_objects(const HoldoutPrepared& prepared, EnemyKind kind) {
    const HoldoutRole* role = role_or_null(prepared, kind);
    return role && role->attack_object;
}

// The largest radius in [inner, outer] at which the point on u stays inside
// the arena; inner is known to stay and outer not to.
[[nodiscard]] int64_t usable_reach(const HoldoutPrepared& prepared, Vec centre, Vec u, int64_t inner, int64_t outer,
                                   int64_t margin) {
    int64_t good = inner;
    int64_t bad = outer;
    for (int probe = 0; probe < 24 && wrap_sub(bad, good) >= 2; ++probe) {
        const int64_t mid = wrap_add(good, wrap_sub(bad, good) / 2);
        const Vec p = along(centre, u, mid);
        if (arena_clamp(prepared, p, margin) == p)
            good = mid;
        else
            bad = mid;
    }
    return good;
}

struct Interval {
    Vec u;
    int64_t outer = 0;
};

[[nodiscard]] int64_t coprime_stride(int64_t count) {
    int64_t s = count * 5 / 8 + (count == 1 ? 1 : 0);
    while (std::gcd(s, count) != 1) ++s;
    return s;
}

// The berth table entry of a row, or null.
[[nodiscard]] const SpawnerNode* berth_entry(const HoldoutPrepared& prepared, const SpawnRow& row) {
    if (!row.spawner || *row.spawner < 0 || static_cast<size_t>(*row.spawner) >= prepared.nodes.size()) return nullptr;
    return &prepared.nodes[static_cast<size_t>(*row.spawner)];
}

// A berth taken by a row that leads a pair, for the pair's drones.
struct PairSpot {
    int64_t key = 0;
    Vec pos;
    bool taken = false;
};

[[nodiscard]] uint32_t placement_seed(size_t admitted, const std::vector<EnemyRecord>& enemies) {
    int64_t top = -1;
    for (const EnemyRecord& e : enemies) top = std::max(top, e.id);
    // Ids of a stored world may sit anywhere: the sum wraps, never overflows.
    const auto base = static_cast<uint32_t>(static_cast<uint64_t>(admitted) + static_cast<uint64_t>(top) + 1u);
    return base * kGolden;
}

} // namespace

std::vector<SpawnRow> inherit_support(const std::vector<EnemyRecord>& enemies, std::vector<SpawnRow> rows) {
    std::vector<SpawnRow> out;
    out.reserve(rows.size());
    for (SpawnRow& row : rows) {
        const EnemyRecord* parent = row.parent ? find_enemy(enemies, *row.parent) : nullptr;
        std::optional<int64_t> owner;
        if (row.fields && row.fields->supportOwner)
            owner = row.fields->supportOwner;
        else if (parent && parent->common.supportOwner)
            owner = parent->common.supportOwner;
        if (owner && std::any_of(enemies.begin(), enemies.end(),
                                 [&](const EnemyRecord& e) { return e.id == *owner && e.gone; }))
            continue;
        if (parent && parent->common.supportOwner) {
            const EnemyCommonState& c = parent->common;
            if (!c.supportSlot || !c.supportGeneration) fatal("support parent without supportSlot/supportGeneration");
            BirthOverrides& fields = fields_of(row);
            if (!fields.supportOwner) fields.supportOwner = c.supportOwner;
            if (!fields.supportSlot) fields.supportSlot = c.supportSlot;
            if (!fields.supportGeneration) fields.supportGeneration = c.supportGeneration;
            if (!fields.supportMember) fields.supportMember = true;
            if (!fields.playerSeeking) fields.playerSeeking = false;
        }
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<ObjectiveRecord> nearest_targets(const YardState& yard, Vec point, std::optional<int64_t> only) {
    std::vector<ObjectiveRecord> out;
    for (size_t i = 0; i < yard.objs.size(); ++i) {
        const ObjectiveRecord& o = yard.objs[i];
        if (o.hp > 0 && hot_bit(yard, i) && (!only || o.id == *only)) out.push_back(o);
    }
    std::stable_sort(out.begin(), out.end(), [&](const ObjectiveRecord& a, const ObjectiveRecord& b) {
        return distance(pos_of(a), point) < distance(pos_of(b), point);
    });
    return out;
}

bool place_torch(const YardState& yard, const HoldoutPrepared& prepared, const std::vector<EnemyRecord>& enemies,
                 const std::vector<SpawnRow>& admitted, SpawnRow& row) {
    std::optional<int64_t> target_id = target_of(row);
    if (!target_id) {
        const ObjectiveRecord* current = current_target(yard);
        if (current) target_id = current->id;
    }
    const ObjectiveRecord* target = target_id ? live_row(yard, *target_id) : nullptr;
    if (!target) return false;
    const Vec centre = pos_of(*target);

    std::vector<Disc> obstacles;
    for (const EnemyRecord& e : enemies)
        if (!e.gone) obstacles.push_back({e.pos, radius_or_zero(prepared, e.kind)});
    for (const SpawnRow& a : admitted) obstacles.push_back({a.pos, radius_or_zero(prepared, a.kind)});

    const int64_t r = radius_or_zero(prepared, EnemyKind::TORCH);
    const int64_t lo = prepared.torch_spawn_min_distance;
    const int64_t hi = std::max(lo, prepared.torch_spawn_max_distance);
    const int64_t width = wrap_sub(hi, lo);
    const int64_t shrink = width < 4 ? 0 : width < 4 * kOne ? width / 4 : kOne;
    const int64_t inner = wrap_add(lo, shrink);
    const int64_t outer = wrap_sub(hi, shrink);

    std::vector<Interval> intervals;
    for (int64_t i = 0; i < 64; ++i) {
        const Vec u = unit_vector_at(trig_table(), angle_wrap(i << 14));
        const Vec near = along(centre, u, inner);
        if (!(arena_clamp(prepared, near, r) == near)) continue;
        const Vec far = along(centre, u, outer);
        const int64_t reach =
            arena_clamp(prepared, far, r) == far ? outer : usable_reach(prepared, centre, u, inner, outer, r);
        intervals.push_back({u, reach});
    }
    if (intervals.empty()) return false;

    const auto count = static_cast<int64_t>(intervals.size());
    const int64_t stride = coprime_stride(count);
    const auto n = static_cast<int64_t>(admitted.size());
    const int64_t keep_objective = wrap_add(wrap_add(r, prepared.objective_r), prepared.standoff);
    for (int64_t f = 0; f < 5; ++f) {
        for (int64_t k = 0; k < count; ++k) {
            const Interval& band = intervals[static_cast<size_t>((n * stride + k) % count)];
            const int64_t step = (n + f) % 5;
            const int64_t radius = wrap_add(inner, wrap_mul(wrap_sub(band.outer, inner), step) / 4);
            const Vec p = along(centre, band.u, radius);
            const int64_t d = distance(p, centre);
            if (d < lo || d > hi || !(arena_clamp(prepared, p, r) == p)) continue;
            const bool crowded = std::any_of(obstacles.begin(), obstacles.end(), [&](const Disc& o) {
                return distance(p, o.pos) < wrap_add(wrap_add(r, o.r), r);
            });
            if (crowded) continue;
            const bool near_objective = std::any_of(yard.objs.begin(), yard.objs.end(), [&](const ObjectiveRecord& o) {
                return distance(p, pos_of(o)) < keep_objective;
            });
            if (near_objective) continue;
            const auto& chunks = prepared.chunks;
            const bool in_solid = std::any_of(chunks.begin(), chunks.end(), [&](const SolidRecord& s) {
                return distance(p, s.body.pos) < wrap_add(r, s.body.r.value_or(0));
            });
            if (in_solid) continue;
            row.pos = p;
            row.home = p;
            row.facing = vec_direction(vec_sub(centre, p));
            row.exact = true;
            fields_of(row).holdoutObjective = target->id;
            return true;
        }
    }
    return false;
}

std::vector<SpawnRow> holdout_admit(const YardState& yard, const HoldoutPrepared& prepared,
                                    const std::vector<EnemyRecord>& enemies, std::vector<SpawnRow> rows) {
    rows = inherit_support(enemies, std::move(rows));

    // Targets.
    const ObjectiveRecord* current = current_target(yard);
    for (SpawnRow& row : rows) {
        if (row.kind == EnemyKind::FACET) (void)fields_of(row);
        if (support_member(row) || attacks_objects(prepared, row.kind)) continue;
        const bool elite = role_text(prepared, row.kind) == "siege-elite";
        if (!row.spawner && !elite) continue;
        if (target_of(row)) continue;
        if (elite && row.fields && row.fields->mark)
            fields_of(row).holdoutObjective = row.fields->mark;
        else if (current)
            fields_of(row).holdoutObjective = current->id;
    }

    std::vector<Disc> blockers;
    std::vector<BerthCircle> exclusions;
    for (const EnemyRecord& e : enemies) {
        if (e.gone) continue;
        blockers.push_back({e.pos, radius_or_zero(prepared, e.kind)});
    }
    for (const EnemyRecord& e : enemies)
        if (support_candidate(prepared, e))
            exclusions.push_back({e.home.x, e.home.y, radius_or_zero(prepared, e.kind)});

    const bool live_target = has_live_target(yard);
    std::vector<PairSpot> pair_spots;
    std::vector<SpawnRow> result;
    result.reserve(rows.size());
    for (SpawnRow& row : rows) {
        const int64_t kr = radius_or_zero(prepared, row.kind);
        const std::string& role = role_text(prepared, row.kind);
        const bool member = support_member(row);
        const uint32_t seed = placement_seed(result.size(), enemies);

        if (row.kind == EnemyKind::TORCH && !member) {
            bool stays = false;
            if (row.exact.value_or(false) && target_of(row)) {
                const ObjectiveRecord* t = live_row(yard, *target_of(row));
                const int64_t d = t ? distance(row.pos, pos_of(*t)) : -1;
                stays = t && d >= prepared.torch_spawn_min_distance && d <= prepared.torch_spawn_max_distance &&
                        arena_clamp(prepared, row.pos, kr) == row.pos;
            }
            if (!stays && !place_torch(yard, prepared, enemies, result, row)) continue;
        }

        if (live_target && !member && (row.kind == EnemyKind::BURR || row.kind == EnemyKind::HIVE)) {
            for (const ObjectiveRecord& t : nearest_targets(yard, row.pos, target_of(row))) {
                const std::optional<Vec> spot = find_berth_spot(prepared, yard.objs, pos_of(t), kr, row.pos,
                                                                static_cast<int32_t>(seed), exclusions);
                if (!spot) continue;
                row.pos = *spot;
                row.home = *spot;
                row.exact = true;
                exclusions.push_back({spot->x, spot->y, kr});
                const SpawnerNode* entry = berth_entry(prepared, row);
                if (entry && entry->vars[PAIR] > 0 && entry->vars[SUPPORT] <= 0)
                    pair_spots.push_back({entry->vars[PAIR], *spot, false});
                break;
            }
        }

        // A drone of a pair tends the berth its leader took: the next spot
        // recorded under its key that no drone has yet.
        const SpawnerNode* entry = berth_entry(prepared, row);
        if (live_target && !member && row.kind == EnemyKind::REPAIR_DRONE && entry && entry->vars[PAIR] > 0 &&
            entry->vars[SUPPORT] > 0) {
            const auto lead = std::find_if(pair_spots.begin(), pair_spots.end(), [&](const PairSpot& p) {
                return !p.taken && p.key == entry->vars[PAIR];
            });
            if (lead != pair_spots.end()) {
                lead->taken = true;
                const std::optional<Vec> spot = find_berth_spot(prepared, yard.objs, lead->pos, prepared.drone_r,
                                                                lead->pos, static_cast<int32_t>(seed), exclusions);
                if (spot) {
                    row.pos = *spot;
                    row.home = *spot;
                    row.exact = true;
                    exclusions.push_back({spot->x, spot->y, prepared.drone_r});
                }
            }
        }

        if (!row.exact.value_or(false) && row.spawner && role != "siege-elite") {
            Random scatter(seed ^ kScatterSalt);
            const Vec old = row.pos;
            for (int attempt = 0; attempt < 12; ++attempt) {
                const int64_t angle = Random::range(scatter, 0, kTurn);
                const int64_t reach = Random::range(scatter, 0, prepared.port_scatter);
                const Vec p = along(old, unit_vector_at(trig_table(), angle), reach);
                if (!(arena_clamp(prepared, p, kr) == p) || !clear_of_solids(prepared, p, kr)) continue;
                const int64_t keep = wrap_add(wrap_add(kr, prepared.objective_r), prepared.berth_band);
                if (std::any_of(yard.objs.begin(), yard.objs.end(),
                                [&](const ObjectiveRecord& o) { return distance(p, pos_of(o)) < keep; }))
                    continue;
                if (std::any_of(blockers.begin(), blockers.end(),
                                [&](const Disc& b) { return distance(p, b.pos) < wrap_add(kr, b.r); }))
                    continue;
                row.pos = p;
                if (row.home && *row.home == old) row.home = p;
                row.exact = true;
                break;
            }
        }

        const bool own_spawn = !row.parent || *row.parent == -1;
        if (!row.exact.value_or(false) && role == "ordinary" && row.spawner && own_spawn && !member &&
            !attacks_objects(prepared, row.kind) && live_target) {
            for (const ObjectiveRecord& t : nearest_targets(yard, row.pos, target_of(row))) {
                const std::optional<Vec> spot = find_berth_spot(prepared, yard.objs, pos_of(t), kr, row.pos,
                                                                static_cast<int32_t>(seed), exclusions);
                if (!spot) continue;
                row.home = *spot;
                exclusions.push_back({spot->x, spot->y, kr});
                break;
            }
        }

        blockers.push_back({row.pos, kr});
        result.push_back(std::move(row));
    }

    for (size_t i = 0; i < result.size(); ++i) {
        SpawnRow& row = result[i];
        if (!row.home || support_member(row)) continue;
        Vec fallback{kOne, 0};
        if (row.facing)
            fallback = *row.facing;
        else if (!prepared.berth_dirs.empty())
            fallback = prepared.berth_dirs[i % prepared.berth_dirs.size()];
        row.home = push_out_of_objectives(*row.home, yard.objs, radius_or_zero(prepared, row.kind),
                                          prepared.objective_r, prepared.standoff, fallback);
    }
    return result;
}

} // namespace hv::holdout
