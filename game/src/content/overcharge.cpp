#include "content/overcharge.h"

#include <memory>
#include <utility>

#include "math/fixed.h"
#include "records/field_readers.h"
#include "value/native_value.h"

namespace hv {

namespace {

// More pellets than any shot could ever make bolts of (the projectile cap is
// far lower); a fork past it is content that cannot be meant.
constexpr int64_t kMaxForkPellets = 65536;

} // namespace

bool read_overcharge_tunables(const NativeValue& data, OverchargeTunables& out) {
    const NativeValue* block = data.is(ValueKind::MAP) ? data.find("overcharge") : nullptr;
    if (!block || !block->is(ValueKind::MAP)) return false;
    const std::pair<const char*, int64_t*> keys[] = {
        {"OC_FORKS", &out.OC_FORKS},
        {"OC_FORK_STEP", &out.OC_FORK_STEP},
        {"OC_PULL_MILLI", &out.OC_PULL_MILLI},
        {"OC_RATE_MILLI", &out.OC_RATE_MILLI},
        {"OC_RATCHET_DMG_MILLI", &out.OC_RATCHET_DMG_MILLI},
        {"OC_RATCHET_RATE_MILLI", &out.OC_RATCHET_RATE_MILLI},
        {"OC_BEAM_CHARGE_TICKS", &out.OC_BEAM_CHARGE_TICKS},
        {"OC_BEAM_PULL_MILLI", &out.OC_BEAM_PULL_MILLI},
        {"OC_BEAM_RANGE_MILLI", &out.OC_BEAM_RANGE_MILLI},
        {"OC_BURST_R", &out.OC_BURST_R},
        {"OC_BURST_DMG", &out.OC_BURST_DMG},
        {"OC_BURST_TICKS", &out.OC_BURST_TICKS},
        {"OC_BURST_COOLDOWN_TICKS", &out.OC_BURST_COOLDOWN_TICKS},
    };
    for (const auto& [key, field] : keys) {
        if (!read_integer(*block, key, *field)) return false;
    }
    return true;
}

std::optional<GunUnits> overcharge_gun(const GunUnits& base, std::string_view hull, int64_t kind, int64_t until,
                                       int64_t from, int64_t burst_tick, const OverchargeTunables& tuning,
                                       int64_t tick) {
    if (kind == kOverchargeNone || tick >= until) return std::nullopt;
    const bool burst_ready = burst_tick < from || wrap_sub(tick, burst_tick) >= tuning.OC_BURST_COOLDOWN_TICKS;
    GunUnits gun = base;
    gun.cards.reset();
    gun.heraldFlags = {false, false};
    gun.sustained.reset();

    switch (kind) {
    case kOverchargeFork: {
        const int64_t n = wrap_add(base.BURST_PELLETS, wrap_mul(2, tuning.OC_FORKS));
        if (n < 1 || n > kMaxForkPellets) break;  // nothing sensible to fork: the gun stays as it was
        gun.PELLET_BASE.clear();
        for (int64_t k = 1 - n; k <= n - 1; k += 2) gun.PELLET_BASE.push_back(round_div(wrap_mul(tuning.OC_FORK_STEP, k), 2));
        const int64_t share = wrap_mul(n, 1000);
        gun.DMG = round_div(wrap_mul(wrap_mul(base.BURST_PELLETS, base.DMG), tuning.OC_PULL_MILLI), share);
        gun.CHARGE_DMG = round_div(wrap_mul(wrap_mul(base.BURST_PELLETS, base.CHARGE_DMG), tuning.OC_PULL_MILLI), share);
        gun.FIRE_INTERVAL_TICKS = round_div(wrap_mul(tuning.OC_RATE_MILLI, base.FIRE_INTERVAL_TICKS), 1000);
        gun.RAMP_INTERVAL_TICKS = round_div(wrap_mul(tuning.OC_RATE_MILLI, base.RAMP_INTERVAL_TICKS), 1000);
        gun.BURST_PELLETS = n;
        gun.RAMP_TICKS = 0;
        gun.CHARGE_TICKS = 0;
        break;
    }
    case kOverchargeRatchet: {
        const int64_t d = base.CHARGE_TICKS > 0 ? base.CHARGE_DMG : base.DMG;
        gun.DMG = round_div(wrap_mul(tuning.OC_RATCHET_DMG_MILLI, d), 1000);
        gun.CHARGE_DMG = gun.DMG;
        gun.FIRE_INTERVAL_TICKS = round_div(wrap_mul(tuning.OC_RATCHET_RATE_MILLI, base.FIRE_INTERVAL_TICKS), 1000);
        gun.RAMP_INTERVAL_TICKS = gun.FIRE_INTERVAL_TICKS;
        gun.SPREAD = 0;
        gun.BURST_PELLETS = 1;
        gun.PELLET_BASE = {0};
        gun.RAMP_TICKS = 0;
        gun.CHARGE_TICKS = 0;
        const bool herald = hull == "herald";
        gun.heraldFlags = {herald, herald};
        break;
    }
    case kOverchargeBurst:
        if (burst_ready) {
            auto cards = std::make_shared<BoltCards>();
            cards->explosive =
                std::make_shared<const BoltExplosive>(BoltExplosive{tuning.OC_BURST_R, tuning.OC_BURST_DMG, tuning.OC_BURST_TICKS});
            gun.cards = std::move(cards);
        }
        break;
    case kOverchargeBeam: {
        const bool charged = base.CHARGE_TICKS > 0;
        const int64_t divisor = charged ? wrap_mul(wrap_add(base.CHARGE_TICKS, 1), kFixedOne) : base.FIRE_INTERVAL_TICKS;
        if (divisor == 0) break;  // an uncharged gun that never fires: no beam rate to take
        const int64_t w = charged ? fixed_div(base.CHARGE_DMG, divisor)
                                  : fixed_div(wrap_mul(base.BURST_PELLETS, base.DMG), divisor);
        gun.sustained = std::make_shared<const SustainedGun>(SustainedGun{
            tuning.OC_BEAM_CHARGE_TICKS, round_div(wrap_mul(w, tuning.OC_BEAM_PULL_MILLI), 1000),
            round_div(wrap_mul(tuning.OC_BEAM_RANGE_MILLI, base.RANGE), 1000)});
        break;
    }
    default:
        break;
    }
    return gun;
}

} // namespace hv
