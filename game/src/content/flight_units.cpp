#include "content/flight_units.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "base/fatal.h"
#include "records/field_readers.h"
#include "value/native_value.h"

namespace hv {

namespace {

template <typename Block>
using IntMember = std::pair<const char*, int64_t Block::*>;

template <typename Block>
[[nodiscard]] bool read_integers(const NativeValue* map, Block& out, std::initializer_list<IntMember<Block>> members) {
    if (!map || !map->is(ValueKind::MAP)) return false;
    for (const auto& [key, member] : members)
        if (!read_integer(*map, key, out.*member)) return false;
    return true;
}

[[nodiscard]] const NativeValue* find_map(const NativeValue* parent, const char* key) {
    return parent ? find_field(*parent, key, ValueKind::MAP) : nullptr;
}

// Compares the length first, then the bytes; -1 for an unknown hull.
int hull_index(std::string_view id) {
    switch (id.size()) {
    case 7:
        if (std::memcmp(id.data(), "bastion", 7) == 0) return 0;
        break;
    case 5:
        if (std::memcmp(id.data(), "lance", 5) == 0) return 1;
        break;
    case 6:
        if (std::memcmp(id.data(), "herald", 6) == 0) return 2;
        break;
    default:
        break;
    }
    return -1;
}

template <typename T>
const T& entry_of(const T (&table)[3], std::string_view hull_id) {
    const int i = hull_index(hull_id);
    if (i < 0) {
        const std::string message = "unknown hull " + std::string(hull_id);
        fatal(message.c_str());
    }
    return table[i];
}

template <typename T>
[[nodiscard]] bool read_three(const NativeValue* map, T (&table)[3], bool (*read)(const NativeValue*, T&)) {
    const NativeValue* hulls[3];
    if (!find_hull_maps(map, hulls)) return false;
    for (int i = 0; i < 3; ++i)
        if (!read(hulls[i], table[i])) return false;
    return true;
}

} // namespace

const HullUnits& hull_units_of(const HullUnits (&table)[3], std::string_view hull_id) { return entry_of(table, hull_id); }
const GunUnits& gun_units_of(const GunUnits (&table)[3], std::string_view hull_id) { return entry_of(table, hull_id); }
const SigUnits& sig_units_of(const SigUnits (&table)[3], std::string_view hull_id) { return entry_of(table, hull_id); }

bool read_gun_units(const NativeValue* map, GunUnits& out) {
    using G = GunUnits;
    if (!read_integers<G>(map, out,
                          {{"DMG", &G::DMG},
                           {"SPEED", &G::SPEED},
                           {"RANGE", &G::RANGE},
                           {"FIRE_INTERVAL_TICKS", &G::FIRE_INTERVAL_TICKS},
                           {"RAMP_INTERVAL_TICKS", &G::RAMP_INTERVAL_TICKS},
                           {"SPREAD", &G::SPREAD},
                           {"BURST_PELLETS", &G::BURST_PELLETS},
                           {"RAMP_TICKS", &G::RAMP_TICKS},
                           {"CHARGE_TICKS", &G::CHARGE_TICKS},
                           {"CHARGE_DMG", &G::CHARGE_DMG}}))
        return false;
    if (!read_vec(*map, "MUZZLE", out.MUZZLE)) return false;
    return read_int_list(*map, "PELLET_BASE", out.PELLET_BASE).ok();
}

bool read_hull_units(const NativeValue* map, HullUnits& out) {
    using H = HullUnits;
    if (!read_integers<H>(map, out,
                          {{"ACCEL", &H::ACCEL},
                           {"DAMP_PER_TICK", &H::DAMP_PER_TICK},
                           {"TURN_STEP", &H::TURN_STEP},
                           {"HP_MAX", &H::HP_MAX},
                           {"SHIELD_MAX", &H::SHIELD_MAX},
                           {"MASS", &H::MASS},
                           {"BOUND_R", &H::BOUND_R}}))
        return false;
    const NativeValue* shapes = map->find("SHAPES");
    return shapes != nullptr && read_shape_items(*shapes, out.SHAPES);
}

bool read_sig_units(const NativeValue* map, SigUnits& out) {
    using S = SigUnits;
    return read_integers<S>(map, out,
                            {{"CD_TICKS", &S::CD_TICKS},
                             {"MAX_CHARGES", &S::MAX_CHARGES},
                             {"AEGIS_RADIUS", &S::AEGIS_RADIUS},
                             {"AEGIS_COS_HALF_ARC", &S::AEGIS_COS_HALF_ARC},
                             {"AEGIS_ABSORB", &S::AEGIS_ABSORB},
                             {"AEGIS_DURATION_TICKS", &S::AEGIS_DURATION_TICKS},
                             {"TAUNT_RANGE", &S::TAUNT_RANGE},
                             {"TAUNT_TICKS", &S::TAUNT_TICKS},
                             {"DASH_DIST", &S::DASH_DIST},
                             {"IMMUNE_TICKS", &S::IMMUNE_TICKS},
                             {"EMP_SPEED", &S::EMP_SPEED},
                             {"EMP_FUSE_TICKS", &S::EMP_FUSE_TICKS},
                             {"EMP_RADIUS", &S::EMP_RADIUS},
                             {"FREEZE_TICKS", &S::FREEZE_TICKS},
                             {"EMP_FLASH_TICKS", &S::EMP_FLASH_TICKS},
                             {"ARRIVAL_RADIUS", &S::ARRIVAL_RADIUS},
                             {"ARRIVAL_DAMAGE", &S::ARRIVAL_DAMAGE},
                             {"FROZEN_RAIL_DAMAGE_MULT", &S::FROZEN_RAIL_DAMAGE_MULT}});
}

bool read_upgrade_units(const NativeValue* map, UpgradeUnits& out) {
    using U = UpgradeUnits;
    return read_integers<U>(map, out,
                            {{"GUN_SPEED_PER_TICK", &U::GUN_SPEED_PER_TICK},
                             {"GUN_DAMAGE_MILLI", &U::GUN_DAMAGE_MILLI},
                             {"FRAG_R", &U::FRAG_R},
                             {"FRAG_DMG_MILLI", &U::FRAG_DMG_MILLI},
                             {"FRAG_TICKS", &U::FRAG_TICKS},
                             {"EXECUTE_DAMAGE_MILLI", &U::EXECUTE_DAMAGE_MILLI},
                             {"EXECUTE_HP_MILLI", &U::EXECUTE_HP_MILLI},
                             {"GUN_RATE_MILLI", &U::GUN_RATE_MILLI},
                             {"SIGNATURE_COOLDOWN_MILLI", &U::SIGNATURE_COOLDOWN_MILLI},
                             {"SIGNATURE_REFUND_TICKS", &U::SIGNATURE_REFUND_TICKS},
                             {"SIGNATURE_REACH_MILLI", &U::SIGNATURE_REACH_MILLI},
                             {"SIGNATURE_PERSISTENCE_MILLI", &U::SIGNATURE_PERSISTENCE_MILLI},
                             {"AEGIS_REACH_COS_HALF_ARC", &U::AEGIS_REACH_COS_HALF_ARC},
                             {"AEGIS_ABSORB_MILLI", &U::AEGIS_ABSORB_MILLI},
                             {"LANCE_ARRIVAL_RADIUS", &U::LANCE_ARRIVAL_RADIUS},
                             {"LANCE_ARRIVAL_DAMAGE", &U::LANCE_ARRIVAL_DAMAGE},
                             {"FROZEN_RAIL_DAMAGE_MULT", &U::FROZEN_RAIL_DAMAGE_MULT},
                             {"ANCHOR_REACH", &U::ANCHOR_REACH},
                             {"ANCHOR_HOLD_TICKS", &U::ANCHOR_HOLD_TICKS},
                             {"ANCHOR_LINE_SPEED_PER_TICK", &U::ANCHOR_LINE_SPEED_PER_TICK},
                             {"ANCHOR_REEL_PER_TICK", &U::ANCHOR_REEL_PER_TICK},
                             {"ANCHOR_SLINGSHOT_PER_TICK", &U::ANCHOR_SLINGSHOT_PER_TICK},
                             {"ANCHOR_SHOCK_R", &U::ANCHOR_SHOCK_R},
                             {"ANCHOR_SHOCK_DMG", &U::ANCHOR_SHOCK_DMG},
                             {"RICOCHET_BOUNCES", &U::RICOCHET_BOUNCES},
                             {"SHOVE_DV", &U::SHOVE_DV},
                             {"SPLINTER_DAMAGE_MULT", &U::SPLINTER_DAMAGE_MULT},
                             {"HOMING_RANGE", &U::HOMING_RANGE},
                             {"HOMING_COS_HALF_ARC", &U::HOMING_COS_HALF_ARC},
                             {"HOMING_TURN", &U::HOMING_TURN},
                             {"VENT_TICKS", &U::VENT_TICKS},
                             {"VENT_INTERVAL_MILLI", &U::VENT_INTERVAL_MILLI},
                             {"BASTION_SPREAD_MULT", &U::BASTION_SPREAD_MULT},
                             {"LANCE_RAMP_MILLI", &U::LANCE_RAMP_MILLI},
                             {"HERALD_CHARGE_MILLI", &U::HERALD_CHARGE_MILLI},
                             {"ATTUNE_HOLD_MILLI", &U::ATTUNE_HOLD_MILLI},
                             {"ATTUNE_KEY_STEP_MILLI", &U::ATTUNE_KEY_STEP_MILLI},
                             {"ATTUNE_TUNED_MILLI", &U::ATTUNE_TUNED_MILLI},
                             {"ATTUNE_CHARGE_MILLI", &U::ATTUNE_CHARGE_MILLI},
                             {"ATTUNE_SHATTER_R", &U::ATTUNE_SHATTER_R},
                             {"ATTUNE_SHATTER_DMG", &U::ATTUNE_SHATTER_DMG},
                             {"ATTUNE_SHATTER_TICKS", &U::ATTUNE_SHATTER_TICKS},
                             {"BALLAST_CARGO_MILLI", &U::BALLAST_CARGO_MILLI},
                             {"BALLAST_CARGO_FLOOR_MILLI", &U::BALLAST_CARGO_FLOOR_MILLI},
                             {"BALLAST_VANE_TURN_MULT", &U::BALLAST_VANE_TURN_MULT},
                             {"BALLAST_VANE_ACCEL_MULT", &U::BALLAST_VANE_ACCEL_MULT},
                             {"BALLAST_TIDAL_DV", &U::BALLAST_TIDAL_DV},
                             {"BALLAST_TIDAL_TICKS", &U::BALLAST_TIDAL_TICKS},
                             {"BALLAST_CRUSH_R", &U::BALLAST_CRUSH_R},
                             {"BALLAST_CRUSH_PER_TICK", &U::BALLAST_CRUSH_PER_TICK},
                             {"BALLAST_WARD_MILLI", &U::BALLAST_WARD_MILLI},
                             {"BALLAST_WARD_FLOOR_MILLI", &U::BALLAST_WARD_FLOOR_MILLI},
                             {"BALLAST_WARD_REGEN_MILLI", &U::BALLAST_WARD_REGEN_MILLI},
                             {"BALLAST_ORBIT_LIFE_MILLI", &U::BALLAST_ORBIT_LIFE_MILLI},
                             {"BALLAST_ORBIT_RADIAL_DAMP", &U::BALLAST_ORBIT_RADIAL_DAMP},
                             {"BALLAST_THROW_MULT", &U::BALLAST_THROW_MULT},
                             {"BALLAST_CATCH_R", &U::BALLAST_CATCH_R}});
}

bool read_ballast_units(const NativeValue* map, BallastUnits& out) {
    using B = BallastUnits;
    return read_integers<B>(map, out,
                            {{"SLUG_MASS", &B::SLUG_MASS},
                             {"THROW_IMPULSE", &B::THROW_IMPULSE},
                             {"THROW_RECOIL", &B::THROW_RECOIL},
                             {"CATCH_R", &B::CATCH_R},
                             {"CATCH_LOCK_TICKS", &B::CATCH_LOCK_TICKS}});
}

bool read_gravity_units(const NativeValue* map, GravityUnits& out) {
    using G = GravityUnits;
    return read_integers<G>(map, out,
                            {{"ACC_CLAMP", &G::ACC_CLAMP},
                             {"G_CORE", &G::G_CORE},
                             {"HOLD_R", &G::HOLD_R},
                             {"OUTER_R", &G::OUTER_R},
                             {"EJECT_SPEED_MIN", &G::EJECT_SPEED_MIN},
                             {"WARP_COOLDOWN_TICKS", &G::WARP_COOLDOWN_TICKS}});
}

bool find_hull_maps(const NativeValue* map, const NativeValue* (&out)[3]) {
    const NativeValue* found[3] = {find_map(map, "bastion"), find_map(map, "lance"), find_map(map, "herald")};
    if (!found[0] || !found[1] || !found[2]) return false;
    for (int i = 0; i < 3; ++i) out[i] = found[i];
    return true;
}

bool read_hull_tick_map(const NativeValue* map, HullTickMap& out) {
    if (!map || !map->is(ValueKind::MAP)) return false;
    HullTickMap read;
    for (const auto& [key, value] : map->fields) {
        if (!value.is(ValueKind::INTEGER)) return false;
        read[key] = value.num;
    }
    if (!read.contains("lance")) return false;
    out = std::move(read);
    return true;
}

namespace pilot {

bool read_flight(const NativeValue& tree, FlightUnits& out) {
    using F = FlightUnits;
    const NativeValue* flight = find_map(&tree, "flight");
    const NativeValue* common = find_map(&tree, "common");
    const NativeValue* operations = find_map(&tree, "operations");
    if (!flight || !common || !operations) return false;

    FlightUnits f;
    const auto boolean = [](const NativeValue* map, const char* key, bool& flag) {
        return map && read_boolean(*map, key, flag);
    };
    if (!read_integers<F>(flight, f,
                          {{"BOOST_MULT", &F::BOOST_MULT}}) ||
        !boolean(flight, "BOOST_SHIELD_ACTIVE", f.BOOST_SHIELD_ACTIVE) ||
        !read_integers<F>(flight, f,
                          {{"BOOST_TURN_MULT", &F::BOOST_TURN_MULT},
                           {"CARRY_MASS_MULT", &F::CARRY_MASS_MULT},
                           {"CARRY_PICKUP_R", &F::CARRY_PICKUP_R},
                           {"CARRY_THRUST_MULT", &F::CARRY_THRUST_MULT},
                           {"COLLISION_DMG_SCALE", &F::COLLISION_DMG_SCALE},
                           {"COLLISION_MIN_SPEED", &F::COLLISION_MIN_SPEED},
                           {"CURRENT_ACC_CLAMP", &F::CURRENT_ACC_CLAMP},
                           {"CURRENT_KAPPA_PER_TICK", &F::CURRENT_KAPPA_PER_TICK},
                           {"GRAPPLE_AIM_PAD", &F::GRAPPLE_AIM_PAD},
                           {"GRAPPLE_HOLD_TICKS", &F::GRAPPLE_HOLD_TICKS},
                           {"GRAPPLE_LEASH_HOLD_TICKS", &F::GRAPPLE_LEASH_HOLD_TICKS},
                           {"GRAPPLE_RANGE", &F::GRAPPLE_RANGE},
                           {"GRAPPLE_REEL_PER_TICK", &F::GRAPPLE_REEL_PER_TICK},
                           {"GRAPPLE_SHOT_PER_TICK", &F::GRAPPLE_SHOT_PER_TICK},
                           {"GRAPPLE_SLINGSHOT_PER_TICK", &F::GRAPPLE_SLINGSHOT_PER_TICK},
                           {"GRAPPLE_STANDOFF", &F::GRAPPLE_STANDOFF},
                           {"RESPAWN_DELAY_TICKS", &F::FLIGHT_RESPAWN_DELAY_TICKS}}) ||
        !boolean(flight, "RESPAWN_ENABLED", f.FLIGHT_RESPAWN_ENABLED) ||
        !read_integers<F>(flight, f,
                          {{"RESTITUTION", &F::RESTITUTION},
                           {"REVERSE_MULT", &F::REVERSE_MULT},
                           {"SHIELD_REGEN_DELAY_TICKS", &F::SHIELD_REGEN_DELAY_TICKS},
                           {"SHIELD_REGEN_PER_TICK", &F::SHIELD_REGEN_PER_TICK},
                           {"STRAFE_MULT", &F::STRAFE_MULT}}))
        return false;

    if (!read_ballast_units(find_map(flight, "ballast"), f.ballast) ||
        !read_gravity_units(find_map(flight, "gravity"), f.gravity) ||
        !read_integers<F>(find_map(flight, "gaze"), f,
                          {{"DMG_PER_TICK", &F::GAZE_DMG_PER_TICK},
                           {"MARK_TICKS", &F::GAZE_MARK_TICKS},
                           {"SLOW_LAMBDA_MULT", &F::GAZE_SLOW_LAMBDA_MULT}}))
        return false;

    if (!read_three<GunUnits>(find_map(flight, "gun"), f.gun, read_gun_units) ||
        !read_three<HullUnits>(find_map(flight, "hull"), f.hull, read_hull_units) ||
        !read_three<SigUnits>(find_map(flight, "sig"), f.sig, read_sig_units))
        return false;

    const NativeValue* supersonic = find_map(flight, "supersonic");
    if (!boolean(supersonic, "ALL_MODES", f.SUPERSONIC_ALL_MODES) ||
        !read_integers<F>(supersonic, f,
                          {{"DWELL_TICKS", &F::SUPERSONIC_DWELL_TICKS},
                           {"LAMBDA_MULT", &F::SUPERSONIC_LAMBDA_MULT},
                           {"THRUST_MULT", &F::SUPERSONIC_THRUST_MULT},
                           {"TURN_MULT", &F::SUPERSONIC_TURN_MULT}}) ||
        !read_hull_tick_map(find_map(supersonic, "ENTER"), f.SUPERSONIC_ENTER) ||
        !read_hull_tick_map(find_map(supersonic, "EXIT"), f.SUPERSONIC_EXIT))
        return false;

    if (!read_upgrade_units(find_map(flight, "upgrades"), f.upgrades)) return false;

    if (!read_integers<F>(common, f,
                          {{"CARRY_CELL_MASS", &F::CARRY_CELL_MASS},
                           {"CARRY_REEL_PER_TICK", &F::CARRY_REEL_PER_TICK},
                           {"CARRY_TETHER_REACH", &F::CARRY_TETHER_REACH},
                           {"DAMP_PER_TICK", &F::DAMP_PER_TICK}}) ||
        !boolean(common, "FRIENDLY_FIRE", f.FRIENDLY_FIRE) ||
        !read_integers<F>(common, f,
                          {{"GRAPPLE_RACK_R", &F::GRAPPLE_RACK_R},
                           {"MAX_PROJECTILES", &F::MAX_PROJECTILES},
                           {"NET_RECONNECT_GRACE_TICKS", &F::NET_RECONNECT_GRACE_TICKS},
                           {"RESPAWN_DELAY_TICKS", &F::RESPAWN_DELAY_TICKS}}) ||
        !boolean(common, "RESPAWN_ENABLED", f.RESPAWN_ENABLED) ||
        !read_integers<F>(common, f,
                          {{"REVIVE_DECAY", &F::REVIVE_DECAY},
                           {"REVIVE_FILL", &F::REVIVE_FILL},
                           {"REVIVE_HULL_FRAC", &F::REVIVE_HULL_FRAC},
                           {"REVIVE_PROGRESS_MAX", &F::REVIVE_PROGRESS_MAX},
                           {"REVIVE_RADIUS", &F::REVIVE_RADIUS},
                           {"RUN_FADE_IN_TICKS", &F::RUN_FADE_IN_TICKS},
                           {"RUN_FADE_OUT_TICKS", &F::RUN_FADE_OUT_TICKS},
                           {"RUN_LAUNCH_COUNTDOWN_TICKS", &F::RUN_LAUNCH_COUNTDOWN_TICKS},
                           {"RUN_READY_HOLD_TICKS", &F::RUN_READY_HOLD_TICKS},
                           {"TELEGRAPH_FLASH_TICKS", &F::TELEGRAPH_FLASH_TICKS}}))
        return false;

    const NativeValue* racks = find_field(tree, "racks", ValueKind::ARRAY);
    if (!racks) return false;
    for (const NativeValue& item : racks->items) {
        if (!item.is(ValueKind::FIXED_VECTOR)) return false;
        f.racks.push_back(Vec{item.x, item.y});
    }
    const NativeValue* poses = find_field(tree, "poses", ValueKind::ARRAY);
    if (!poses) return false;
    for (const NativeValue& item : poses->items) {
        FlightPose pose;
        if (!item.is(ValueKind::MAP) || !read_vec(item, "pos", pose.pos) ||
            !read_vec(item, "facing", pose.facing))
            return false;
        f.poses.push_back(pose);
    }

    if (!read_integers<F>(find_map(operations, "attunement"), f,
                          {{"ATTUNE_TICKS", &F::ATTUNE_TICKS},
                           {"ATTUNE_FIELD_DMG_PER_TICK", &F::ATTUNE_FIELD_DMG_PER_TICK},
                           {"ATTUNE_HOLD_MILLI", &F::ATTUNE_HOLD_MILLI},
                           {"ATTUNE_CHARGE_MILLI", &F::ATTUNE_CHARGE_MILLI}}))
        return false;
    const NativeValue* zones = find_map(operations, "zones");
    if (!read_integers<F>(zones, f,
                          {{"decay_interval", &F::decay_interval},
                           {"grace_limit", &F::grace_limit},
                           {"seal_ticks", &F::seal_ticks}}) ||
        !read_int_list(*zones, "rates", f.rates))
        return false;

    ShipStepUnits& s = f.step;
    s.REVIVE_RADIUS = f.REVIVE_RADIUS;
    s.REVIVE_FILL = f.REVIVE_FILL;
    s.REVIVE_DECAY = f.REVIVE_DECAY;
    s.REVIVE_PROGRESS_MAX = f.REVIVE_PROGRESS_MAX;
    s.DAMP_PER_TICK = f.DAMP_PER_TICK;
    s.CURRENT_KAPPA_PER_TICK = f.CURRENT_KAPPA_PER_TICK;
    s.CURRENT_ACC_CLAMP = f.CURRENT_ACC_CLAMP;
    s.CARRY_CELL_MASS = f.CARRY_CELL_MASS;
    s.CARRY_TETHER_REACH = f.CARRY_TETHER_REACH;
    s.CARRY_REEL_PER_TICK = f.CARRY_REEL_PER_TICK;
    s.gravity = f.gravity;
    s.ballast = f.ballast;
    s.BALLAST_THROW_MULT = f.upgrades.BALLAST_THROW_MULT;
    s.BALLAST_CATCH_R = f.upgrades.BALLAST_CATCH_R;

    out = std::move(f);
    return true;
}

} // namespace pilot

} // namespace hv
