#include "coverage/field_classification.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace hv {

namespace {

constexpr std::string_view kListLevel = "[]";

constexpr std::array<std::string_view, 12> kTagLikeKeys = {
    "wp", "kind", "mode", "type", "step", "phase", "state", "color", "cause", "blocks", "section", "contact",
};

constexpr std::array<std::string_view, 9> kRaceItems = {
    "none", "burst", "mine", "slick", "bulwark", "slingshot", "autopilot", "seeker", "sinkhole",
};

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

[[nodiscard]] bool one_of(std::string_view text, std::initializer_list<std::string_view> options) {
    return std::find(options.begin(), options.end(), text) != options.end();
}

const NativeValue* field_of(const NativeValue& map, std::string_view key, ValueKind kind) {
    const NativeValue* v = map.find(key);
    return v != nullptr && v->is(kind) ? v : nullptr;
}

void add_ref(CoverageScan& scan, CoverageCategory category, std::string text) {
    scan.refs.insert(CoverageRef{category, std::move(text)});
}

// True when the path's last segments match the dotted pattern; "*" matches
// any one segment.
[[nodiscard]] bool path_ends_with_pattern(const std::vector<std::string>& path, std::string_view pattern) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (true) {
        const size_t dot = pattern.find('.', start);
        segments.push_back(pattern.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (segments.size() > path.size()) return false;
    const size_t offset = path.size() - segments.size();
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i] != "*" && segments[i] != path[offset + i]) return false;
    }
    return true;
}

[[nodiscard]] bool allowlisted(const std::vector<std::string>& path, std::span<const std::string_view> patterns) {
    for (std::string_view pattern : patterns) {
        if (path_ends_with_pattern(path, pattern)) return true;
    }
    return false;
}

std::string joined_path(const std::vector<std::string>& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i != 0) out += '.';
        out += path[i];
    }
    return out;
}

// Adds waypoint_text(kind, n) for an integer under `key` and consumes it.
void record_waypoint(CoverageScan& scan, std::string_view kind, const NativeValue* number) {
    if (number == nullptr || !number->is(ValueKind::INTEGER)) return;
    scan.classified.insert(number);
    add_ref(scan, CoverageCategory::WAYPOINT, waypoint_text(kind, number->num));
}

// The category of a map's "kind" word from where the map sits; false when
// the map is not one of the kind-carrying shapes.
[[nodiscard]] bool kind_category(const NativeValue& m, std::string_view kind, std::string_view k1, std::string_view k2,
                                 bool in_list, CoverageCategory& out) {
    const std::string k1_low = lowered(k1);
    if ((k1 == "outer" || k1 == "inner") && (k2 == "track" || k2 == "course")) {
        out = k1 == "outer" ? CoverageCategory::BOUNDS_KIND : CoverageCategory::RACE_INNER_BOUNDS;
        return true;
    }
    if (std::string_view(k1_low).ends_with("bounds")) {
        out = CoverageCategory::BOUNDS_KIND;
        return true;
    }
    if (k1 == "arena" && k2 == "module") {
        out = CoverageCategory::BOUNDS_KIND;
        return true;
    }
    if (in_list && k2.ends_with("bounds_by_phase")) {
        out = CoverageCategory::BOUNDS_KIND;
        return true;
    }
    if (kind == "poly" && m.find("verts") != nullptr) {
        out = CoverageCategory::POLYGON_KIND;
        return true;
    }
    if (k1 == "core_shape" || k1 == "shape" || (in_list && one_of(k2, {"shapes", "SHAPES", "seekerHull"}))) {
        out = kind == "poly" ? CoverageCategory::POLYGON_KIND : CoverageCategory::REGION_SHAPE;
        return true;
    }
    if (in_list && std::string_view(lowered(k2)).ends_with("flows")) {
        out = CoverageCategory::FLOW_KIND;
        return true;
    }
    if (one_of(k1, {"field", "field_descriptor", "current", "room_current", "no_current"}) ||
        (in_list && k2 == "fields_by_phase")) {
        out = CoverageCategory::CURRENT_KIND;
        return true;
    }
    if (k1_low.find("gravity") != std::string::npos || (in_list && k2 == "gravities")) {
        out = CoverageCategory::GRAVITY_KIND;
        return true;
    }
    return false;
}

// Present and holding something: a non-empty list, or any value but null
// and a list.
[[nodiscard]] bool zone_present(const NativeValue* v) {
    if (v == nullptr) return false;
    if (v->is(ValueKind::ARRAY)) return !v->items.empty();
    return !v->is(ValueKind::NIL);
}

void classify_race_section(CoverageScan& scan, const NativeValue& m) {
    const NativeValue* walled = m.find("walled");
    const NativeValue* surface = m.find("surface");
    const NativeValue* gates = m.find("gates");
    if (walled == nullptr || surface == nullptr || gates == nullptr) return;
    std::string_view word;
    if (walled->is(ValueKind::BOOLEAN) && walled->flag != 0) {
        word = "walled";
    } else {
        word = surface->is(ValueKind::NIL) ? "open" : "road";
    }
    add_ref(scan, CoverageCategory::RACE_SURFACE, std::string(word));
    if (gates->is(ValueKind::ARRAY) && !gates->items.empty()) {
        add_ref(scan, CoverageCategory::RACE_GATE, word == "road" ? "checkpoint" : "gate");
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kZones = {{
        {"pads", "pad"},
        {"slow", "slow"},
        {"voidRegions", "void"},
        {"padPaths", "pad-path"},
        {"slowPaths", "slow-path"},
        {"voidOutline", "void-outline"},
    }};
    for (const auto& [key, zone] : kZones) {
        if (zone_present(m.find(key))) add_ref(scan, CoverageCategory::RACE_ZONE, std::string(zone));
    }
}

} // namespace

std::string race_item_name(size_t index) {
    if (index < kRaceItems.size()) return std::string(kRaceItems[index]);
    return std::to_string(index);
}

std::string waypoint_text(std::string_view kind, int64_t n) {
    if (n == 0 && kind != "glint" && kind != "repair-drone") return "inert:0";
    std::string out(kind);
    out += ':';
    out += std::to_string(n);
    return out;
}

const NativeValue* path_lookup(const NativeValue& value, const std::vector<std::string_view>& keys) {
    const NativeValue* at = &value;
    for (std::string_view key : keys) {
        if (!at->is(ValueKind::MAP)) return nullptr;
        at = at->find(key);
        if (at == nullptr) return nullptr;
    }
    return at;
}

void record_field(CoverageScan& scan, CoverageCategory category, const NativeValue& map, std::string_view key) {
    const NativeValue* v = field_of(map, key, ValueKind::STRING);
    if (v == nullptr) return;
    scan.classified.insert(v);
    if (!v->str.empty() || category > CoverageCategory::RESPAWN_MODE) add_ref(scan, category, v->str);
}

void record_list(CoverageScan& scan, CoverageCategory category, const NativeValue& map, std::string_view key) {
    const NativeValue* v = field_of(map, key, ValueKind::ARRAY);
    if (v == nullptr) return;
    for (const NativeValue& item : v->items) {
        if (!item.is(ValueKind::STRING)) continue;
        scan.classified.insert(&item);
        if (!item.str.empty()) add_ref(scan, category, item.str);
    }
}

void record_number(CoverageScan& scan, CoverageCategory category, const NativeValue& map, std::string_view key) {
    const NativeValue* v = field_of(map, key, ValueKind::INTEGER);
    if (v == nullptr) return;
    scan.classified.insert(v);
    add_ref(scan, category, std::to_string(v->num));
}

void check_unclassified_string(CoverageScan& scan, const NativeValue& value) {
    if (scan.classified.count(&value) != 0) return;
    if (allowlisted(scan.path, coverage_string_allowlist())) return;
    scan.unclassified.insert(joined_path(scan.path));
}

void check_unclassified_integer(CoverageScan& scan, const NativeValue& value) {
    if (scan.classified.count(&value) != 0) return;
    auto key = std::find_if(scan.path.rbegin(), scan.path.rend(), [](const std::string& s) { return s != kListLevel; });
    if (key == scan.path.rend()) return;
    const std::string key_low = lowered(*key);
    if (std::find(kTagLikeKeys.begin(), kTagLikeKeys.end(), key_low) == kTagLikeKeys.end()) return;
    if (allowlisted(scan.path, coverage_integer_allowlist())) return;
    scan.unclassified.insert(joined_path(scan.path));
}

void classify_map(CoverageScan& scan, const NativeValue& m) {
    using C = CoverageCategory;
    const size_t depth = scan.path.size();
    const std::string_view k1 = depth >= 1 ? std::string_view(scan.path[depth - 1]) : std::string_view();
    const std::string_view k2 = depth >= 2 ? std::string_view(scan.path[depth - 2]) : std::string_view();
    const bool in_list = k1 == kListLevel;
    const NativeValue* kind_value = field_of(m, "kind", ValueKind::STRING);
    const bool has_kind = kind_value != nullptr;
    const std::string_view kind = has_kind ? std::string_view(kind_value->str) : std::string_view();

    // 1-4: spawner nodes, owners, enemies, contacts and metadata.
    if (in_list && k2 == "nodes" && field_of(m, "type", ValueKind::STRING) != nullptr) {
        record_field(scan, C::SPAWNER_FAMILY, m, "type");
        record_field(scan, C::SPAWN_KIND, m, "kind");
    }
    if (k1 == "owner" && field_of(m, "group", ValueKind::STRING) != nullptr) record_field(scan, C::SPAWNER_GROUP, m, "group");
    if (in_list && k2 == "enemies" && has_kind) record_field(scan, C::SPAWN_KIND, m, "kind");
    if (k2 == "contacts") record_field(scan, C::ENEMY_KIND, m, "by");
    if (k2 == "metadata") record_field(scan, C::ENEMY_KIND, m, "partOf");

    // 5: bounds, regions, flows, currents and gravity by where the map sits.
    if (has_kind) {
        CoverageCategory category{};
        if (kind_category(m, kind, k1, k2, in_list, category)) record_field(scan, category, m, "kind");
    }

    // 6-9: wells, solids, fields, roles and damping.
    if (in_list) {
        if (k2 == "wells") {
            record_field(scan, C::WELL_PROFILE, m, "profile");
            if (const NativeValue* core = field_of(m, "core", ValueKind::MAP)) record_field(scan, C::CORE_POLICY, *core, "policy");
        }
        if (one_of(k2, {"bodies", "templates", "rock_templates", "obstacle_templates", "wreck_templates", "laser_bodies",
                        "chunks", "initial_bodies", "walls", "births", "fixedSolids", "fixed_solids"})) {
            record_field(scan, C::SOLID_STYLE, m, "style");
        }
    } else if (k1 == "body") {
        record_field(scan, C::SOLID_STYLE, m, "style");
    }
    const bool in_field_list = in_list && one_of(k2, {"washes", "emitters", "colorFields"});
    if (in_field_list) record_field(scan, C::FIELD_TYPE, m, "field");
    if ((k2 == "roles" || k2 == "kinds") && field_of(m, "role", ValueKind::STRING) != nullptr) {
        record_field(scan, C::WAVE_ROLE, m, "role");
    }
    if (k1 == "hostile_damping") record_field(scan, C::DAMPING_STYLE, m, "style");

    // 10-11: spawn kinds named by director content.
    record_field(scan, C::SPAWN_KIND, m, "finale_kind");
    record_field(scan, C::SPAWN_KIND, m, "boss");
    if (k1 == "finale") record_field(scan, C::SPAWN_KIND, m, "kind");
    for (std::string_view key : {"regular", "specialists", "sends", "elite_kinds", "eliteKinds"}) {
        record_list(scan, C::SPAWN_KIND, m, key);
    }
    if (k1 == "support" && (k2 == "enemyPools" || k2 == "units")) {
        for (const NativeField& entry : m.fields) {
            if (!entry.first.empty()) add_ref(scan, C::SPAWN_KIND, entry.first);
            const NativeValue& v = entry.second;
            if (v.is(ValueKind::MAP)) {
                record_field(scan, C::SPAWN_KIND, v, "kind");
            } else if (v.is(ValueKind::STRING)) {
                scan.classified.insert(&v);
                if (!v.str.empty()) add_ref(scan, C::SPAWN_KIND, v.str);
            }
        }
    }

    // 12-14: modifiers, overcharge, hulls, upgrade cards, pads and respawn.
    for (std::string_view key : {"MODIFIERS", "modifier_ids", "toggles", "wave_modifiers"}) {
        record_list(scan, C::MODIFIER, m, key);
    }
    record_number(scan, C::OVERCHARGE_KIND, m, "OC_KIND");
    if (k1 == "oc") record_number(scan, C::OVERCHARGE_KIND, m, "kind");
    record_list(scan, C::HULL, m, "hull_ids");
    record_list(scan, C::HULL, m, "race_hulls");
    if (in_list && k2 == "cards") {
        record_field(scan, C::UPGRADE, m, "id");
        record_field(scan, C::UPGRADE_LANE, m, "lane");
        record_field(scan, C::UPGRADE_NEED, m, "needs");
        record_field(scan, C::HULL, m, "hull_id");
        record_field(scan, C::UPGRADE, m, "requires");
    }
    if (k1 == "rewards" && field_of(m, "cards", ValueKind::ARRAY) != nullptr) {
        record_list(scan, C::UPGRADE_LANE, m, "lanes");
        record_list(scan, C::UPGRADE_NEED, m, "provides");
    }
    record_field(scan, C::HULL, m, "configured_race_hull");
    record_field(scan, C::HULL, m, "raceHull");
    record_field(scan, C::HULL, m, "event_hull");
    const bool in_pads = in_list && k2 == "pads";
    if (in_pads) record_field(scan, C::PAD_MODE, m, "mode");
    record_field(scan, C::RESPAWN_MODE, m, "respawn_mode");
    record_list(scan, C::RESPAWN_MODE, m, "respawn_modes_by_phase");

    // 15: references to this encounter, arena and run.
    if (k1 == "course" || k1 == "state") record_field(scan, C::ENCOUNTER, m, "id");
    if (k1 == "run_seed") record_field(scan, C::RUN, m, "id");
    if (k1 == "shared") record_field(scan, C::ARENA, m, "id");

    // 16: waypoints.
    if (in_list && k2 == "nodes" && has_kind) {
        if (const NativeValue* v = field_of(m, "v", ValueKind::MAP)) record_waypoint(scan, kind, v->find("WP"));
    }
    if (has_kind) record_waypoint(scan, kind, m.find("wp"));
    if (k1 == "support_wp") {
        for (const NativeField& entry : m.fields) record_waypoint(scan, entry.first, &entry.second);
    }

    // 17-19: colours, sections, collision bits, contact modes, enemy phases.
    if (in_field_list) record_number(scan, C::ATTUNE_COLOR, m, "color");
    if (in_pads) {
        record_number(scan, C::DRYDOCK_SECTION, m, "section");
    } else if (k1 == "state") {
        record_number(scan, C::DRYDOCK_SECTION, m, "section");
    }
    if (const NativeValue* sections = field_of(m, "pad_section", ValueKind::ARRAY)) {
        for (const NativeValue& item : sections->items) {
            if (!item.is(ValueKind::INTEGER)) continue;
            scan.classified.insert(&item);
            add_ref(scan, C::DRYDOCK_SECTION, std::to_string(item.num));
        }
    }
    record_number(scan, C::COLLISION_BITS, m, "blocks");
    record_number(scan, C::CONTACT_MODE, m, "contact");
    if (in_list && k2 == "enemies" && has_kind) {
        if (const NativeValue* phase = field_of(m, "phase", ValueKind::INTEGER)) {
            scan.classified.insert(phase);
            add_ref(scan, C::ENEMY_PHASE, std::string(kind) + ":" + std::to_string(phase->num));
        }
    }

    // 20-21: racing sections and item weights.
    classify_race_section(scan, m);
    if (k1 == "units") {
        if (const NativeValue* weights = field_of(m, "weights", ValueKind::ARRAY)) {
            for (const NativeValue& row : weights->items) {
                if (!row.is(ValueKind::ARRAY)) continue;
                for (size_t i = 0; i < row.items.size(); ++i) {
                    const NativeValue& w = row.items[i];
                    if (w.is(ValueKind::INTEGER) && w.num != 0) add_ref(scan, C::RACE_ITEM, race_item_name(i));
                }
            }
        }
    }
}

void scan_value(CoverageScan& scan, const NativeValue& value) {
    switch (value.kind) {
    case ValueKind::INTEGER:
        check_unclassified_integer(scan, value);
        break;
    case ValueKind::STRING:
        check_unclassified_string(scan, value);
        break;
    case ValueKind::ARRAY:
        for (const NativeValue& item : value.items) {
            scan.path.emplace_back(kListLevel);
            scan_value(scan, item);
            scan.path.pop_back();
        }
        break;
    case ValueKind::MAP:
        classify_map(scan, value);
        for (const NativeField& entry : value.fields) {
            scan.path.push_back(entry.first);
            scan_value(scan, entry.second);
            scan.path.pop_back();
        }
        break;
    default:
        break;
    }
}

CoverageScan scan_prepared_tree(const NativeValue& tree) {
    using C = CoverageCategory;
    CoverageScan scan;
    if (const NativeValue* catalog = path_lookup(tree, {"catalog"}); catalog != nullptr && catalog->is(ValueKind::MAP)) {
        record_list(scan, C::UPGRADE, *catalog, "ids");
        record_list(scan, C::UPGRADE_LANE, *catalog, "lanes");
        record_list(scan, C::UPGRADE_NEED, *catalog, "provides");
        if (const NativeValue* defs = field_of(*catalog, "defs", ValueKind::MAP)) {
            for (const NativeField& entry : defs->fields) {
                const NativeValue& def = entry.second;
                if (!def.is(ValueKind::MAP)) continue;
                record_field(scan, C::UPGRADE, def, "id");
                record_field(scan, C::UPGRADE_LANE, def, "lane");
                record_field(scan, C::UPGRADE_NEED, def, "needs");
                record_field(scan, C::HULL, def, "hullId");
                record_field(scan, C::UPGRADE, def, "requires");
            }
        }
    }
    if (const NativeValue* kinds = path_lookup(tree, {"enemy", "combat", "kinds"}); kinds != nullptr && kinds->is(ValueKind::MAP)) {
        for (const NativeField& entry : kinds->fields) add_ref(scan, C::ENEMY_KIND, entry.first);
    }
    for (std::string_view part : {"hull", "gun", "sig"}) {
        const NativeValue* hulls = path_lookup(tree, {"flight", part});
        if (hulls == nullptr || !hulls->is(ValueKind::MAP)) continue;
        for (const NativeField& entry : hulls->fields) add_ref(scan, C::HULL, entry.first);
    }
    scan_value(scan, tree);
    return scan;
}

CourseCoverage scan_course_document(const NativeValue& document, const std::vector<std::string>& initial_path) {
    CoverageScan scan;
    scan.path = initial_path;
    scan_value(scan, document);
    return CourseCoverage{std::move(scan.refs), std::move(scan.unclassified)};
}

} // namespace hv
