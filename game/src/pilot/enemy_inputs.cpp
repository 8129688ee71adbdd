#include "pilot/enemy_inputs.h"

#include "content/enemy_tuning.h"
#include "math/fixed.h"
#include "records/death_record.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"
#include "records/world_bodies.h"

namespace hv::pilot {

std::vector<EnemyBody> enemy_bodies(const enemy::EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies) {
    std::vector<EnemyBody> out;
    for (const EnemyRecord& e : enemies) {
        if (e.gone) continue;
        const auto kind = static_cast<size_t>(e.kind);
        if (kind >= tuning.colliders.size() || !tuning.colliders[kind]) continue;
        const enemy::HitGeometry& collider = *tuning.colliders[kind];
        out.push_back(EnemyBody{e.pos, e.facing, collider.shared_shapes, collider.bound_r});
    }
    return out;
}

Vec collapsar_pull(const EnemyRecord& collapsar, Vec ship_pos, Vec ship_vel, bool downed,
                   const enemy::EnemyTuning& tuning) {
    if (downed || collapsar.frozenFor > 0 || collapsar.emergeFor) return {};
    const int64_t pull_r = tuning.collapsar.PULL_R;
    const Vec v = vec_sub(collapsar.pos, ship_pos);
    const int64_t d = vec_length(v);
    if (pull_r <= 0 || d >= pull_r) return {};
    const int64_t k = fixed_div(pull_r - d, pull_r);
    Vec pull;
    if (d != 0) {
        const Vec dir = vec_normalized(v);
        const int64_t accel = fixed_mul(tuning.collapsar.PULL_ACCEL, k);
        pull = {fixed_mul(dir.x, accel), fixed_mul(dir.y, accel)};
    }
    const int64_t drag = fixed_mul(tuning.collapsar.DRAG_PER_TICK, k);
    return vec_sub(pull, Vec{fixed_mul(ship_vel.x, drag), fixed_mul(ship_vel.y, drag)});
}

Vec collapsar_blast_push(const enemy::EnemyTuning& tuning, const std::vector<DeathRecord>& deaths, Vec ship_pos,
                         bool downed, int64_t tick) {
    const int64_t pull_r = tuning.collapsar.PULL_R;
    if (downed || pull_r <= 0) return {};
    Vec sum;
    for (const DeathRecord& death : deaths) {
        if (death.kind != EnemyKind::COLLAPSAR || death.tick != wrap_sub(tick, 1)) continue;
        const Vec v = vec_sub(ship_pos, death.pos);
        const int64_t d = vec_length(v);
        if (d >= pull_r) continue;
        const int64_t k = fixed_div(pull_r - d, pull_r);
        const Vec dir = d == 0 ? Vec{kFixedOne, 0} : vec_normalized(v);
        const int64_t dv = fixed_mul(tuning.collapsar.BLAST_DV, k);
        sum = vec_add(sum, Vec{fixed_mul(dir.x, dv), fixed_mul(dir.y, dv)});
    }
    return sum;
}

Vec pulsar_push(const EnemyRecord& pulsar, Vec ship_pos, bool downed, const enemy::EnemyTuning& tuning) {
    const int64_t push_r = tuning.pulsar.PUSH_R;
    if (downed || pulsar.frozenFor > 0 || pulsar.emergeFor || push_r <= 0) return {};
    const Vec a = vec_sub(ship_pos, pulsar.pos);
    const int64_t b = vec_length(a);
    if (b >= push_r) return {};
    const Vec dir = b <= 0 ? pulsar.facing : vec_direction(a);
    const int64_t accel = fixed_mul(tuning.pulsar.PUSH_ACCEL, fixed_div(push_r - b, push_r));
    return {fixed_mul(dir.x, accel), fixed_mul(dir.y, accel)};
}

Vec coupler_tractor_pull(const EnemyRecord& coupler, int64_t ship_id, Vec ship_pos, Vec ship_vel,
                         const enemy::EnemyTuning& tuning) {
    constexpr int64_t kTractor = 3;
    const enemy::LienTuning& lien = tuning.lien_block();
    check_enemy_state(coupler);
    const LienCouplerState* state = coupler.state.get_if<LienCouplerState>();
    if (coupler.phase != kTractor || state->hooked != ship_id) return {};
    const Vec d = vec_sub(Vec{state->tipX, state->tipY}, ship_pos);
    const Vec u = vec_normalized(d);
    const int64_t len = vec_length(d);
    const int64_t speed = len < lien.TRACTOR_SPEED ? len : lien.TRACTOR_SPEED;
    const Vec desired{fixed_mul(u.x, speed), fixed_mul(u.y, speed)};
    const Vec error = vec_sub(desired, ship_vel);
    Vec dv{fixed_mul(error.x, lien.TRACTOR_RESPONSE), fixed_mul(error.y, lien.TRACTOR_RESPONSE)};
    const int64_t size = vec_length(dv);
    if (size > lien.TRACTOR_ACCEL) {
        const int64_t scale = fixed_div(lien.TRACTOR_ACCEL, size);
        dv = Vec{fixed_mul(dv.x, scale), fixed_mul(dv.y, scale)};
    }
    return dv;
}

Vec umbra_regent_fling_push(const EnemyRecord& regent, int64_t ship_id, int64_t tick,
                            const enemy::EnemyTuning& tuning) {
    const enemy::RegentTuning& block = tuning.regent_block();
    check_enemy_state(regent);
    const UmbraRegentState* state = regent.state.get_if<UmbraRegentState>();
    Vec push;
    const size_t count = state->pulses.size() < 4 ? state->pulses.size() : 4;
    for (size_t i = 0; i < count; ++i) {
        if ((state->disabled >> i) & 1) continue;
        const RegentPulse& pulse = state->pulses[i];
        // The window is [tick, tick + duration), compared wide so no sum can overflow.
        const __int128 age = static_cast<__int128>(tick) - pulse.tick;
        if (age < 0 || age >= block.FLING_DURATION) continue;
        for (const RegentPulseTarget& target : pulse.targets) {
            if (target.id != ship_id) continue;
            push = vec_add(push, Vec{fixed_mul(target.direction.x, block.FLING_FORCE),
                                     fixed_mul(target.direction.y, block.FLING_FORCE)});
            break;
        }
    }
    return push;
}

namespace {

constexpr int64_t kKilnbornStomp = 84;

Vec kilnborn_landing_push(const EnemyRecord& e, Vec ship_pos, bool downed, int64_t tick,
                          const enemy::EnemyTuning& tuning) {
    check_enemy_state(e);
    const KilnbornState* state = e.state.get_if<KilnbornState>();
    if (e.phase != kKilnbornStomp || tick != state->stompImpactTick) return {};
    if (e.frozenFor > 0 || e.emergeFor || downed) return {};
    const Vec away = vec_sub(ship_pos, e.pos);
    const int64_t d = vec_length(away);
    if (d > tuning.kilnborn.STOMP_R) return {};
    const Vec dir = d == 0 ? e.facing : vec_normalized(away);
    const int64_t impulse = tuning.kilnborn.STOMP_IMPULSE;
    return {fixed_mul(dir.x, impulse), fixed_mul(dir.y, impulse)};
}

} // namespace

Vec enemy_push(const enemy::EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies, int64_t ship_id, Vec ship_pos,
               Vec ship_vel, bool downed, int64_t tick) {
    Vec sum;
    for (const EnemyRecord& e : enemies) {
        if (e.gone) continue;
        switch (e.kind) {
        case EnemyKind::COLLAPSAR:
            sum = vec_add(sum, collapsar_pull(e, ship_pos, ship_vel, downed, tuning));
            break;
        case EnemyKind::KILNBORN:
            sum = vec_add(sum, kilnborn_landing_push(e, ship_pos, downed, tick, tuning));
            break;
        case EnemyKind::LIEN_COUPLER:
            sum = vec_add(sum, coupler_tractor_pull(e, ship_id, ship_pos, ship_vel, tuning));
            break;
        case EnemyKind::PULSAR:
            sum = vec_add(sum, pulsar_push(e, ship_pos, downed, tuning));
            break;
        case EnemyKind::UMBRA_REGENT:
            sum = vec_add(sum, umbra_regent_fling_push(e, ship_id, tick, tuning));
            break;
        default:
            break;
        }
    }
    return sum;
}

const CellRecord* nearest_free_cell(const std::vector<CellRecord>& cells, const ShipRecord& ship, int64_t reach) {
    const CellRecord* best = nullptr;
    int64_t best_d = 0;
    for (const CellRecord& cell : cells) {
        if (cell.heldBy != -1 || cell.latch >= 1) continue;
        if (cell.thrownBy && *cell.thrownBy == ship.id && cell.catchLock && *cell.catchLock > 0) continue;
        const int64_t d = vec_length(vec_sub(cell.body.pos, ship.pos));
        if (d > reach) continue;
        if (!best || d < best_d) {
            best = &cell;
            best_d = d;
        }
    }
    return best;
}

bool holds_cell(const std::vector<CellRecord>& cells, const ShipRecord& ship) {
    if (ship.id == -1) return false;
    for (const CellRecord& cell : cells)
        if (cell.heldBy == ship.id) return cell.body.id != -1;
    return false;
}

} // namespace hv::pilot
