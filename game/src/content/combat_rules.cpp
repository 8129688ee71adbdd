#include "content/combat_rules.h"

#include <initializer_list>
#include <utility>

#include "records/enemy_kinds.h"
#include "records/field_readers.h"
#include "value/native_value.h"

namespace hv::combat {

namespace {

// Strict access: a null or non-MAP value has no fields.
const NativeValue* field(const NativeValue* v, const char* key) {
    return v && v->is(ValueKind::MAP) ? v->find(key) : nullptr;
}

[[nodiscard]] bool integer(const NativeValue* v, const char* key, int64_t& out) { return v && read_integer(*v, key, out); }

[[nodiscard]] bool integers(const NativeValue* v, std::initializer_list<std::pair<const char*, int64_t*>> keys) {
    for (const auto& [key, out] : keys)
        if (!integer(v, key, *out)) return false;
    return true;
}

[[nodiscard]] bool boolean(const NativeValue* v, const char* key, bool& out) { return v && read_boolean(*v, key, out); }

[[nodiscard]] bool text(const NativeValue* v, const char* key, std::string& out) { return v && read_text(*v, key, out); }

[[nodiscard]] bool text_list(const NativeValue* list, std::vector<std::string>& out) {
    if (!list || !list->is(ValueKind::ARRAY)) return false;
    out.clear();
    for (const NativeValue& item : list->items) {
        if (!item.is(ValueKind::STRING)) return false;
        out.push_back(item.str);
    }
    return true;
}

[[nodiscard]] bool shapes(const NativeValue* list, std::vector<Shape>& out) { return list && read_shape_items(*list, out); }

template <typename T>
[[nodiscard]] bool three(const NativeValue* node, T (&table)[3], bool (*read)(const NativeValue*, T&)) {
    static const char* const kHulls[3] = {"bastion", "lance", "herald"};
    if (!node) return false;
    for (int i = 0; i < 3; ++i) {
        const NativeValue* hull = field(node, kHulls[i]);
        if (!hull || !hull->is(ValueKind::MAP) || !read(hull, table[i])) return false;
    }
    return true;
}

[[nodiscard]] bool read_body(const NativeValue& v, EnemyBody& out) {
    return integers(&v, {{"radius", &out.radius},
                         {"maxHp", &out.max_hp},
                         {"mass", &out.mass},
                         {"damageParentMultiplier", &out.damage_parent_multiplier}}) &&
           boolean(&v, "invulnerable", out.invulnerable) && boolean(&v, "attackObject", out.attack_object) &&
           boolean(&v, "damageParent", out.damage_parent) && boolean(&v, "homingEligible", out.homing_eligible) &&
           boolean(&v, "trackLocalHits", out.track_local_hits) &&
           boolean(&v, "blocksProjectiles", out.blocks_projectiles) && boolean(&v, "shoveable", out.shoveable);
}

// A text guarded by its "has_" flag: false leaves the optional empty.
[[nodiscard]] bool optional_text(const NativeValue& d, const char* flag_key, const char* key,
                                 std::optional<std::string>& out) {
    bool has = false;
    if (!boolean(&d, flag_key, has)) return false;
    if (!has) return true;
    std::string value;
    if (!text(&d, key, value)) return false;
    out = std::move(value);
    return true;
}

[[nodiscard]] bool read_def(const NativeValue& d, UpgradeDef& out) {
    if (!text(&d, "id", out.id) || !text(&d, "lane", out.lane) || !boolean(&d, "stackable", out.stackable) ||
        !optional_text(d, "has_hullId", "hullId", out.hull_id) || !optional_text(d, "has_needs", "needs", out.needs) ||
        !optional_text(d, "has_requires", "requires", out.requires_))
        return false;
    bool has_max = false;
    if (!boolean(&d, "has_maxStacks", has_max)) return false;
    if (has_max) {
        int64_t max = 0;
        if (!integer(&d, "maxStacks", max)) return false;
        out.max_stacks = max;
    }
    return true;
}

[[nodiscard]] bool read_catalog(const NativeValue* c, UpgradeCatalog& out) {
    if (!text_list(field(c, "ids"), out.ids) || !text_list(field(c, "lanes"), out.lanes) ||
        !text_list(field(c, "provides"), out.provides) || !boolean(c, "enabled", out.enabled))
        return false;
    const NativeValue* defs = field(c, "defs");
    if (!defs || !defs->is(ValueKind::MAP)) return false;
    for (const auto& [key, value] : defs->fields) {
        UpgradeDef def;
        if (!read_def(value, def) || def.id != key) return false;
        out.defs.emplace(key, std::move(def));  // a repeated key keeps the first
    }
    for (const std::string& id : out.ids)
        if (!out.defs.contains(id)) return false;
    return true;
}

[[nodiscard]] bool kind_slot(const std::string& name, size_t& slot) {
    EnemyKind kind;
    if (!parse_enemy_kind(name, kind)) return false;
    slot = static_cast<size_t>(kind);
    return true;
}

} // namespace

bool read_combat(const NativeValue& tree, CombatRules& out) {
    CombatRules r;
    const NativeValue* o = field(&tree, "operations");
    const NativeValue* oc = field(o, "combat");
    if (!oc || !integers(oc, {{"PROJECTILE_R", &r.projectile_r},
                              {"GRID_MIN_SHIFT", &r.grid_min_shift},
                              {"MAX_PROJECTILES", &r.max_projectiles},
                              {"SPLASH_COUNT", &r.splash_count},
                              {"SPLASH_SPEED_MIN_MILLI", &r.splash_speed_min_milli},
                              {"SPLASH_SPEED_MAX_MILLI", &r.splash_speed_max_milli},
                              {"SPLASH_CONE_ANG", &r.splash_cone_ang},
                              {"SPLASH_LIFE_TICKS", &r.splash_life_ticks}}))
        return false;
    if (!boolean(o, "friendly_fire", r.friendly_fire) || !boolean(o, "track_contributions", r.track_contributions))
        return false;

    const NativeValue* damping = field(o, "hostile_damping");
    if (!damping) return false;
    if (!damping->is(ValueKind::NIL)) {
        HostileDamping d;
        if (!text(damping, "style", d.style) || !integer(damping, "factor", d.factor)) return false;
        r.hostile_damping = std::move(d);
    }

    const NativeValue* f = field(&tree, "flight");
    const NativeValue* upgrades = field(f, "upgrades");
    if (!upgrades || !upgrades->is(ValueKind::MAP) || !read_upgrade_units(upgrades, r.upgrades)) return false;
    if (!three<SigUnits>(field(f, "sig"), r.signatures, read_sig_units) ||
        !three<GunUnits>(field(f, "gun"), r.guns, read_gun_units) ||
        !three<HullUnits>(field(f, "hull"), r.hulls, read_hull_units))
        return false;

    const NativeValue* n = field(&tree, "enemy");
    const NativeValue* nc = field(n, "combat");
    const NativeValue* kinds = field(nc, "kinds");
    if (!kinds || !kinds->is(ValueKind::MAP)) return false;
    for (const auto& [key, value] : kinds->fields) {
        size_t slot = 0;
        EnemyBody body;
        if (!kind_slot(key, slot) || !read_body(value, body)) return false;
        r.bodies[slot] = body;
    }

    const NativeValue* tuning = field(nc, "tuning");
    const NativeValue* t = tuning ? tuning : field(n, "context");
    const NativeValue* geometry = field(nc, "geometry");
    const NativeValue* g = geometry ? geometry : field(n, "geometry");

    if (!three<HullUnits>(field(t, "hulls"), r.enemy_hulls, read_hull_units)) return false;

    const NativeValue* ordinary = field(g, "ordinary");
    if (!ordinary || !ordinary->is(ValueKind::MAP)) return false;
    for (const auto& [key, value] : ordinary->fields) {
        size_t slot = 0;
        CombatGeometry geo;
        if (!kind_slot(key, slot) || !enemy::read_hit_geometry(value, geo)) return false;
        r.geometry[slot] = std::move(geo);
    }
    const NativeValue* alternate = field(g, "alternate");
    if (!alternate || !alternate->is(ValueKind::MAP)) return false;
    for (const auto& [key, value] : alternate->fields) {
        CombatGeometry geo;
        if (!enemy::read_hit_geometry(value, geo)) return false;
        r.alternate_geometry[key] = std::move(geo);
    }

    const NativeValue* profiles = field(t, "profiles");
    if (!integers(field(profiles, "facet"), {{"SHIELD_HP", &r.facet_shield_hp}, {"SHIELD_R", &r.facet_shield_r}}) ||
        !integers(field(profiles, "minelayer"), {{"RACK_HP", &r.minelayer_rack_hp},
                                                 {"RACK_REAR", &r.minelayer_rack_rear},
                                                 {"RACK_HALF_W", &r.minelayer_rack_half_w}}) ||
        !integers(field(profiles, "fang"), {{"PLATE_HP", &r.fang_plate_hp}, {"PLATE_COS", &r.fang_plate_cos}}) ||
        !integer(field(profiles, "sentry"), "ARMOUR_MULT", r.sentry_armour_mult))
        return false;

    const NativeValue* siege = field(t, "siege");
    const NativeValue* bellows = field(siege, "bellows");
    const NativeValue* kilnmaw = field(siege, "kilnmaw");
    if (!integer(field(siege, "kilnborn"), "EXPOSED_MULT", r.kilnborn_exposed_mult) ||
        !integer(field(siege, "suture"), "EXPOSED_MULT", r.suture_exposed_mult) ||
        !integer(bellows, "EXPOSED_MULT", r.bellows_exposed_mult) ||
        !(bellows && read_int_list(*bellows, "SHAPE_SIDES", r.bellows_shape_sides)) ||
        !shapes(field(bellows, "SHAPES"), r.bellows_shapes) ||
        !integers(kilnmaw, {{"JAW_OPEN", &r.kilnmaw_jaw_open},
                            {"JAW_RECOIL", &r.kilnmaw_jaw_recoil},
                            {"JAW_TICKS", &r.kilnmaw_jaw_ticks},
                            {"LUNGE_TICKS", &r.kilnmaw_lunge_ticks},
                            {"EXPOSED_MULT", &r.kilnmaw_exposed_mult}}) ||
        !(kilnmaw && read_vec_list(*kilnmaw, "JAW_PIVOTS", r.kilnmaw_jaw_pivots)) ||
        !shapes(field(kilnmaw, "SHAPES"), r.kilnmaw_shapes))
        return false;

    const NativeValue* lien = field(siege, "lien");
    if (!lien) return false;
    if (!lien->is(ValueKind::NIL)) {
        LienCombat l;
        if (!integers(lien, {{"THROAT_FORWARD", &l.throat_forward}, {"EXPOSED_MULT", &l.exposed_mult}}) ||
            !read_vec_list(*lien, "ARM_PIVOTS", l.arm_pivots) || !shapes(field(lien, "SHAPES"), l.shapes))
            return false;
        r.lien = std::move(l);
    }
    const NativeValue* regent = field(siege, "regent");
    if (!regent) return false;
    if (!regent->is(ValueKind::NIL)) {
        RegentCombat rc;
        if (!integer(regent, "EXPOSED_MULT", rc.exposed_mult) || !read_vec_list(*regent, "PIVOTS", rc.pivots) ||
            !shapes(field(regent, "SHAPES"), rc.shapes))
            return false;
        r.regent = std::move(rc);
    }

    if (!read_catalog(field(&tree, "catalog"), r.catalog)) return false;
    if (!field(&tree, "overcharge") || !integer(&tree, "beam_charge_ticks", r.beam_charge_ticks)) return false;

    out = std::move(r);
    return true;
}

} // namespace hv::combat
