#include "enemy/step.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "base/combat_fail.h"
#include "base/fatal.h"
#include "content/enemy_tuning.h"
#include "enemy/archivist_group.h"
#include "enemy/body_motion.h"
#include "enemy/chrysalis.h"
#include "enemy/collapsar.h"
#include "enemy/culverin.h"
#include "enemy/dredger.h"
#include "enemy/geode.h"
#include "enemy/hive.h"
#include "enemy/kilnmaw.h"
#include "enemy/lane_guns.h"
#include "enemy/lane_step.h"
#include "enemy/leech.h"
#include "enemy/native_step.h"
#include "enemy/posed_shapes.h"
#include "enemy/pulsar.h"
#include "enemy/repair_drone.h"
#include "enemy/siege_family.h"
#include "enemy/siege_parts.h"
#include "enemy/torch.h"
#include "enemy/warden.h"
#include "geometry/hull_contact.h"
#include "geometry/placed_shape.h"
#include "math/fixed.h"
#include "pilot/environment/gravity.h"

namespace hv::enemy {

namespace {

// Siege parts that their owner places: they never move by themselves.
void hold_still(EnemyRecord& enemy, EnemyContext& /*context*/) { enemy.vel = {}; }

constexpr std::array<KindStep, kEnemyKindCount> make_step_table() {
    std::array<KindStep, kEnemyKindCount> table{};
    table[static_cast<std::size_t>(EnemyKind::KILNBORN_PISTON)] = hold_still;
    table[static_cast<std::size_t>(EnemyKind::KILNMAW_CRYSTAL)] = hold_still;
    table[static_cast<std::size_t>(EnemyKind::SUTURE_ANCHOR)] = hold_still;
    table[static_cast<std::size_t>(EnemyKind::CULVERIN)] = step_culverin;
    table[static_cast<std::size_t>(EnemyKind::PULSAR)] = step_pulsar;
    table[static_cast<std::size_t>(EnemyKind::PULSAR_EJECTA)] = step_pulsar_ejecta;
    table[static_cast<std::size_t>(EnemyKind::REPAIR_DRONE)] = step_mender;
    table[static_cast<std::size_t>(EnemyKind::HIVE)] = hive;
    table[static_cast<std::size_t>(EnemyKind::TORCH)] = torch;
    table[static_cast<std::size_t>(EnemyKind::LEECH)] = leech;
    table[static_cast<std::size_t>(EnemyKind::CHRYSALIS)] = step_chrysalis;
    table[static_cast<std::size_t>(EnemyKind::CINDER_BRUTE)] = step_cinder_brute;
    table[static_cast<std::size_t>(EnemyKind::DREDGER)] = step_dredger;
    table[static_cast<std::size_t>(EnemyKind::GEODE)] = step_geode;
    table[static_cast<std::size_t>(EnemyKind::GEODE_SHARD)] = step_geode_shard;
    table[static_cast<std::size_t>(EnemyKind::LENS_MOTE)] = step_lens_mote;
    table[static_cast<std::size_t>(EnemyKind::SENTRY)] = step_sentry;
    table[static_cast<std::size_t>(EnemyKind::TOLLBOOTH)] = step_tollbooth;
    table[static_cast<std::size_t>(EnemyKind::WARDEN)] = step_warden;
    table[static_cast<std::size_t>(EnemyKind::BELLOWS)] = step_siege_family;
    table[static_cast<std::size_t>(EnemyKind::BELLOWS_PEARL)] = step_siege_family;
    table[static_cast<std::size_t>(EnemyKind::KILNBORN)] = step_siege_family;
    table[static_cast<std::size_t>(EnemyKind::SUTURE)] = step_siege_family;
    table[static_cast<std::size_t>(EnemyKind::COLLAPSAR)] = step_collapsar;
    table[static_cast<std::size_t>(EnemyKind::KILNMAW)] = step_kilnmaw;
    table[static_cast<std::size_t>(EnemyKind::KILNMAW_SEGMENT)] = step_kilnmaw_segment;
    return table;
}

constexpr std::array<KindStep, kEnemyKindCount> kStepTable = make_step_table();

[[noreturn]] void no_step(EnemyKind kind) {
    const std::string message = "enemy dispatch: no native step for kind " + enemy_kind_name(kind);
    fatal(message.c_str());
}

// Kinds without a step of their own in the table.
[[nodiscard]] bool second_dispatch(EnemyRecord& enemy, EnemyContext& context) {
    return try_native_step(enemy, context) || step_archivist_group(enemy, context);
}

// Ghost kinds pass through solids.
[[nodiscard]] bool ghost(const EnemyTuning& tuning, EnemyKind kind) {
    const auto slot = static_cast<std::size_t>(kind);
    return slot < tuning.queries.size() && tuning.queries[slot] && tuning.queries[slot]->ghost;
}

[[nodiscard]] bool lane_kind(EnemyKind kind) {
    return kind == EnemyKind::EMBER_WASP || kind == EnemyKind::GLINT || kind == EnemyKind::GRIT;
}

// Marks what this enemy's step produced with its kind and owner.
void label_outputs(const EnemyRecord& e, EnemyContext& context, std::size_t first_shot, std::size_t first_telegraph) {
    const std::string source = "enemy:" + enemy_kind_name(e.kind);
    const std::optional<int64_t> owner = e.common.supportOwner;
    for (std::size_t i = first_shot; i < context.shots.size(); ++i) {
        EnemyShot& shot = context.shots[i];
        shot.source = source;
        if (owner) shot.owner = owner;
    }
    for (std::size_t i = first_telegraph; i < context.telegraphs.size(); ++i) {
        TelegraphRecord& telegraph = context.telegraphs[i];
        if (!telegraph.k) telegraph.k.emplace();
        telegraph.k->by = source;
        if (owner) telegraph.k->supportOwner = owner;
    }
}

using PlacedHulls = std::vector<std::optional<std::vector<PlacedShape>>>;

// Bastions that used their signature this tick taunt the enemies in range.
std::vector<TauntSource> bastion_taunts(const EnemyContext& context) {
    std::vector<TauntSource> taunts;
    for (const auto& ship : context.ships) {
        if (!ship || ship->downed || ship->hullId != "bastion" || ship->lastSigTick != context.tick) continue;
        const AegisView aegis = bastion_aegis(*context.tuning, *ship);
        taunts.push_back(TauntSource{ship->id, ship->pos.x, ship->pos.y, aegis.taunt_range, aegis.taunt_ticks});
    }
    return taunts;
}

// The first bastion whose aegis takes the enemy's contact, or none.
std::optional<std::size_t> intercepting_aegis(const EnemyRecord& e, const EnemyContext& context) {
    for (std::size_t i = 0; i < context.ships.size(); ++i) {
        const auto& ship = context.ships[i];
        if (!ship || ship->downed || ship->hullId != "bastion" || !ship->k.aegisHp || *ship->k.aegisHp < 1) continue;
        const AegisView aegis = bastion_aegis(*context.tuning, *ship);
        const Vec d = vec_sub(e.pos, ship->pos);
        const int64_t distance = vec_length(d);
        if (aegis.radius < distance || fixed_dot(ship->facing, d) < fixed_mul(aegis.cos_half_arc, distance)) continue;
        const bool part = enemy_kind_has_flag(e.kind, 2);
        if (part || fixed_dot(vec_sub(ship->pos, e.pos), e.vel) > 0) return i;
    }
    return std::nullopt;
}

// Every seated ship's hull placed at its pose; only worth building when some
// enemy is still in the world.
PlacedHulls place_ship_hulls(const EnemyContext& context, const std::vector<EnemyRecord>& enemies) {
    PlacedHulls hulls;
    bool any_live = false;
    for (const EnemyRecord& e : enemies) any_live = any_live || !e.gone;
    if (!any_live) return hulls;
    hulls.reserve(context.ships.size());
    for (const auto& ship : context.ships) {
        if (!ship) {
            hulls.emplace_back();
            continue;
        }
        const HullUnits& units = context.tuning->hull_units(ship->hullId);
        hulls.emplace_back(place_shapes(ship->pos, ship->facing, units.shapes));
    }
    return hulls;
}

// The enemy's contact with the ships after its step: the first ship in seat
// order whose hull it touches takes the contact damage.
void contact(EnemyRecord& e, EnemyContext& context, const PlacedHulls& hulls) {
    const EnemyTuning& tuning = *context.tuning;
    const auto slot = static_cast<std::size_t>(e.kind);
    if (slot >= tuning.contacts.size() || !tuning.contacts[slot]) return;
    const ContactRule& rule = *tuning.contacts[slot];
    if (e.contactFor) {
        const int64_t before = *e.contactFor;
        e.contactFor = wrap_sub(before, 1);
        if (before >= 2) return;
        e.contactFor.reset();
    }
    int64_t damage = rule.damage;
    if (e.kind == EnemyKind::GEODE_SHARD && e.phase == 2) damage = tuning.geode_shard.FLING_DMG;
    if (rule.aegis_intercepts && !context.ships.empty()) {
        if (const std::optional<std::size_t> seat = intercepting_aegis(e, context)) {
            const auto& ship = context.ships[*seat];
            const int64_t ship_seat = ship->seat;
            context.replace_ship(*seat, std::make_shared<const ShipRecord>(absorb_in_aegis(*ship, damage, context.tick)));
            if (rule.consumes) {
                e.hp = 0;
                e.gone = context.tick;
                e.killer = ship_seat;  // the kill counts for the seat whose aegis took it
            } else {
                e.contactFor = tuning.contact_rebill;
            }
            return;
        }
    }
    std::optional<HitGeometry> geometry;
    std::vector<PlacedShape> placed;
    bool placed_done = false;
    for (std::size_t i = 0; i < context.ships.size() && i < hulls.size(); ++i) {
        const auto& ship = context.ships[i];
        if (!ship || ship->downed || !hulls[i]) continue;
        if (ship->hullId == "lance" && ship->sigFor > 0) continue;
        if (!geometry) geometry = posed_hit_geometry(tuning, e);
        const std::vector<PlacedShape>& hull = *hulls[i];
        if (!hull_overlaps_circle(hull, e.pos, geometry->bound_r)) continue;
        if (!geometry->shapes_null) {
            if (!placed_done) {
                placed = place_shapes(e.pos, e.facing, geometry->shapes);
                placed_done = true;
            }
            if (!hull_overlaps_hull(hull, placed)) continue;
        }
        const int64_t d = ship->inboundMilli ? round_div(wrap_mul(*ship->inboundMilli, damage), 1000) : damage;
        const int64_t absorbed = std::min(ship->shield, d);
        auto struck = std::make_shared<ShipRecord>(*ship);
        struck->shield = wrap_sub(ship->shield, absorbed);
        struck->hp = wrap_sub(wrap_add(ship->hp, absorbed), d);
        struck->lastDamageTick = context.tick;
        if (struck->hp <= 0) {
            struck->hp = 0;
            if (!ship->downed) {
                struck->downed = true;
                struck->respawnIn = -1;
                struck->downBy = "enemy:" + rule.by;
                struck->helpedBy = -1;
            }
        }
        context.replace_ship(i, std::move(struck));
        if (rule.consumes) {
            e.hp = 0;
            e.gone = context.tick;
        } else {
            e.contactFor = tuning.contact_rebill;
        }
        return;
    }
}

// The gravity wells whose core sends bodies to an exit.
void set_portal_wells(EnemyContext& context, const GravityField* gravity) {
    context.portal_wells.clear();
    const PilotGravity* field = pilot_gravity_of(gravity);
    if (field) {
        for (std::size_t i = 0; i < field->wells.size(); ++i) {
            const GravityWell& well = field->wells[i];
            if (!well.core || well.core->policy != "portal" || !well.core->exit) continue;
            PortalWell portal;
            portal.well = static_cast<int64_t>(i);
            portal.center = well.center;
            portal.exit = *well.core->exit;
            portal.has_eject_dir = well.core->ejectDir.has_value();
            if (well.core->ejectDir) portal.eject_dir = *well.core->ejectDir;
            portal.core_r = well.core->r;
            context.portal_wells.push_back(portal);
        }
    }
    const bool any = !context.portal_wells.empty();
    context.warp_cooldown_ticks = any ? context.tuning->warp_cooldown_ticks : 0;
    context.eject_speed_min = any ? context.tuning->eject_speed_min : 0;
}

} // namespace

AegisView bastion_aegis(const EnemyTuning& tuning, const ShipRecord& ship) {
    const BastionTuning& b = tuning.bastion;
    AegisView view{b.AEGIS_RADIUS, b.AEGIS_COS_HALF_ARC, b.TAUNT_RANGE, b.TAUNT_TICKS};
    const bool upgraded = ship.run && ship.run->upgrades &&
                          std::find(ship.run->upgrades->begin(), ship.run->upgrades->end(), "signature-bastion") !=
                              ship.run->upgrades->end();
    if (!upgraded) return view;
    const UpgradeTuning& u = tuning.upgrades;
    view.radius = round_div(wrap_mul(b.AEGIS_RADIUS, u.SIGNATURE_REACH_MILLI), 1000);
    view.taunt_range = round_div(wrap_mul(u.SIGNATURE_REACH_MILLI, b.TAUNT_RANGE), 1000);
    view.taunt_ticks = std::max<int64_t>(1, round_div(wrap_mul(u.SIGNATURE_PERSISTENCE_MILLI, b.TAUNT_TICKS), 1000));
    view.cos_half_arc = u.AEGIS_REACH_COS_HALF_ARC;
    return view;
}

ShipRecord absorb_in_aegis(const ShipRecord& ship, int64_t damage, int64_t tick) {
    ShipRecord next = ship;
    const int64_t left = wrap_sub(ship.k.aegisHp.value_or(0), damage);
    next.k.aegisHp = std::max<int64_t>(0, left);
    next.k.breakTick = left <= 0 ? tick : ship.k.breakTick.value_or(0);
    next.k.chargeStartTick.reset();
    next.k.firedCharged.reset();
    next.k.rampSinceTick.reset();
    return next;
}

KindStep kind_step(EnemyKind kind) {
    const auto slot = static_cast<std::size_t>(kind);
    return slot < kStepTable.size() ? kStepTable[slot] : nullptr;
}

void dispatch(EnemyRecord& enemy, EnemyContext& context) {
    context.prepare_for(enemy);
    const KindStep step = kind_step(enemy.kind);
    if (step) {
        step(enemy, context);
    } else if (!second_dispatch(enemy, context)) {
        no_step(enemy.kind);
    }
}

EnemyStepResult step_enemies(const std::vector<EnemyRecord>& enemies, EnemyContext::ShipList ships,
                             EnemyContext& context, const GravityField* gravity,
                             std::span<const CollisionBody> blocking_pieces) {
    context.ships = std::move(ships);
    set_portal_wells(context, gravity);
    const PlacedHulls hulls = place_ship_hulls(context, enemies);
    const std::vector<TauntSource> taunts = bastion_taunts(context);
    context.blocking_grid.build(blocking_pieces);
    BodyGrid no_pieces;
    EnemyStepResult pass;
    pass.enemies.reserve(enemies.size());
    for (const EnemyRecord& before : enemies) {
        pass.enemies.push_back(age_enemy(before, taunts));
        if (before.gone || before.frozenFor > 0) continue;
        EnemyRecord& e = pass.enemies.back();
        context.nav_kept = false;
        const std::size_t first_shot = context.shots.size();
        const std::size_t first_telegraph = context.telegraphs.size();
        if (lane_kind(e.kind)) {
            // Swarm kinds move inside their own step.
            context.prepare_for(e);
            lane_step(e, context, gravity);
        } else {
            dispatch(e, context);
            label_outputs(e, context, first_shot, first_telegraph);
            move_body(e, context, ghost(*context.tuning, e.kind) ? no_pieces : context.blocking_grid, gravity);
        }
        if (!context.nav_kept) {
            e.navPath.reset();
            e.navAt.reset();
        }
        contact(e, context, hulls);
        if (context.prepared) {
            context.ships_before = context.ships;
            context.ships_visible = context.ships;
        }
    }
    for (DeferredEffect& effect : context.deferred) {
        for (EnemyRecord& e : pass.enemies) {
            if (e.id != effect.target) continue;
            if (!e.gone) effect.apply(e);
            break;
        }
    }
    pass.seats.reserve(context.ships.size());
    for (const auto& ship : context.ships) {
        pass.seats.push_back(ship ? std::optional<ShipRecord>(*ship) : std::nullopt);
    }
    pass.telegraphs = std::move(context.telegraphs);
    pass.zone_drains = std::move(context.zone_drains);
    pass.shots = std::move(context.shots);
    pass.spawns = std::move(context.spawns);
    context.telegraphs.clear();
    context.zone_drains.clear();
    context.shots.clear();
    context.spawns.clear();
    pass.enemies = clear_siege_parts(std::move(pass.enemies), *context.tuning);
    pass.next_id = context.next_id;
    return pass;
}

EnemyStepResult step_world(const std::vector<EnemyRecord>& enemies,
                           std::span<const std::optional<ShipRecord>> seat_ships, EnemyContext& context,
                           const GravityField* gravity, std::span<const CollisionBody> blocking_pieces) {
    if (gravity && gravity->kind() == "none") gravity = nullptr;
    EnemyContext::ShipList ships;
    ships.reserve(seat_ships.size());
    for (const auto& ship : seat_ships) {
        ships.push_back(ship ? std::make_shared<const ShipRecord>(*ship) : nullptr);
    }
    return step_enemies(enemies, std::move(ships), context, gravity, blocking_pieces);
}

BoltRecord make_bolt(const EnemyShot& shot, int64_t id, int64_t tick) {
    if (shot.heavy && !*shot.heavy) combat::combat_fail("EnemyShot heavy is singleton true");
    BoltRecord bolt;
    bolt.body.id = id;
    bolt.body.pos = shot.pos;
    bolt.body.vel = shot.vel;
    bolt.dmg = shot.damage;
    bolt.owner = -1;
    bolt.dieTick = wrap_add(tick, shot.life);
    bolt.hullId = shot.name;
    bolt.supportOwner = shot.owner;
    bolt.by = shot.source;
    if (shot.heavy) bolt.heavy = true;
    return bolt;
}

} // namespace hv::enemy
