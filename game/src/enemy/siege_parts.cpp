#include "enemy/siege_parts.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "content/enemy_tuning.h"
#include "enemy/kilnmaw.h"
#include "enemy/kilnmaw_pose.h"
#include "enemy/lien_strike.h"
#include "enemy/posed_shapes.h"
#include "enemy/siege_ops.h"
#include "enemy/umbra_regent_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kDestroyed = 4;
constexpr int64_t kOrphaned = 3;

[[nodiscard]] bool has_parent(const EnemyRecord& e, int64_t id) { return e.parent && *e.parent == id; }

[[nodiscard]] bool destroyed_on(const EnemyRecord& e, int64_t tick) {
    return e.gone == tick && e.despawnCause == kDestroyed;
}

void kilnmaw_gone(EnemyRecord& kilnmaw, int64_t tick) {
    enter_recovery(kilnmaw, tick, 0);
    KilnmawState& state = kilnmaw_state(kilnmaw);
    kilnmaw.phase = 80;
    state.attackTick = -1;
    state.nextCradle = true;
}

// Crystal breaks of one windup, counted once a tick.
void kilnmaw_breaks(EnemyRecord& kilnmaw, const std::vector<EnemyRecord>& enemies, int64_t tick,
                    const KilnmawTuning& block) {
    KilnmawState& state = kilnmaw_state(kilnmaw);
    if (kilnmaw.phase != 81 || state.resolvedTick == tick) return;
    state.resolvedTick = tick;
    int64_t k = 0;
    int64_t last_killer = -1;
    for (const EnemyRecord& e : enemies) {
        if (e.kind != EnemyKind::KILNMAW_CRYSTAL || !has_parent(e, kilnmaw.id) || !claims_part(kilnmaw, e)) continue;
        if (!destroyed_on(e, tick)) continue;
        ++k;
        last_killer = e.killer.value_or(-1);
    }
    if (k == 0) return;
    const int64_t old_broken = state.broken;
    state.broken = std::min<int64_t>(wrap_add(old_broken, k), 4);
    state.breakTick = tick;
    state.breakCount = std::min<int64_t>(state.broken, 3) - std::min<int64_t>(old_broken, 3);
    state.deadline = wrap_add(state.deadline, wrap_mul(state.breakCount, block.BREAK_TICKS));
    if (state.broken > 3) {
        state.denialTick = tick;
        state.denialBy = last_killer;
        state.cycles = wrap_add(state.cycles, 1);
        enter_recovery(kilnmaw, tick, block.STAGGER_TICKS);
    }
}

// The live elite named by the part's parent; null when there is none.
const EnemyRecord* keeping_elite(const std::vector<EnemyRecord>& enemies, const EnemyRecord& part) {
    if (!part.parent) return nullptr;
    for (const EnemyRecord& e : enemies) {
        if (e.id != *part.parent) continue;
        if (e.gone || !is_siege_elite(e.kind)) return nullptr;
        return claims_part(e, part) ? &e : nullptr;
    }
    return nullptr;
}

} // namespace

bool claims_part(const EnemyRecord& elite, const EnemyRecord& part) {
    switch (elite.kind) {
        case EnemyKind::BELLOWS:
        case EnemyKind::KILNBORN:
        case EnemyKind::SUTURE: return part_of_attack(elite, part);
        case EnemyKind::KILNMAW: return elite.phase == 81 && part_of_attack(elite, part);
        case EnemyKind::LIEN_ENGINE: return has_parent(part, elite.id) && part.kind == EnemyKind::LIEN_COUPLER;
        case EnemyKind::UMBRA_REGENT: return elite.phase == 81 && umbra_regent_hinge_in_challenge(elite, part);
        default: return has_parent(part, elite.id);
    }
}

void record_denial(EnemyRecord& elite, int64_t tick, const EnemyRecord& part) {
    const int64_t by = part.killer.value_or(-1);
    auto store = [&](auto* state) {
        if (!state) enemy_state_kind_error(elite.kind, elite.state.kind());
        state->denialTick = tick;
        state->denialBy = by;
    };
    switch (elite.kind) {
        case EnemyKind::BELLOWS: return store(elite.state.get_if<BellowsState>());
        case EnemyKind::KILNBORN: return store(elite.state.get_if<KilnbornState>());
        case EnemyKind::KILNMAW: return store(elite.state.get_if<KilnmawState>());
        case EnemyKind::LIEN_ENGINE: return store(elite.state.get_if<LienEngineState>());
        case EnemyKind::SUTURE: return store(elite.state.get_if<SutureState>());
        case EnemyKind::UMBRA_REGENT: return store(elite.state.get_if<UmbraRegentState>());
        default: enemy_state_group_error(elite.kind, "a siege elite");
    }
}

void deny_on_part_loss(EnemyRecord& elite, const std::vector<EnemyRecord>& enemies, int64_t tick,
                       int64_t recovery_ticks) {
    if (elite.kind == EnemyKind::SUTURE) {
        for (const EnemyRecord& e : enemies) {
            if (has_parent(e, elite.id) && !e.gone && claims_part(elite, e)) return;
        }
    }
    if (is_striking(elite)) {
        for (const EnemyRecord& e : enemies) {
            if (!has_parent(e, elite.id) || !destroyed_on(e, tick) || !claims_part(elite, e)) continue;
            record_denial(elite, tick, e);
            enter_recovery(elite, tick, recovery_ticks);
            return;
        }
    }
    if (elite.kind == EnemyKind::BELLOWS && elite.phase == 82) {
        for (const EnemyRecord& e : enemies) {
            if (!has_parent(e, elite.id) || !claims_part(elite, e)) continue;
            const auto* pearl = e.state.get_if<BellowsPearlState>();
            if (pearl && pearl->impactTick >= 0 && pearl->impactTick < tick) enter_recovery(elite, tick, recovery_ticks);
            break;
        }
    }
}

std::vector<EnemyRecord> siege_elites_step(std::vector<EnemyRecord> list, const EnemyTuning& tuning, int64_t tick) {
    for (EnemyRecord& e : list) {
        if (!is_siege_elite(e.kind)) continue;
        e.r.reset();
        e.shapes = nullptr;
    }
    for (EnemyRecord& elite : list) {
        if (!is_siege_elite(elite.kind)) continue;
        if (elite.gone) {
            if (elite.kind == EnemyKind::KILNMAW) {
                kilnmaw_gone(elite, tick);
            } else if (elite.kind == EnemyKind::UMBRA_REGENT) {
                umbra_regent_abort(elite, tick);
            } else {
                enter_recovery(elite, tick, 0);
            }
            continue;
        }
        switch (elite.kind) {
            case EnemyKind::BELLOWS: deny_on_part_loss(elite, list, tick, tuning.bellows.RECOVERY_TICKS); break;
            case EnemyKind::KILNBORN: deny_on_part_loss(elite, list, tick, tuning.kilnborn.RECOVERY_TICKS); break;
            case EnemyKind::SUTURE: deny_on_part_loss(elite, list, tick, tuning.suture.RECOVERY_TICKS); break;
            case EnemyKind::KILNMAW: kilnmaw_breaks(elite, list, tick, tuning.kilnmaw); break;
            case EnemyKind::LIEN_ENGINE: lien_check_arms(elite, list, tick, tuning); break;
            case EnemyKind::UMBRA_REGENT: umbra_regent_windup_check(elite, list, tick, tuning); break;
            default: break;
        }
    }
    // Orphaning a part never changes an elite, so the parts are settled in place.
    for (EnemyRecord& e : list) {
        if (!is_elite_part(e.kind) || e.gone || keeping_elite(list, e)) continue;
        e.hp = 0;
        e.gone = tick;
        e.despawnCause = kOrphaned;
    }
    return list;
}

std::vector<EnemyRecord> clear_siege_parts(std::vector<EnemyRecord> enemies, const EnemyTuning& tuning) {
    const bool any = std::any_of(enemies.begin(), enemies.end(), [](const EnemyRecord& e) {
        return e.kind == EnemyKind::KILNMAW_CRYSTAL || e.kind == EnemyKind::REGENT_HINGE;
    });
    if (!any) return enemies;

    std::map<int64_t, std::size_t> by_id;  // a later enemy with the same id wins
    for (std::size_t i = 0; i < enemies.size(); ++i) by_id[enemies[i].id] = i;
    auto parent_of = [&](const EnemyRecord& e) -> const EnemyRecord* {
        if (!e.parent) return nullptr;
        const auto it = by_id.find(*e.parent);
        return it == by_id.end() ? nullptr : &enemies[it->second];
    };

    std::vector<std::size_t> parts;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        EnemyRecord& e = enemies[i];
        if (e.gone) continue;
        if (e.kind == EnemyKind::KILNMAW_CRYSTAL) {
            const EnemyRecord* kilnmaw = parent_of(e);
            const std::optional<int64_t> socket = get_state_socket(e);
            SocketPose pose;
            if (kilnmaw && !kilnmaw->gone && kilnmaw->kind == EnemyKind::KILNMAW && kilnmaw->phase == 81 &&
                claims_part(*kilnmaw, e) && socket && *socket >= 0 &&
                kilnmaw_socket_pose(*kilnmaw, tuning.kilnmaw, *socket, pose)) {
                e.pos = pose.pos;
                e.facing = pose.facing;
                e.vel = {};
            }
            parts.push_back(i);
        } else if (e.kind == EnemyKind::REGENT_HINGE) {
            parts.push_back(i);
        }
    }

    for (EnemyRecord& s : enemies) {
        if (s.gone || is_elite_part(s.kind)) continue;
        const int64_t r = wrap_add(posed_hit_geometry(tuning, s).bound_r, kOne);
        bool moved = false;
        for (const std::size_t index : parts) {
            const EnemyRecord& h = enemies[index];
            if (has_parent(h, s.id)) continue;
            const int64_t reach =
                h.kind == EnemyKind::REGENT_HINGE
                    ? wrap_add(tuning.hinge_block().RADIUS, tuning.regent_block().HINGE_ENEMY_CLEARANCE)
                    : wrap_add(tuning.crystal_radius, tuning.kilnmaw.CRYSTAL_CLEARANCE);
            Vec g = h.facing;
            if (h.parent && s.parent && *h.parent == *s.parent) {
                if (const EnemyRecord* elite = parent_of(h)) g = {wrap_neg(elite->facing.x), wrap_neg(elite->facing.y)};
            }
            const int64_t limit = wrap_add(reach, r);
            const Vec d = vec_sub(s.pos, h.pos);
            if (vec_length(d) >= limit) continue;
            const int64_t a = fixed_dot(d, g);
            const int64_t b = fixed_cross(d, g);
            const int64_t push = wrap_sub(wrap_add(leg_length(limit, b), kOne), a);
            s.pos = vec_add(s.pos, Vec{fixed_mul(g.x, push), fixed_mul(g.y, push)});
            moved = true;
        }
        if (moved) s.vel = {};
    }
    return enemies;
}

} // namespace hv::enemy
