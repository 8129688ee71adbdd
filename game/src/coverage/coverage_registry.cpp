#include "coverage/coverage_registry.h"

#include <array>

namespace hv {

namespace {

constexpr int64_t C(CoverageCategory category) { return static_cast<int64_t>(category); }
using enum CoverageCategory;

// Kept by hand: a row is added together with the native code that handles
// the word, and restricted to the modules whose code does.
constexpr std::array<CoverageRegistryRow, 202> kRegistry = {{
    {C(WAVE_ROLE), "chaff", "*", "wave director roles"},
    {C(WAVE_ROLE), "ordinary", "*", "wave director roles"},
    {C(WAVE_ROLE), "siege", "*", "wave director roles"},
    {C(WAVE_ROLE), "specialist", "*", "wave director roles"},
    {C(WAVE_ROLE), "siege-elite", "*", "wave director roles"},
    {C(SPAWNER_FAMILY), "wave", "slagworks impound last-beacon crossfire-slagworks crossfire-impound crossfire-last-beacon furnace-heart breaker-run slipway anglerwreck helios-wake", "spawner step: wave nodes"},
    {C(SPAWNER_FAMILY), "swarm", "furnace-heart breaker-run slipway throat panopticon ballast-yards lagrange-vault long-haul tollkeeper", "spawner step: swarm nodes"},
    {C(SPAWNER_FAMILY), "once", "furnace-heart breaker-run slipway throat shear", "spawner step: once nodes"},
    {C(SPAWNER_FAMILY), "hive", "furnace-heart breaker-run slipway", "spawner step: hive nodes"},
    {C(SPAWNER_FAMILY), "emplacement", "furnace-heart breaker-run slipway drydock anglerwreck throat approach collimator archive kennel panopticon ballast-yards lagrange-vault long-haul sandbox", "spawner step: emplacement nodes"},
    {C(SPAWNER_FAMILY), "crowd", "furnace-heart breaker-run slipway drydock approach collimator archive kennel panopticon sandbox", "spawner step: crowd nodes"},
    {C(SPAWNER_GROUP), "vents", "furnace-heart archive", "spawner owner group"},
    {C(SPAWNER_GROUP), "ports", "slipway furnace-heart throat", "spawner owner group"},
    {C(SPAWNER_GROUP), "cradles", "breaker-run", "spawner owner group"},
    {C(SPAWNER_GROUP), "ambush", "breaker-run", "spawner owner group"},
    {C(SPAWNER_GROUP), "gates", "approach", "spawner owner group"},
    {C(SPAWNER_GROUP), "pockets", "collimator shear", "spawner owner group"},
    {C(SPAWNER_GROUP), "facets", "panopticon", "spawner owner group"},
    {C(SPAWNER_GROUP), "moteVents", "panopticon", "spawner owner group"},
    {C(SPAWNER_GROUP), "spawnPosts", "panopticon", "spawner owner group"},
    {C(SPAWNER_GROUP), "breech", "ballast-yards", "spawner owner group"},
    {C(SPAWNER_GROUP), "pylons", "long-haul", "spawner owner group"},
    {C(SPAWNER_GROUP), "sockets", "breaker-run anglerwreck helios-wake", "spawner owner group"},
    {C(MODIFIER), "dead-grid", "slagworks impound last-beacon drydock", "holdout wave modifiers"},
    {C(MODIFIER), "aftershock", "slagworks impound last-beacon drydock", "holdout wave modifiers"},
    {C(MODIFIER), "last-laugh", "slagworks impound last-beacon drydock", "holdout wave modifiers"},
    {C(MODIFIER), "blood-hunt", "slagworks impound last-beacon drydock", "holdout wave modifiers"},
    {C(MODIFIER), "last-reserve", "slagworks impound last-beacon drydock", "holdout reserve modifier"},
    {C(UPGRADE), "gun-muzzle-velocity", "*", "run upgrades"},
    {C(UPGRADE), "gun-rate", "*", "run upgrades"},
    {C(UPGRADE), "gun-pierce", "*", "run upgrades"},
    {C(UPGRADE), "gun-ricochet", "*", "run upgrades"},
    {C(UPGRADE), "gun-shove", "*", "run upgrades"},
    {C(UPGRADE), "gun-splinter", "*", "run upgrades"},
    {C(UPGRADE), "gun-homing", "*", "run upgrades"},
    {C(UPGRADE), "gun-vent", "*", "run upgrades"},
    {C(UPGRADE), "gun-overbore", "*", "run upgrades"},
    {C(UPGRADE), "gun-frag", "*", "run upgrades"},
    {C(UPGRADE), "gun-execute", "*", "run upgrades"},
    {C(UPGRADE), "gun-bastion-choke", "*", "run upgrades"},
    {C(UPGRADE), "gun-lance-ramp", "*", "run upgrades"},
    {C(UPGRADE), "gun-herald-charge", "*", "run upgrades"},
    {C(UPGRADE), "signature-cooldown", "*", "run upgrades"},
    {C(UPGRADE), "signature-charge", "*", "run upgrades"},
    {C(UPGRADE), "signature-refund", "*", "run upgrades"},
    {C(UPGRADE), "signature-bastion", "*", "run upgrades"},
    {C(UPGRADE), "signature-lance", "*", "run upgrades"},
    {C(UPGRADE), "signature-herald", "*", "run upgrades"},
    {C(UPGRADE), "anchor-reach", "*", "run upgrades"},
    {C(UPGRADE), "anchor-hold", "*", "run upgrades"},
    {C(UPGRADE), "anchor-line-speed", "*", "run upgrades"},
    {C(UPGRADE), "anchor-reel-rate", "*", "run upgrades"},
    {C(UPGRADE), "anchor-slingshot", "*", "run upgrades"},
    {C(UPGRADE), "anchor-shock", "*", "run upgrades"},
    {C(UPGRADE), "attune-hold", "*", "run upgrades"},
    {C(UPGRADE), "attune-key", "*", "run upgrades"},
    {C(UPGRADE), "attune-tuned", "*", "run upgrades"},
    {C(UPGRADE), "attune-charge", "*", "run upgrades"},
    {C(UPGRADE), "attune-shatter", "*", "run upgrades"},
    {C(UPGRADE), "ballast-harness", "*", "run upgrades"},
    {C(UPGRADE), "ballast-vanes", "*", "run upgrades"},
    {C(UPGRADE), "ballast-arm", "*", "run upgrades"},
    {C(UPGRADE), "ballast-dense", "*", "run upgrades"},
    {C(UPGRADE), "ballast-tidal", "*", "run upgrades"},
    {C(UPGRADE), "ballast-crush", "*", "run upgrades"},
    {C(UPGRADE), "ballast-ward", "*", "run upgrades"},
    {C(UPGRADE), "ballast-orbit", "*", "run upgrades"},
    {C(UPGRADE_LANE), "GUN", "*", "upgrade lanes"},
    {C(UPGRADE_LANE), "SIGNATURE", "*", "upgrade lanes"},
    {C(UPGRADE_LANE), "ANCHOR", "*", "upgrade lanes"},
    {C(UPGRADE_LANE), "ATTUNEMENT", "*", "upgrade lanes"},
    {C(UPGRADE_LANE), "BALLAST", "*", "upgrade lanes"},
    {C(UPGRADE_NEED), "attune", "*", "upgrade card needs"},
    {C(UPGRADE_NEED), "carry", "*", "upgrade card needs"},
    {C(UPGRADE_NEED), "gravity", "*", "upgrade card needs"},
    {C(OVERCHARGE_KIND), "0", "slagworks impound last-beacon crossfire-slagworks crossfire-impound crossfire-last-beacon", "holdout overcharge kinds"},
    {C(OVERCHARGE_KIND), "1", "slagworks impound last-beacon crossfire-slagworks crossfire-impound crossfire-last-beacon", "holdout overcharge kinds"},
    {C(OVERCHARGE_KIND), "2", "slagworks impound last-beacon crossfire-slagworks crossfire-impound crossfire-last-beacon", "holdout overcharge kinds"},
    {C(OVERCHARGE_KIND), "3", "slagworks impound last-beacon crossfire-slagworks crossfire-impound crossfire-last-beacon", "holdout overcharge kinds"},
    {C(OVERCHARGE_KIND), "4", "slagworks impound last-beacon crossfire-slagworks crossfire-impound crossfire-last-beacon", "holdout overcharge kinds"},
    {C(BOUNDS_KIND), "none", "*", "arena bounds"},
    {C(BOUNDS_KIND), "circle", "*", "arena bounds"},
    {C(BOUNDS_KIND), "rect", "*", "arena bounds"},
    {C(BOUNDS_KIND), "polygon", "*", "arena bounds"},
    {C(REGION_SHAPE), "circle", "*", "region shapes"},
    {C(REGION_SHAPE), "ellipse", "*", "region shapes"},
    {C(REGION_SHAPE), "polygon", "*", "region shapes"},
    {C(POLYGON_KIND), "poly", "*", "shape codec polygons"},
    {C(FLOW_KIND), "whirlpool", "*", "flow fields"},
    {C(FLOW_KIND), "drain", "*", "flow fields"},
    {C(FLOW_KIND), "region", "*", "flow fields"},
    {C(FLOW_KIND), "spine", "*", "flow fields"},
    {C(CURRENT_KIND), "none", "*", "current fields"},
    {C(CURRENT_KIND), "medium", "*", "current fields"},
    {C(GRAVITY_KIND), "none", "*", "gravity wells"},
    {C(GRAVITY_KIND), "wells", "*", "gravity wells"},
    {C(WELL_PROFILE), "inverse", "*", "gravity well profiles"},
    {C(WELL_PROFILE), "linear", "*", "gravity well profiles"},
    {C(CORE_POLICY), "none", "*", "gravity well cores"},
    {C(CORE_POLICY), "damage", "*", "gravity well cores"},
    {C(CORE_POLICY), "consume", "*", "gravity well cores"},
    {C(CORE_POLICY), "portal", "*", "gravity well cores"},
    {C(SOLID_STYLE), "scenery/throat-yard/shear-key", "throat", "throat yard scenery solids"},
    {C(SOLID_STYLE), "scenery/throat-yard/shear-key-scored", "throat", "throat yard scenery solids"},
    {C(SOLID_STYLE), "scenery/throat-yard/shear-key-split", "throat", "throat yard scenery solids"},
    {C(SOLID_STYLE), "scenery/throat-yard/furnace-break", "throat", "throat yard scenery solids"},
    {C(SOLID_STYLE), "scenery/throat-yard/solar-flare", "throat", "throat yard scenery solids"},
    {C(SOLID_STYLE), "scenery/throat-yard/swing-pipe", "throat", "throat yard scenery solids"},
    {C(SOLID_STYLE), "scenery/throat-yard/whip-cable", "throat", "throat yard scenery solids"},
    {C(SOLID_STYLE), "gate", "breaker-run", "breaker gates"},
    {C(SOLID_STYLE), "wreck", "breaker-run drydock anglerwreck helios-wake", "wreck solids"},
    {C(SOLID_STYLE), "rib-obstacle", "collimator ascent", "furniture classification: spinning ribs"},
    {C(SOLID_STYLE), "ascent-baffle", "ascent", "inert in the tick: a plain fixed solid"},
    {C(SOLID_STYLE), "wreck-ashfall", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "ashfall-prow", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/berth-ark", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/bucket-dredger", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/cable-layer", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/cradle-dock", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/crucible-scow", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/dispatch-wing", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/dust-skimmer", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/icebreaker", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/net-trawler", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/plate-shear", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/pod-train", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/pressure-bell", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/radiator-barge", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/roll-on-ferry", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/survey-tripod", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/yard-crane", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/collier-edge", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/collier-windows", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/tender", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "scenery/ashfall-yard/tug", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "ashfall-esca", "ashfall-drift", "ashfall drift solids"},
    {C(SOLID_STYLE), "drydock-crystal", "drydock", "drydock solids"},
    {C(SOLID_STYLE), "drydock-shell", "drydock", "drydock solids"},
    {C(SOLID_STYLE), "impound-wall", "impound crossfire-impound", "impound walls"},
    {C(SOLID_STYLE), "scenery/undertow-slag/rock-a", "mooring furnace-heart helios-wake", "undertow slag rocks"},
    {C(SOLID_STYLE), "scenery/undertow-slag/rock-b", "mooring furnace-heart helios-wake", "undertow slag rocks"},
    {C(SOLID_STYLE), "scenery/undertow-slag/rock-c", "mooring furnace-heart helios-wake", "undertow slag rocks"},
    {C(SOLID_STYLE), "scenery/helios-cradle/turbine", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/citadel-monitor", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/ballast-scow", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/breakwater-ferry", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/caisson-tug", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/vault-transport", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/avalanche-plow", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/shelf-carrier", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/reef-crusher", "helios-wake", "helios cradle scenery solids"},
    {C(SOLID_STYLE), "scenery/helios-cradle/triple-bell-stern", "helios-wake", "helios cradle scenery solids"},
    {C(FIELD_TYPE), "emitter", "*", "attunement fields"},
    {C(FIELD_TYPE), "wash", "*", "attunement fields"},
    {C(DAMPING_STYLE), "spark", "furnace-heart", "hostile damping"},
    {C(RACE_INNER_BOUNDS), "none", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing course inner bounds"},
    {C(RACE_INNER_BOUNDS), "polygon", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing course inner bounds"},
    {C(RACE_SURFACE), "walled", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing sections"},
    {C(RACE_SURFACE), "road", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing sections"},
    {C(RACE_SURFACE), "open", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing sections"},
    {C(RACE_GATE), "gate", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing gates"},
    {C(RACE_GATE), "checkpoint", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing gates"},
    {C(RACE_ITEM), "burst", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ITEM), "mine", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ITEM), "slick", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ITEM), "bulwark", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ITEM), "slingshot", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ITEM), "autopilot", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ITEM), "seeker", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ITEM), "sinkhole", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "race items"},
    {C(RACE_ZONE), "pad", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing zones"},
    {C(RACE_ZONE), "slow", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing zones"},
    {C(RACE_ZONE), "void", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing zones"},
    {C(RACE_ZONE), "pad-path", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing zones"},
    {C(RACE_ZONE), "slow-path", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing zones"},
    {C(RACE_ZONE), "void-outline", "razorwake afterglow crosscurrent switchyard triskelion zarudozo", "racing zones"},
    {C(PAD_MODE), "crossfire", "drydock", "drydock pads"},
    {C(PAD_MODE), "raid", "drydock", "drydock pads"},
    {C(PAD_MODE), "holdout", "drydock", "drydock pads"},
    {C(PAD_MODE), "race", "drydock", "drydock pads"},
    {C(RESPAWN_MODE), "free", "breaker-run tutorial", "respawn rule"},
    {C(RESPAWN_MODE), "restricted", "breaker-run", "respawn rule"},
    {C(HULL), "bastion", "*", "ship hulls"},
    {C(HULL), "herald", "*", "ship hulls"},
    {C(HULL), "lance", "*", "ship hulls"},
    {C(WAYPOINT), "inert:0", "*", "a new enemy stores the waypoint; only the repair-drone and glint steps read it"},
    {C(WAYPOINT), "repair-drone:0", "*", "repair-drone route"},
    {C(WAYPOINT), "repair-drone:1", "*", "repair-drone route"},
    {C(WAYPOINT), "repair-drone:2", "*", "repair-drone route"},
    {C(WAYPOINT), "repair-drone:3", "*", "repair-drone route"},
    {C(WAYPOINT), "repair-drone:4", "*", "repair-drone route"},
    {C(WAYPOINT), "glint:0", "*", "glint route"},
    {C(WAYPOINT), "glint:1", "*", "glint route"},
    {C(WAYPOINT), "ember-wasp:1", "*", "ember-wasp route"},
    {C(ATTUNE_COLOR), "1", "*", "field attunement colours"},
    {C(ATTUNE_COLOR), "2", "*", "field attunement colours"},
    {C(DRYDOCK_SECTION), "1", "drydock", "drydock sections"},
    {C(DRYDOCK_SECTION), "2", "drydock", "drydock sections"},
    {C(DRYDOCK_SECTION), "3", "drydock", "drydock sections"},
    {C(DRYDOCK_SECTION), "4", "drydock", "drydock sections"},
    {C(CONTACT_MODE), "0", "*", "solid contact modes"},
    {C(CONTACT_MODE), "1", "*", "solid contact modes"},
}};

// "0" to "15", read digit by digit so that long texts cannot overflow.
[[nodiscard]] bool collision_bits_handled(std::string_view value) {
    if (value.empty()) return false;
    int32_t acc = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        acc = acc * 10 + (c - '0');
        if (acc > 15) return false;
    }
    return true;
}

[[nodiscard]] bool module_listed(std::string_view modules, std::string_view module_id) {
    if (modules == "*") return true;
    size_t start = 0;
    while (start <= modules.size()) {
        const size_t space = modules.find(' ', start);
        const size_t end = space == std::string_view::npos ? modules.size() : space;
        if (modules.substr(start, end - start) == module_id) return true;
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return false;
}

} // namespace

std::span<const CoverageRegistryRow> coverage_registry() { return kRegistry; }

bool has_native_handler(CoverageCategory category, std::string_view value, std::string_view module_id) {
    if (category == COLLISION_BITS) return collision_bits_handled(value);
    const int64_t number = C(category);
    for (const CoverageRegistryRow& row : kRegistry) {
        if (row.category == number && row.value == value) return module_listed(row.modules, module_id);
    }
    return false;
}

} // namespace hv
