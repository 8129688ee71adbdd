#include "modes/panopticon/panopticon_content.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "math/fixed.h"
#include "pilot/environment/fixed_solids.h"
#include "records/field_readers.h"

namespace hv::panopticon {

namespace {

struct UnitKey {
    std::string_view key;
    int64_t PanopticonUnits::*member;
};

#define HV_UNIT(name) UnitKey{#name, &PanopticonUnits::name}
// Table order is the read order.
constexpr std::array<UnitKey, 59> kUnitKeys = {{
    HV_UNIT(ARENA_R),          HV_UNIT(ARMOUR_HP),      HV_UNIT(BURN_DMG),          HV_UNIT(EMITTERS),
    HV_UNIT(EMIT_ORBIT),       HV_UNIT(EMIT_R),         HV_UNIT(EMIT_STEP),         HV_UNIT(ENRAGE_CLOSE_TICKS),
    HV_UNIT(ENRAGE_TICKS),     HV_UNIT(ENTRANCE_TICKS), HV_UNIT(FLOOD_BAND),        HV_UNIT(FLOOD_DMG),
    HV_UNIT(FLOOR_R),          HV_UNIT(LASER_CHARGE_TICKS), HV_UNIT(LASER_RANGE),   HV_UNIT(MINT_TICKS),
    HV_UNIT(MIRRORS),          HV_UNIT(MIRROR_FLOOR),   HV_UNIT(MIRROR_HP),         HV_UNIT(MIRROR_ORBIT),
    HV_UNIT(MIRROR_R),         HV_UNIT(MIRROR_STEP),    HV_UNIT(NODE_R),            HV_UNIT(OPEN_TICKS),
    HV_UNIT(PUPIL_HP),         HV_UNIT(PUPIL_R),        HV_UNIT(RELAY_TEARS),       HV_UNIT(REWIND_TICKS),
    HV_UNIT(SEG_COS),          HV_UNIT(SEG_COUNT),      HV_UNIT(SEG_DMG),           HV_UNIT(SEG_HALF_W),
    HV_UNIT(SEG_SHOVE),        HV_UNIT(SEQ_LEN),        HV_UNIT(SHARD_MAX),         HV_UNIT(SHARD_R),
    HV_UNIT(SHARD_STEP),       HV_UNIT(SHOCK_DMG),      HV_UNIT(SHOCK_FILL_TICKS),  HV_UNIT(SHOCK_HALF_W),
    HV_UNIT(SHOCK_STEP),       HV_UNIT(SHOCK_TICKS),    HV_UNIT(SOLO_MIRROR_TICKS), HV_UNIT(SOLO_SEQ_LEN),
    HV_UNIT(SPOKE_FILL_TICKS), HV_UNIT(SPOKE_HALF),     HV_UNIT(SPOKE_HALF_W),      HV_UNIT(SPOKE_STEP),
    HV_UNIT(STOP_TICKS),       HV_UNIT(WALL_FILL_TICKS), HV_UNIT(WALL_HALF_W),      HV_UNIT(WIPE_TICKS),
    HV_UNIT(DISPLAY_R),        HV_UNIT(SEAM_R),         HV_UNIT(SEAM_PERIOD_TICKS), HV_UNIT(SEAM_SHOW_TICKS),
    HV_UNIT(IRIS_R),           HV_UNIT(REVERSE_TICKS),  HV_UNIT(STAGGER_TICKS),
}};
#undef HV_UNIT

// Largest count of emitters, mirrors or ring segments: the step walks them
// every tick and builds one row each.
constexpr int64_t kMaxItems = 4096;
// Whole-unit radii are turned into 16.16 by a product that must not overflow.
constexpr int64_t kMaxWholeRadius = int64_t{1} << 31;
// Pools and scale entries stay small enough for their product.
constexpr int64_t kMaxPool = int64_t{1} << 40;
constexpr int64_t kMaxMilli = 1000000;

ReadResult read_units(const NativeValue& units, PanopticonContent& c) {
    const Refusal units_refusal{"panopticon units"};
    for (const UnitKey& k : kUnitKeys) {
        if (!read_integer(units, k.key, c.u.*(k.member))) return units_refusal;
    }
    if (!read_vec(units, "MINT_AT", c.mintAt) || !read_vec(units, "WALL_DIR", c.wallDir) ||
        !read_vec(units, "DISPLAY_AT", c.displayAt))
        return units_refusal;
    if (!read_int_list(units, "RING_R", c.ringR) || !read_int_list(units, "WALL_ALONG", c.wallAlong) ||
        !read_int_list(units, "WALL_HALF", c.wallHalf))
        return units_refusal;
    const NativeValue* rings = find_array_field(units, "RINGS");
    if (!rings) return units_refusal;
    for (const NativeValue& ring : rings->items) {
        int64_t step = 0;
        int64_t r = 0;
        if (!ring.is(ValueKind::MAP) || !read_integer(ring, "step", step) || !read_integer(ring, "r", r))
            return units_refusal;
        c.ringStep.push_back(step);
        c.ringValues.push_back(r);
    }
    if (c.ringR.empty() || c.ringR.size() != c.ringStep.size()) return units_refusal;

    // Values the step divides by, counts it walks, and radii it scales.
    const PanopticonUnits& u = c.u;
    if (u.SOLO_MIRROR_TICKS <= 0) return refuse("panopticon units: SOLO_MIRROR_TICKS must be positive");
    if (u.ENRAGE_CLOSE_TICKS <= 0) return refuse("panopticon units: ENRAGE_CLOSE_TICKS must be positive");
    for (const auto& [name, count] : {std::pair{"EMITTERS", u.EMITTERS}, std::pair{"MIRRORS", u.MIRRORS},
                                      std::pair{"MIRROR_FLOOR", u.MIRROR_FLOOR}, std::pair{"SEG_COUNT", u.SEG_COUNT}}) {
        if (count < 0 || count > kMaxItems) return refuse("panopticon units: ", name, " out of range");
    }
    for (const auto& [name, radius] : {std::pair{"ARENA_R", u.ARENA_R}, std::pair{"FLOOR_R", u.FLOOR_R}}) {
        if (radius < 0 || radius >= kMaxWholeRadius) return refuse("panopticon units: ", name, " out of range");
    }
    for (const auto& [name, pool] : {std::pair{"ARMOUR_HP", u.ARMOUR_HP}, std::pair{"PUPIL_HP", u.PUPIL_HP},
                                     std::pair{"MIRROR_HP", u.MIRROR_HP}}) {
        if (pool < -kMaxPool || pool > kMaxPool) return refuse("panopticon units: ", name, " out of range");
    }
    return {};
}

ReadResult read_geometry(const NativeValue& geometry, PanopticonContent& c) {
    const Refusal geometry_refusal{"panopticon geometry"};
    const NativeValue* fixed = find_array_field(geometry, "fixed_solids");
    const NativeValue* drum = find_map_field(geometry, "drum");
    if (!fixed || !drum || !read_vec(geometry, "eye", c.eye) || !read_vec_list(geometry, "nodes", c.nodes) ||
        !read_int_list(geometry, "tear_order", c.tearOrder) ||
        !read_int_list(geometry, "reverse_ticks", c.reverseTicks) ||
        !read_int_list(geometry, "stagger_ticks", c.staggerTicks) || !read_solid(*drum, c.drum) ||
        c.reverseTicks.empty() || c.staggerTicks.empty())
        return geometry_refusal;
    for (const NativeValue& item : fixed->items) {
        SolidRecord wall;
        if (!read_solid(item, wall)) return refuse("panopticon wall");
        c.walls.push_back(std::move(wall));
    }
    c.drum.body.id = wrap_sub(-5000000, static_cast<int64_t>(c.walls.size()));
    if (c.walls.size() != c.wallAlong.size() || c.walls.size() != c.wallHalf.size())
        return refuse("panopticon wall rows");
    return {};
}

ReadResult read_data(const NativeValue& data, PanopticonContent& c) {
    if (!read_int_list(data, "boss_milli", c.bossMilli) || c.bossMilli.size() < 2)
        return refuse("panopticon boss scaling");
    for (const int64_t milli : c.bossMilli) {
        if (milli < 0 || milli > kMaxMilli) return refuse("panopticon boss scaling: an entry out of range");
    }

    const NativeValue* attunement = find_map_field(data, "attunement");
    if (!attunement || !read_integer(*attunement, "ATTUNE_TICKS", c.attunement.ATTUNE_TICKS) ||
        !read_integer(*attunement, "ATTUNE_FIELD_DMG_PER_TICK", c.attunement.ATTUNE_FIELD_DMG_PER_TICK) ||
        !read_integer(*attunement, "ATTUNE_HOLD_MILLI", c.attunement.ATTUNE_HOLD_MILLI) ||
        !read_integer(*attunement, "ATTUNE_CHARGE_MILLI", c.attunement.ATTUNE_CHARGE_MILLI))
        return refuse("panopticon attunement");

    const NativeValue* hulls = find_map_field(data, "hulls");
    const char* const hull_names[3] = {"bastion", "lance", "herald"};
    for (size_t i = 0; i < 3; ++i) {
        const NativeValue* hull = hulls ? find_map_field(*hulls, hull_names[i]) : nullptr;
        if (!hull || !read_integer(*hull, "SHIELD_MAX", c.unitTable.hull[i].SHIELD_MAX) ||
            !read_integer(*hull, "MASS", c.unitTable.hull[i].MASS))
            return refuse("panopticon hulls");
    }

    const NativeValue* gaze = find_map_field(data, "gaze");
    const NativeValue* shard = data.find("shard_shape");
    if (!gaze || !read_integer(*gaze, "DMG_PER_TICK", c.gazeDamage) ||
        !read_integer(*gaze, "MARK_TICKS", c.gazeMarkTicks) || !read_integer(data, "pickup_radius", c.pickupRadius) ||
        !shard)
        return refuse("panopticon data");
    NativeValue one = NativeValue::array();
    one.items.push_back(*shard);
    if (!read_shape_list(one, c.shardShapes)) return refuse("panopticon shard_shape");
    return {};
}

ReadResult read_arena(const NativeValue& module, PanopticonContent& c) {
    const NativeValue* arena = find_map_field(module, "arena");
    if (arena) c.bounds = read_bounds(*arena);
    if (!c.bounds || !read_vec(*arena, "center", c.arenaCenter)) return refuse("panopticon arena");

    const NativeValue* director = find_map_field(module, "director");
    if (!director || !read_director(*director, c.director)) return refuse("panopticon director");
    const NativeValue* nodes = find_array_field(module, "nodes");
    const NativeValue* groups = find_array_field(module, "groups");
    if (!nodes || !groups) return refuse("panopticon spawner arena");
    for (const NativeValue& item : nodes->items) {
        SpawnerNode node;
        if (!read_spawner_node(item, node)) return refuse("panopticon node");
        c.spawnerNodes.push_back(std::move(node));
    }
    if (!read_spawn_groups(*groups, static_cast<int64_t>(c.spawnerNodes.size()), c.spawnerGroups))
        return refuse("panopticon groups");
    // The spawner step looks up both director rows of every node's kind while
    // running; a missing or short row is refused here instead.
    for (const SpawnerNode& node : c.spawnerNodes) {
        const auto& step = c.director.step_rows[static_cast<size_t>(node.kind)];
        const auto& hp = c.director.hp_milli_rows[static_cast<size_t>(node.kind)];
        if (!step || step->size() < 2 || !hp || hp->size() < 2)
            return refuse("panopticon director: no rows for a node's kind");
    }

    const NativeValue* current = find_map_field(module, "no_current");
    if (current) c.current = read_current(*current);
    if (!c.current) return refuse("panopticon current");
    const NativeValue* gravity = find_map_field(module, "no_gravity");
    if (gravity) c.gravity = read_gravity(*gravity);
    if (!c.gravity || c.gravity->kind() != "none") return refuse("panopticon gravity");
    return {};
}

} // namespace

int64_t PanopticonContent::scale(int64_t n) const {
    const int64_t last = static_cast<int64_t>(bossMilli.size()) - 1;
    return bossMilli[static_cast<size_t>(std::max<int64_t>(1, std::min(n, last)))];
}

int64_t PanopticonContent::full(int64_t base, int64_t n) const {
    return std::max<int64_t>(0, round_div(wrap_mul(scale(n), base), 1000));
}

int64_t PanopticonContent::per_cycle(const std::vector<int64_t>& list, int64_t cycle) {
    const int64_t last = static_cast<int64_t>(list.size()) - 1;
    return list[static_cast<size_t>(std::clamp<int64_t>(cycle, 0, last))];
}

ReadResult read_panopticon_content(const NativeValue& root, PanopticonContent& c) {
    const NativeValue* module = find_map_field(root, "module");
    if (!module) return refuse("panopticon module");
    const NativeValue* data = find_map_field(*module, "data");
    const NativeValue* geometry = data ? find_map_field(*data, "geometry") : nullptr;
    const NativeValue* units = geometry ? find_map_field(*geometry, "units") : nullptr;
    if (!units) return refuse("panopticon units");
    ReadResult why;
    if (!(why = read_units(*units, c)) || !(why = read_geometry(*geometry, c)) || !(why = read_data(*data, c)) ||
        !(why = read_arena(*module, c)))
        return why;
    return {};
}

} // namespace hv::panopticon
