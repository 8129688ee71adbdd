#include "records/enemy_state.h"

#include "base/fatal.h"

namespace hv {

using namespace enemy_state_types;

std::vector<RegentPulse> fresh_regent_pulses() {
    std::vector<RegentPulse> pulses(4);
    for (RegentPulse& p : pulses) p.tick = -1;
    return pulses;
}

#define F(type, name, fresh) name = fresh;
#define HV_ENEMY_STATE(id, T, ...)          \
    T::T() : T(0) {}                        \
    T::T([[maybe_unused]] int64_t spawn) { __VA_ARGS__ }
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
#undef F

EnemyStateHolder fresh_state(EnemyKind kind, int64_t spawn) {
    EnemyStateHolder holder;
    switch (kind) {
#define HV_ENEMY_STATE(id, T, ...) \
    case EnemyKind::id:            \
        holder.emplace<T>(spawn);  \
        return holder;
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
    default:
        break;
    }
    fatal("enemy state: fresh_state of an unset kind");
}

UmbraRegentState* umbra_regent_default_state(void* storage) { return ::new (storage) UmbraRegentState(); }

void set_local_hit(EnemyCommonState& common, uint32_t seat, int64_t value) {
    if (seat > 15) fatal("enemy state: localHit seat outside 0..15");
    common.localHit[seat] = value;
    common.localHitSeats = static_cast<uint16_t>(common.localHitSeats | (1u << seat));
}

} // namespace hv
