#include "content/enemy_tuning.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "base/fatal.h"
#include "records/field_readers.h"
#include "records/map_view.h"
#include "value/native_value.h"

namespace hv::enemy {

namespace {

[[noreturn]] void fatal_text(const std::string& message) { fatal(message.c_str()); }

// The slot of a kind; a kind past the table (UNSET) has none.
template <typename T>
const std::optional<T>* slot_of(const KindTable<T>& table, EnemyKind kind) {
    const auto i = static_cast<size_t>(kind);
    return i < table.size() ? &table[i] : nullptr;
}

// Strict access: a null or non-MAP value has no fields.
const NativeValue* field(const NativeValue* v, std::string_view key) {
    return v && v->is(ValueKind::MAP) ? v->find(key) : nullptr;
}

const NativeValue* field_of_kind(const NativeValue* v, std::string_view key, ValueKind kind) {
    return v ? find_field(*v, key, kind) : nullptr;
}

[[nodiscard]] bool integer(const NativeValue* v, std::string_view key, int64_t& out) { return v && read_integer(*v, key, out); }

[[nodiscard]] bool kind_slot(const std::string& name, size_t& slot) {
    EnemyKind kind;
    if (!parse_enemy_kind(name, kind)) return false;
    slot = static_cast<size_t>(kind);
    return true;
}

// "STEP" or "HP_MILLI": per kind an ARRAY, or a MAP whose "values" is one.
[[nodiscard]] bool read_kind_rows(const NativeValue* director, const char* key, KindLevelRows& rows) {
    const NativeValue* table = field_of_kind(director, key, ValueKind::MAP);
    if (!table) return false;
    for (const auto& [name, value] : table->fields) {
        const NativeValue* list = value.is(ValueKind::ARRAY) ? &value : field_of_kind(&value, "values", ValueKind::ARRAY);
        if (!list) return false;
        size_t slot = 0;
        if (!kind_slot(name, slot)) return false;
        LevelRow row;
        row.reserve(list->items.size());
        for (const NativeValue& item : list->items) row.push_back(item.num);
        rows[slot] = std::move(row);
    }
    return true;
}

[[nodiscard]] bool read_panels(const NativeValue* context, std::vector<LighthousePanel>& panels, std::string& label) {
    const NativeValue* list = field_of_kind(context, "panels", ValueKind::ARRAY);
    if (!list) return true;
    for (const NativeValue& item : list->items) {
        label = "enemy::read_enemy: malformed lighthouse panel";
        const NativeValue* center = field_of_kind(&item, "center", ValueKind::FIXED_VECTOR);
        LighthousePanel panel;
        if (!center || !integer(&item, "radius", panel.radius)) return false;
        panel.center = Vec{center->x, center->y};
        const NativeValue* verts = field_of_kind(field(&item, "shape"), "verts", ValueKind::ARRAY);
        if (verts && !verts->items.empty()) {
            // |x| of INT64_MIN does not fit; it saturates instead of overflowing.
            int64_t extent = 0;
            for (const NativeValue& v : verts->items) {
                const int64_t x = v.x;
                const int64_t ax = x < 0 ? (x == INT64_MIN ? INT64_MAX : -x) : x;
                if (ax > extent) extent = ax;
            }
            panel.extent = extent;
        }
        panels.push_back(panel);
    }
    label = "enemy::read_enemy";
    return true;
}

[[nodiscard]] bool read_kind_geometry(const NativeValue* map, KindTable<HitGeometry>& table, bool shared) {
    if (!map || !map->is(ValueKind::MAP)) return false;
    for (const auto& [name, value] : map->fields) {
        size_t slot = 0;
        HitGeometry geo;
        if (!kind_slot(name, slot) || !read_hit_geometry(value, geo)) return false;
        if (shared) geo.shared_shapes = make_shape_list(std::vector<Shape>(geo.shapes));
        table[slot] = std::move(geo);
    }
    return true;
}

} // namespace

const LienTuning& SiegeTuning::lien_block() const {
    if (!lien) fatal("enemy tuning: no lien block");
    return *lien;
}

const RegentTuning& SiegeTuning::regent_block() const {
    if (!regent) fatal("enemy tuning: no regent block");
    return *regent;
}

const CouplerTuning& SiegeTuning::coupler_block() const {
    if (!coupler) fatal("enemy tuning: no coupler block");
    return *coupler;
}

const HingeTuning& SiegeTuning::hinge_block() const {
    if (!hinge) fatal("enemy tuning: no hinge block");
    return *hinge;
}

const HullUnits& EnemyTuning::hull_units(std::string_view name) const {
    const auto it = hulls.find(std::string(name));
    if (it == hulls.end()) fatal_text("enemy prepared: no hull units for " + std::string(name));
    return it->second;
}

int64_t EnemyTuning::registry_radius(EnemyKind kind) const {
    const auto* entry = slot_of(queries, kind);
    if (!entry || !*entry) fatal_text("enemy prepared: no registry radius for kind " + enemy_kind_name(kind));
    return (*entry)->radius;
}

int64_t EnemyTuning::arrival_ticks(EnemyKind kind) const {
    const auto* entry = slot_of(queries, kind);
    return entry && *entry ? (*entry)->arrival : 0;
}

const MendProfile& EnemyTuning::mend_profile(EnemyKind kind) const {
    const auto* entry = slot_of(mend, kind);
    if (!entry || !*entry) fatal_text("enemy prepared: no mend profile for kind " + enemy_kind_name(kind));
    return **entry;
}

const HitGeometry& EnemyTuning::hit_geometry(EnemyKind kind, std::string_view art) const {
    const std::string& name = enemy_kind_name(kind);
    if (art == name) {
        const auto* entry = slot_of(geometry, kind);
        if (!entry || !*entry) fatal_text("enemy hit geometry: no shape for kind " + name);
        return **entry;
    }
    const auto it = alternate_geometry.find(name + ":" + std::string(art));
    if (it == alternate_geometry.end())
        fatal_text("enemy hit geometry: no shape for kind " + name + " art " + std::string(art));
    return it->second;
}

bool holdout_module_id(const NativeValue& tree) {
    const NativeValue* id = field(field(&tree, "module"), "id");
    if (!id || !id->is(ValueKind::STRING)) return false;
    for (const char* holdout : {"slagworks", "last-beacon", "impound", "crossfire-slagworks", "crossfire-last-beacon",
                                "crossfire-impound"})
        if (id->str == holdout) return true;
    return false;
}

bool read_enemy(const NativeValue& tree, EnemyTuning& out, std::string& label, const HoldoutReader& read_holdout) {
    EnemyTuning t;
    label = "enemy::read_enemy";
    const NativeValue* e = field(&tree, "enemy");
    const NativeValue* c = field(e, "context");
    if (!c) return false;

    if (const NativeValue* slack = field(field(c, "profiles"), "towSlack")) {
        if (!slack->is(ValueKind::INTEGER)) return false;
        t.tow_slack = slack->num;
    }

    if (!read_tuning_blocks(c, e, t, label)) return false;
    label = "enemy::read_enemy";
    // The copies the posing and portal code reads.
    if (t.lien) t.lien_arms = ArmShapes{t.lien->ARM_PIVOTS, t.lien->SHAPES};
    if (t.regent) t.regent_arms = ArmShapes{t.regent->PIVOTS, t.regent->SHAPES};
    t.crystal_radius = t.crystal.RADIUS;
    t.warp_cooldown_ticks = t.gravity.WARP_COOLDOWN_TICKS;
    t.eject_speed_min = t.gravity.EJECT_SPEED_MIN;

    const NativeValue* queries = field_of_kind(field(c, "queries"), "kinds", ValueKind::MAP);
    if (!queries) return false;
    for (const auto& [name, value] : queries->fields) {
        MapView view;
        if (!view.open(value) || !view.has_all({"radius", "ghost", "sight", "falls", "shoveable", "arrival"}))
            return false;
        size_t slot = 0;
        if (!kind_slot(name, slot)) return false;
        t.queries[slot] = EnemyQuery{view.integer("radius"), view.boolean("ghost"),     view.boolean("sight"),
                                     view.boolean("falls"),  view.boolean("shoveable"), view.integer("arrival")};
    }

    const NativeValue* body = field(c, "body");
    if (!integer(body, "DAMP_PER_TICK", t.damp_per_tick) || !integer(body, "ENEMY_NAV_SKIN", t.nav_skin) ||
        !integer(body, "ENEMY_NAV_REPLAN_TICKS", t.nav_replan_ticks) || !integer(body, "ENEMY_NAV_WORK", t.nav_work))
        return false;

    const NativeValue* hulls = field(c, "hulls");
    for (const char* name : {"bastion", "lance", "herald"}) {
        const NativeValue* hull = field(hulls, name);
        MapView view;
        if (!hull || !view.open(*hull) || !view.has_all({"MASS", "BOUND_R", "SHAPES"})) return false;
        t.hulls[name] = HullUnits{view.integer("MASS"), view.integer("BOUND_R"), view.shapes("SHAPES")};
    }

    const NativeValue* director = field_of_kind(c, "director", ValueKind::MAP);
    MapView director_view;
    if (!director || !director_view.open(*director)) return false;
    t.pressure_milli = director_view.integers("PRESSURE_MILLI");
    t.boss_hp_milli = director_view.integers("BOSS_HP_MILLI");
    if (!read_kind_rows(director, "STEP", t.step_rows) || !read_kind_rows(director, "HP_MILLI", t.hp_milli_rows))
        return false;

    const NativeValue* mend = field_of_kind(field(c, "mend"), "kinds", ValueKind::MAP);
    if (!mend) return false;
    for (const auto& [name, value] : mend->fields) {
        MapView view;
        if (!view.open(value) || !view.has_all({"priority", "maxHp", "radius"})) return false;
        size_t slot = 0;
        if (!kind_slot(name, slot)) return false;
        t.mend[slot] = MendProfile{view.integer("priority"), view.integer("maxHp"), view.integer("radius")};
    }

    if (!read_panels(c, t.panels, label)) return false;

    if (!integer(c, "objectiveRadius", t.objective_radius) || !integer(c, "maxProjectiles", t.max_projectiles) ||
        !integer(c, "maxTelegraphs", t.max_telegraphs) || !integer(c, "gridMinShift", t.grid_min_shift))
        return false;

    const NativeValue* geometry = field(e, "geometry");
    if (!read_kind_geometry(field(geometry, "ordinary"), t.geometry, false)) return false;
    const NativeValue* alternate = field_of_kind(geometry, "alternate", ValueKind::MAP);
    if (!alternate) return false;
    for (const auto& [key, value] : alternate->fields) {
        HitGeometry geo;
        if (!read_hit_geometry(value, geo)) return false;
        t.alternate_geometry[key] = std::move(geo);
    }

    const NativeValue* contacts = field_of_kind(e, "contacts", ValueKind::MAP);
    if (!contacts) return false;
    for (const auto& [name, value] : contacts->fields) {
        if (value.is(ValueKind::NIL)) continue;
        MapView view;
        if (!view.open(value) || !view.has_all({"damage", "consumes", "aegisIntercepts"})) return false;
        size_t slot = 0;
        if (!kind_slot(name, slot)) return false;
        ContactRule rule{view.integer("damage"), view.boolean("consumes"), view.boolean("aegisIntercepts"), name};
        if (const NativeValue* by = view.find("by")) {
            size_t by_slot = 0;
            if (!by->is(ValueKind::STRING) || !kind_slot(by->str, by_slot)) return false;
            rule.by = by->str;
        }
        t.contacts[slot] = std::move(rule);
    }

    if (!read_kind_geometry(field(e, "colliders"), t.colliders, true)) return false;

    const NativeValue* sizes = field_of_kind(field(e, "combat"), "kinds", ValueKind::MAP);
    if (!sizes) return false;
    for (const auto& [name, value] : sizes->fields) {
        size_t slot = 0;
        int64_t max_hp = 0, radius = 0;
        if (!kind_slot(name, slot) || !integer(&value, "maxHp", max_hp) || !integer(&value, "radius", radius))
            return false;
        t.combat_max_hp[slot] = max_hp;
        t.combat_radius[slot] = radius;
    }

    // Values of another kind read as their integer or flag payload.
    if (const NativeValue* points = field(e, "points")) {
        for (const auto& [name, value] : points->fields) {
            size_t slot = 0;
            if (!kind_slot(name, slot)) return false;
            t.points[slot] = value.num;
        }
    }
    if (const NativeValue* elite = field(e, "elite")) {
        for (const auto& [name, value] : elite->fields) {
            size_t slot = 0;
            if (!kind_slot(name, slot)) return false;
            t.elite[slot] = value.flag != 0;
        }
    }

    if (!integer(e, "contactRebill", t.contact_rebill)) return false;

    EnemyKind wasp;
    if (!parse_enemy_kind("ember-wasp", wasp) || !t.queries[static_cast<size_t>(wasp)]) return false;

    if (read_holdout && holdout_module_id(tree)) {
        std::shared_ptr<const holdout::HoldoutPrepared> holdout;
        if (!read_holdout(tree, holdout, label)) return false;
        t.holdout = std::move(holdout);
        label = "enemy::read_enemy";
    }

    out = std::move(t);
    return true;
}

} // namespace hv::enemy
