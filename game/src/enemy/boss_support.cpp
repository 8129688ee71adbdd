#include "enemy/boss_support.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/fatal.h"
#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/bounds_contact.h"
#include "records/birth_overrides.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr uint8_t kSupportFields = 8;

enum Role : int64_t { kSupport = 0, kSpecialist = 1, kSiege = 2, kSiegeElite = 3 };

struct Placed {
    Vec pos;
    int64_t r = 0;
};

EnemySupport* support_of(EnemyRecord& boss) {
    auto pick = [&](auto* state) -> std::optional<EnemySupport>* {
        if (!state) enemy_state_kind_error(boss.kind, boss.state.kind());
        return &state->support;
    };
    std::optional<EnemySupport>* support = nullptr;
    switch (boss.kind) {
        case EnemyKind::KILNMAW: support = pick(boss.state.get_if<KilnmawState>()); break;
        case EnemyKind::LIEN_ENGINE: support = pick(boss.state.get_if<LienEngineState>()); break;
        case EnemyKind::UMBRA_REGENT: support = pick(boss.state.get_if<UmbraRegentState>()); break;
        default: {
            const std::string message = "boss support: no support state on " + enemy_kind_name(boss.kind);
            fatal(message.c_str());
        }
    }
    if (!*support) {
        support->emplace();
        (*support)->clock = 1;
        (*support)->next = 0;
        return &**support;
    }
    (*support)->clock = wrap_add((*support)->clock, 1);
    return &**support;
}

const SupportRole* role_row(const BossRoster& roster, EnemyKind kind) {
    const auto slot = static_cast<std::size_t>(kind);
    return slot < roster.roles.size() && roster.roles[slot] ? &*roster.roles[slot] : nullptr;
}

int64_t role_of(const BossRoster& roster, const SpawnerNode& row) {
    const SupportRole* role = role_row(roster, row.kind);
    if (!role) return kSupport;
    if (role->role == "specialist") return kSpecialist;
    if (role->role == "siege") return kSiege;
    if (role->role == "siege-elite") return kSiegeElite;
    return kSupport;
}

int64_t cost_of(const SpawnerNode& row) { return std::max<int64_t>(row.vars[COST], 1); }

// The row, then its partners: the other rows of its pair that only come as support.
std::vector<std::size_t> pair_group(const BossRoster& roster, std::size_t index) {
    std::vector<std::size_t> group{index};
    const int64_t pair = roster.rows[index].vars[PAIR];
    if (pair <= 0) return group;
    for (std::size_t i = 0; i < roster.rows.size(); ++i) {
        if (i != index && roster.rows[i].vars[PAIR] == pair && roster.rows[i].vars[SUPPORT] > 0) group.push_back(i);
    }
    return group;
}

std::vector<std::size_t> candidates(const BossRoster& roster, int64_t role, int64_t budget, int64_t room) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < roster.rows.size(); ++i) {
        const SpawnerNode& row = roster.rows[i];
        if (role_of(roster, row) != role || row.vars[SUPPORT] >= 1 || row.vars[WEIGHT] <= 0) continue;
        const SupportRole* kind_role = role_row(roster, row.kind);
        if (kind_role && kind_role->attack_object) continue;
        const std::vector<std::size_t> group = pair_group(roster, i);
        const bool early = std::all_of(group.begin(), group.end(),
                                       [&](std::size_t j) { return roster.rows[j].vars[FROM] <= budget; });
        if (early && cost_of(row) <= room) out.push_back(i);
    }
    return out;
}

// Rows of one family share one draw, weighed by their first row.
std::optional<std::size_t> weighted_pick(const BossRoster& roster, const std::vector<std::size_t>& rows,
                                         Random& random) {
    std::vector<std::vector<std::size_t>> groups;
    std::vector<int64_t> families;
    for (const std::size_t i : rows) {
        const int64_t family = roster.rows[i].vars[FAMILY];
        auto it = family > 0 ? std::find(families.begin(), families.end(), family) : families.end();
        if (it == families.end()) {
            families.push_back(family > 0 ? family : 0);
            groups.push_back({i});
        } else {
            groups[static_cast<std::size_t>(it - families.begin())].push_back(i);
        }
    }
    int64_t total = 0;
    for (const auto& group : groups) total = wrap_add(total, roster.rows[group.front()].vars[WEIGHT]);
    if (total <= 0) return std::nullopt;
    int64_t draw = Random::range(random, 0, total - 1);
    for (const auto& group : groups) {
        const int64_t weight = roster.rows[group.front()].vars[WEIGHT];
        if (draw < weight) {
            const int64_t at = Random::range(random, 0, static_cast<int64_t>(group.size()) - 1);
            return group[static_cast<std::size_t>(at)];
        }
        draw = wrap_sub(draw, weight);
    }
    return std::nullopt;
}

// How far the arena reaches from the boss.
int64_t arena_reach(const EnemyContext& context, Vec from) {
    const PilotBounds* bounds = pilot_bounds_of(context.arena);
    if (!bounds || bounds->tag == BoundsClass::None) return 0;
    if (bounds->tag == BoundsClass::Circle) {
        const auto& circle = static_cast<const CircleBounds&>(*bounds);
        return wrap_add(vec_length(vec_sub(circle.center, from)), circle.r);
    }
    const BoundsBox box = bounds->box();
    int64_t reach = 0;
    for (const Vec corner : {Vec{box.min_x, box.min_y}, Vec{box.max_x, box.min_y}, Vec{box.min_x, box.max_y},
                             Vec{box.max_x, box.max_y}}) {
        reach = std::max(reach, vec_length(vec_sub(corner, from)));
    }
    return reach;
}

int64_t kept_from(const EnemyTuning& tuning, EnemyKind kind, std::optional<EnemyKind> clearance_kind,
                  int64_t clearance) {
    const int64_t r = tuning.registry_radius(kind);
    return clearance_kind && *clearance_kind == kind ? wrap_add(r, clearance) : r;
}

[[nodiscard]] bool far_enough(Vec a, Vec b, int64_t distance) { return vec_length(vec_sub(a, b)) >= distance; }

[[nodiscard]] bool free_at(const EnemyContext& context, Vec c, int64_t r, const std::vector<Placed>& placed,
                           int64_t gap, std::optional<EnemyKind> clearance_kind, int64_t clearance) {
    const EnemyTuning& tuning = *context.tuning;
    Vec moved;
    if (context.arena && bounds_clamp(c, r, *context.arena, moved)) return false;
    for (const CollisionBody& piece : context.blocking_pieces) {
        if (body_push_out(piece, c, r)) return false;
    }
    for (const auto& ship : context.ships) {
        if (ship && !far_enough(c, ship->pos, wrap_add(r, tuning.hull_units(ship->hullId).bound_r))) return false;
    }
    if (context.enemies) {
        for (const EnemyRecord& e : *context.enemies) {
            if (e.gone) continue;
            if (!far_enough(c, e.pos, wrap_add(r, kept_from(tuning, e.kind, clearance_kind, clearance)))) return false;
        }
    }
    for (const SpawnRequest& request : context.spawns) {
        if (!far_enough(c, request.pos, wrap_add(r, kept_from(tuning, request.kind, clearance_kind, clearance)))) {
            return false;
        }
    }
    for (const Placed& p : placed) {
        if (!far_enough(c, p.pos, wrap_add(wrap_add(p.r, gap), r))) return false;
    }
    return true;
}

// Places the whole pair group on free ring points around the boss, or nothing.
bool place_group(const EnemyRecord& boss, EnemyContext& context, const BossRoster& roster, const SupportRing& ring,
                 const EnemySupportSlot& slot, std::optional<EnemyKind> clearance_kind, int64_t clearance) {
    const EnemyTuning& tuning = *context.tuning;
    const std::vector<std::size_t> group = pair_group(roster, static_cast<std::size_t>(slot.entry));
    const int64_t reach = arena_reach(context, boss.pos);
    std::vector<Placed> placed;
    for (const std::size_t index : group) {
        const int64_t r = tuning.registry_radius(roster.rows[index].kind);
        const int64_t first = wrap_add(wrap_add(ring.radius, ring.gap), r);
        const int64_t spacing = wrap_add(ring.gap, wrap_mul(2, r));
        // Enough rings to reach the far edge of the arena.
        const int64_t rings =
            spacing > 0 ? std::max(ring.rings, wrap_sub(1, floor_div(wrap_sub(first, reach), spacing))) : ring.rings;
        if (rings < 1 || ring.dirs.empty()) return false;
        bool found = false;
        for (int64_t k = 0; k < rings && !found; ++k) {
            const int64_t radius = wrap_add(first, wrap_mul(k, spacing));
            for (const Vec& d : ring.dirs) {
                const Vec c = vec_add(boss.pos, Vec{fixed_mul(d.x, radius), fixed_mul(d.y, radius)});
                if (!free_at(context, c, r, placed, ring.gap, clearance_kind, clearance)) continue;
                placed.push_back(Placed{c, r});
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    // Facets bought by an umbra-regent take its colour.
    const auto* regent = boss.state.get_if<UmbraRegentState>();
    for (std::size_t i = 0; i < group.size(); ++i) {
        const SpawnerNode& row = roster.rows[group[i]];
        const SupportRole* role = role_row(roster, row.kind);
        const int64_t rule = role && role->role == "ordinary" ? 1 : 0;
        SpawnRequest request;
        request.kind = row.kind;
        request.pos = placed[i].pos;
        request.home = placed[i].pos;
        request.parent = boss.id;
        request.exact = true;
        request.seats = context.seats;
        request.hpMilli = hp_milli_for(tuning.pressure_milli, tuning.boss_hp_milli, tuning.hp_milli_rows, row.kind,
                                       context.seats, rule);
        if (rule == 1) request.seatRule = 1;
        request.wp = row.vars[WP];
        if (row.facing) request.facing = row.facing;
        BirthOverrides fields;
        fields.category = kSupportFields;
        fields.supportOwner = boss.id;
        fields.supportSlot = slot.entry;
        fields.supportGeneration = slot.generation;
        fields.supportMember = true;
        fields.playerSeeking = true;
        if (row.kind == EnemyKind::FACET && regent) fields.color = regent->color;
        request.fields = std::move(fields);
        context.spawns.push_back(std::move(request));
    }
    return true;
}

[[nodiscard]] bool carries_slot(const EnemyRecord& e, int64_t boss, const EnemySupportSlot& slot) {
    const EnemyCommonState& c = e.common;
    return !e.gone && c.supportOwner == boss && c.supportSlot == slot.entry && c.supportGeneration == slot.generation &&
           c.supportMember == true;
}

} // namespace

void boss_support(EnemyRecord& boss, EnemyContext& context, const SupportRing& ring,
                  std::optional<EnemyKind> clearance_kind, int64_t clearance) {
    const BossRoster* roster = context.boss_roster.get();
    if (!roster || boss.gone) return;
    EnemySupport& support = *support_of(boss);
    const auto rows = static_cast<int64_t>(roster->rows.size());
    // A slot whose row the roster does not have (a snapshot of another yard) is forgotten.
    std::erase_if(support.slots, [&](const EnemySupportSlot& slot) {
        if (slot.entry < 0 || slot.entry >= rows) return true;
        if (slot.queued || !context.enemies) return false;
        return std::none_of(context.enemies->begin(), context.enemies->end(),
                            [&](const EnemyRecord& e) { return carries_slot(e, boss.id, slot); });
    });

    int64_t finale = 0;
    if (const std::optional<int64_t> cycle = get_state_finaleCycle(boss)) finale = *cycle;
    const int64_t budget = wrap_mul(wrap_add(finale, 1), roster->finale_every);
    for (const int64_t role : {int64_t{kSupport}, int64_t{kSpecialist}}) {
        const int64_t cap = role == kSupport ? roster->support_cap : roster->specialist_cap;
        const int64_t cost_ticks = role == kSupport ? roster->support_cost_ticks : roster->specialist_cost_ticks;
        int64_t used = 0;
        for (EnemySupportSlot& slot : support.slots) {
            const SpawnerNode& row = roster->rows[static_cast<std::size_t>(slot.entry)];
            if (role_of(*roster, row) != role) continue;
            used = wrap_add(used, cost_of(row));
            if (slot.queued && support.clock >= slot.ready &&
                place_group(boss, context, *roster, ring, slot, clearance_kind, clearance)) {
                slot.queued = false;
            }
        }
        const std::vector<std::size_t> rows_left = candidates(*roster, role, budget, wrap_sub(cap, used));
        if (rows_left.empty()) continue;
        const std::optional<std::size_t> pick = weighted_pick(*roster, rows_left, *context.random);
        if (!pick) continue;
        EnemySupportSlot slot;
        slot.entry = static_cast<int64_t>(*pick);
        slot.generation = support.next;
        support.next = wrap_add(support.next, 1);
        slot.ready = wrap_add(support.clock,
                              std::max<int64_t>(1, wrap_mul(cost_of(roster->rows[*pick]), cost_ticks)));
        slot.queued = true;
        support.slots.push_back(slot);
    }
}

} // namespace hv::enemy
