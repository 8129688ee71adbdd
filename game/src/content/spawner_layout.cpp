#include "content/spawner_layout.h"

#include <algorithm>
#include <string_view>

#include "base/fatal.h"
#include "records/field_readers.h"
#include "records/shape.h"

namespace hv {

namespace {

constexpr std::array<std::string_view, kSpawnerVarCount> kVarNames = {
    "FIRST", "RESPAWN", "EMERGE", "WP", "EVERY", "COUNT", "OPEN", "ALIVE", "RAMP", "FLOOR", "R", "PHASE",
    "FACE_IN", "FROM", "WEIGHT", "COST", "DRAFT", "PAIR", "SUPPORT", "TAIL", "BURST", "SURGE", "FAMILY"};

constexpr uint32_t bit(SpawnerVar v) { return uint32_t{1} << v; }

// The exact variable set of each family, by family value.
constexpr std::array<uint32_t, 6> kFamilyVars = {
    bit(FIRST) | bit(RESPAWN) | bit(EMERGE) | bit(WP),
    bit(FIRST) | bit(EMERGE) | bit(WP) | bit(EVERY) | bit(COUNT) | bit(OPEN) | bit(ALIVE) | bit(RAMP) | bit(FLOOR),
    bit(FIRST) | bit(RESPAWN) | bit(EMERGE) | bit(WP),
    bit(FIRST) | bit(EMERGE) | bit(WP) | bit(COUNT),
    bit(RESPAWN) | bit(EMERGE) | bit(WP) | bit(COUNT) | bit(R) | bit(PHASE) | bit(FACE_IN),
    bit(FIRST) | bit(EMERGE) | bit(WP) | bit(EVERY) | bit(FROM) | bit(WEIGHT) | bit(COST) | bit(DRAFT) | bit(PAIR) |
        bit(SUPPORT) | bit(TAIL) | bit(BURST) | bit(SURGE) | bit(FAMILY)};

constexpr std::array<std::string_view, 6> kFamilyNames = {"hive", "swarm", "emplacement", "once", "crowd", "wave"};

[[nodiscard]] bool parse_family(std::string_view text, SpawnerFamily& out) {
    for (size_t i = 0; i < kFamilyNames.size(); ++i) {
        if (kFamilyNames[i] == text) {
            out = static_cast<SpawnerFamily>(i);
            return true;
        }
    }
    return false;
}

[[nodiscard]] bool read_kind_table(const NativeValue* value,
                                   std::array<std::optional<std::vector<int64_t>>, DirectorTable::kKindSlots>& rows) {
    if (!value || !value->is(ValueKind::MAP)) return false;
    for (auto& row : rows) row.reset();
    for (const NativeField& field : value->fields) {
        EnemyKind kind;
        if (!parse_enemy_kind(field.first, kind)) return false;
        std::vector<int64_t> list;
        if (!read_int_items(field.second, list)) return false;
        rows[static_cast<size_t>(kind)] = std::move(list);
    }
    return true;
}

int64_t seat_row_entry(const std::optional<std::vector<int64_t>>& row, const char* table, EnemyKind kind,
                       int64_t seats) {
    if (!row) {
        std::string message = "director ";
        message += table;
        message += " has no row for kind ";
        message += enemy_kind_name(kind);
        fatal(message.c_str());
    }
    const int64_t length = static_cast<int64_t>(row->size());
    if (length < 2) fatal("holdout seat table shorter than 2");
    const int64_t index = std::max<int64_t>(std::min(seats, length - 1), 1);
    return (*row)[static_cast<size_t>(index)];
}

} // namespace

bool read_director(const NativeValue& value, DirectorTable& out) {
    DirectorTable table;
    if (!read_int_list(value, "PRESSURE_MILLI", table.pressure_milli) ||
        !read_int_list(value, "HOLD_MILLI", table.hold_milli) ||
        !read_int_list(value, "BOSS_HP_MILLI", table.boss_hp_milli) ||
        !read_integer(value, "BASE_MILLI", table.base_milli))
        return false;
    if (!read_kind_table(find_map_field(value, "STEP"), table.step_rows)) return false;
    if (!read_kind_table(find_map_field(value, "HP_MILLI"), table.hp_milli_rows)) return false;
    out = std::move(table);
    return true;
}

bool read_spawn_owner(const NativeValue* value, std::optional<holdout::SpawnOwner>& out) {
    out.reset();
    if (!value) return false;
    if (value->is(ValueKind::NIL)) return true;
    if (!value->is(ValueKind::MAP) || value->fields.size() != 2) return false;
    const NativeValue* group = value->find("group");
    const NativeValue* index = value->find("index");
    if (!group || !group->is(ValueKind::STRING) || !index || !index->is(ValueKind::INTEGER)) return false;
    out = holdout::SpawnOwner{group->str, index->num};
    return true;
}

bool read_spawner_vars(const NativeValue& value, SpawnerFamily family, SpawnerVars& out) {
    if (!value.is(ValueKind::MAP)) return false;
    const uint32_t allowed = kFamilyVars[static_cast<size_t>(family)];
    SpawnerVars vars;
    uint32_t seen = 0;
    for (const NativeField& field : value.fields) {
        const auto it = std::find(kVarNames.begin(), kVarNames.end(), std::string_view(field.first));
        if (it == kVarNames.end()) return false;
        const uint32_t b = uint32_t{1} << (it - kVarNames.begin());
        if ((allowed & b) == 0 || (seen & b) != 0 || !field.second.is(ValueKind::INTEGER)) return false;
        seen |= b;
        vars.v[static_cast<size_t>(it - kVarNames.begin())] = field.second.num;
    }
    if (seen != allowed) return false;
    out = vars;
    return true;
}

bool read_spawner_node(const NativeValue& value, SpawnerNode& out) {
    if (!value.is(ValueKind::MAP)) return false;
    SpawnerNode node;
    const NativeValue* type = find_field(value, "type", ValueKind::STRING);
    if (!type || !parse_family(type->str, node.family)) return false;
    const NativeValue* kind = find_field(value, "kind", ValueKind::STRING);
    if (!kind || !parse_enemy_kind(kind->str, node.kind)) return false;
    if (!read_vec(value, "pos", node.pos) || !read_integer(value, "reach", node.reach) ||
        !read_integer(value, "portPhase", node.port_phase))
        return false;
    if (!read_vec_list(value, "seats", node.seats) || !read_vec_list(value, "ports", node.ports)) return false;
    const NativeValue* frail = find_field(value, "frail", ValueKind::BOOLEAN);
    if (!frail) return false;
    node.frail = frail->flag != 0;
    size_t expected = 10;
    if (const NativeValue* facing = value.find("facing")) {
        if (!facing->is(ValueKind::FIXED_VECTOR)) return false;
        node.facing = Vec{facing->x, facing->y};
        ++expected;
    }
    if (value.find("portFacings") != nullptr) {
        if (!read_vec_list(value, "portFacings", node.port_facings) ||
            node.port_facings.size() != node.ports.size())
            return false;
        ++expected;
    }
    const NativeValue* vars = value.find("v");
    if (!vars || !read_spawn_owner(value.find("owner"), node.owner) ||
        !read_spawner_vars(*vars, node.family, node.vars))
        return false;
    if (value.fields.size() != expected) return false;
    out = std::move(node);
    return true;
}

bool read_spawn_groups(const NativeValue& value, int64_t node_count, std::vector<SpawnGroup>& out) {
    out.clear();
    if (!value.is(ValueKind::ARRAY)) return false;
    std::vector<SpawnGroup> groups;
    for (const NativeValue& item : value.items) {
        if (!item.is(ValueKind::MAP) || item.fields.size() != 2) return false;
        SpawnGroup group;
        if (!read_spawn_owner(item.find("owner"), group.owner)) return false;
        if (!read_int_list(item, "slots", group.slots)) return false;
        for (const int64_t slot : group.slots)
            if (slot < 0 || slot >= node_count) return false;
        groups.push_back(std::move(group));
    }
    out = std::move(groups);
    return true;
}

int64_t director_step(const DirectorTable& director, EnemyKind kind, int64_t seats) {
    const size_t slot = static_cast<size_t>(kind);
    static const std::optional<std::vector<int64_t>> none;
    return seat_row_entry(slot < DirectorTable::kKindSlots ? director.step_rows[slot] : none, "STEP", kind, seats);
}

int64_t director_hp_milli(const DirectorTable& director, EnemyKind kind, int64_t seats) {
    const size_t slot = static_cast<size_t>(kind);
    static const std::optional<std::vector<int64_t>> none;
    return seat_row_entry(slot < DirectorTable::kKindSlots ? director.hp_milli_rows[slot] : none, "HP_MILLI", kind,
                          seats);
}

} // namespace hv
