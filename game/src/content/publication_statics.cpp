#include "content/publication_statics.h"

#include <utility>

namespace hv {
namespace {

// Constant-initialised, so they exist before any dynamic initialiser runs.
constexpr StaticField kCircleFields[] = {{'v', "pos"}, {'i', "r"}};
constexpr StaticField kGateFields[] = {{'v', "pos"}, {'v', "normal"}, {'i', "halfWidth"}};
constexpr StaticField kBandFields[] = {{'i', "y"}, {'i', "half"}, {'b', "forward"}};
constexpr StaticField kIrisFields[] = {{'v', "a"}, {'v', "dir"}, {'i', "length"}};
constexpr StaticField kTrackFields[] = {{'v', "pos"}, {'v', "axis"}};
constexpr StaticField kWellFields[] = {{'v', "center"}};

int64_t integer_or_zero(const NativeValue* v) {
    return v != nullptr && v->is(ValueKind::INTEGER) ? v->num : 0;
}

int64_t boolean_word(const NativeValue* v) {
    return v != nullptr && v->is(ValueKind::BOOLEAN) && v->flag != 0 ? 1 : 0;
}

} // namespace

constinit const std::span<const StaticField> kCircleRecordFields{kCircleFields};
constinit const std::span<const StaticField> kGateRecordFields{kGateFields};

void flatten_vector(const NativeValue* value, std::vector<int64_t>& words) {
    if (value != nullptr && value->is(ValueKind::FIXED_VECTOR)) {
        words.push_back(value->x);
        words.push_back(value->y);
    } else {
        words.push_back(0);
        words.push_back(0);
    }
}

void flatten_fields(const NativeValue* value, std::span<const StaticField> schema, std::vector<int64_t>& words) {
    const bool is_map = value != nullptr && value->is(ValueKind::MAP);
    for (const StaticField& field : schema) {
        const NativeValue* member = is_map ? value->find(field.key) : nullptr;
        if (field.letter == 'b') {
            words.push_back(boolean_word(member));
        } else if (field.letter == 'v') {
            flatten_vector(member, words);
        } else {
            words.push_back(integer_or_zero(member));
        }
    }
}

namespace tick {
namespace {

struct StaticTable {
    std::string_view module_id;
    std::vector<StaticPath> rows;
};

using K = StaticPathKind;

std::vector<StaticTable> build_tables() {
    const std::span<const StaticField> none;
    const std::span<const StaticField> point{kCircleFields};
    const std::span<const StaticField> gate{kGateFields};
    const std::span<const StaticField> band{kBandFields};
    const std::span<const StaticField> iris{kIrisFields};
    const std::span<const StaticField> track{kTrackFields};
    const std::span<const StaticField> well{kWellFields};

    std::vector<StaticTable> tables;
    tables.push_back({"tutorial",
                      {
                          {"points.rings", K::POINT_LIST, none},
                          {"points.target", K::SINGLE_POINT, none},
                          {"points.nest", K::SINGLE_RECORD, point},
                          {"points.sig_nest", K::SINGLE_RECORD, point},
                          {"points.dash", K::SINGLE_RECORD, point},
                          {"points.trap", K::SINGLE_RECORD, point},
                          {"socket_points", K::POINT_LIST, none},
                          {"rocks", K::RECORD_LIST, point},
                          {"cell_spawn_points", K::POINT_LIST, none},
                          {"units.boost_hold_ticks", K::SINGLE_INTEGER, none},
                          {"units.ring_r", K::SINGLE_INTEGER, none},
                          {"decay_interval", K::SINGLE_INTEGER, none},
                      }});
    tables.push_back({"tollkeeper",
                      {
                          {"data.geometry.rail", K::POINT_LIST, none},
                          {"data.geometry.chords", K::INTEGER_LIST, none},
                          {"data.geometry.starts", K::INTEGER_LIST, none},
                          {"data.geometry.rail_angles", K::INTEGER_LIST, none},
                          {"data.geometry.rail_length", K::SINGLE_INTEGER, none},
                          {"data.geometry.well", K::SINGLE_POINT, none},
                          {"data.geometry.veins", K::POINT_LIST, none},
                          {"data.units.READ_OFF", K::SINGLE_INTEGER, none},
                          {"data.units.BOOTH_OFF", K::SINGLE_INTEGER, none},
                      }});
    tables.push_back({"long-haul",
                      {
                          {"data.geometry.lane", K::POINT_LIST, none},
                          {"data.geometry.widths", K::INTEGER_LIST, none},
                          {"data.geometry.gates", K::POINT_LIST, none},
                          {"data.geometry.crossings", K::POINT_LIST, none},
                          {"data.geometry.cross_radius", K::INTEGER_LIST, none},
                          {"data.geometry.pylons", K::POINT_LIST, none},
                          {"data.geometry.maw", K::SINGLE_POINT, none},
                          {"data.geometry.well", K::SINGLE_POINT, none},
                          {"data.barge.R", K::SINGLE_INTEGER, none},
                          {"data.barge.INTEGRITY", K::SINGLE_INTEGER, none},
                          {"data.barge.PATCH_R", K::SINGLE_INTEGER, none},
                      }});
    tables.push_back({"shear",
                      {
                          {"data.geometry.x0", K::SINGLE_INTEGER, none},
                          {"data.geometry.x1", K::SINGLE_INTEGER, none},
                          {"data.exit", K::SINGLE_POINT, none},
                          {"data.exit_radius", K::SINGLE_INTEGER, none},
                          {"data.barge.R", K::SINGLE_INTEGER, none},
                          {"data.barge.INTEGRITY", K::SINGLE_INTEGER, none},
                          {"data.barge.PATCH_R", K::SINGLE_INTEGER, none},
                          {"data.geometry.bands", K::RECORD_LIST, band},
                          {"data.geometry.seam_half", K::INTEGER_LIST, none},
                          {"pockets", K::POINT_LIST, none},
                      }});
    tables.push_back({"lagrange-vault",
                      {
                          {"data.units.HOLD_TICKS", K::SINGLE_INTEGER, none},
                          {"data.units.WAKE_TICKS", K::SINGLE_INTEGER, none},
                          {"data.units.READ_TICKS", K::SINGLE_INTEGER, none},
                      }});
    tables.push_back({"ballast-yards",
                      {
                          {"center", K::SINGLE_POINT, none},
                          {"data.well", K::SINGLE_POINT, none},
                          {"data.breech", K::SINGLE_POINT, none},
                      }});
    tables.push_back({"last-fall",
                      {
                          {"data.exit", K::SINGLE_POINT, none},
                          {"data.gates", K::RECORD_LIST, gate},
                          {"data.sealed", K::BOOLEAN_LIST, none},
                          {"data.stations", K::POINT_LIST, none},
                          {"data.irises", K::RECORD_LIST, iris},
                          {"data.caches.CLAIM_R", K::SINGLE_INTEGER, none},
                      }});
    tables.push_back({"recoil",
                      {
                          {"data.rings", K::RECORD_LIST, gate},
                      }});
    tables.push_back({"slingshot-run",
                      {
                          {"data.gates", K::RECORD_LIST, gate},
                          {"data.exit", K::SINGLE_POINT, none},
                          {"data.dark", K::SINGLE_POINT, none},
                          {"data.buoys", K::POINT_LIST, none},
                          {"data.tracks", K::RECORD_LIST, track},
                          {"data.crusher_half", K::INTEGER_LIST, none},
                          {"data.exit_radius", K::SINGLE_INTEGER, none},
                          {"data.crusher_radius", K::SINGLE_INTEGER, none},
                      }});
    tables.push_back({"wreckfields",
                      {
                          {"data.exit", K::SINGLE_POINT, none},
                          {"data.gates", K::RECORD_LIST, gate},
                          {"gravity_field.wells", K::RECORD_LIST, well},
                          {"data.exit_radius", K::SINGLE_INTEGER, none},
                      }});
    return tables;
}

const std::vector<StaticTable>& tables() {
    static const std::vector<StaticTable> built = build_tables();
    return built;
}

// Items of v when it is an ARRAY; nothing otherwise.
std::span<const NativeValue> array_items(const NativeValue* v) {
    if (v == nullptr || !v->is(ValueKind::ARRAY)) return {};
    return v->items;
}

} // namespace

const std::vector<StaticPath>* publication_static_table(std::string_view module_id) {
    for (const StaticTable& table : tables()) {
        if (table.module_id == module_id) return &table.rows;
    }
    return nullptr;
}

void gather_static_values(const NativeValue* v, const StaticPath& row, std::vector<int64_t>& out) {
    switch (row.kind) {
    case StaticPathKind::SINGLE_INTEGER:
        out.push_back(integer_or_zero(v));
        break;
    case StaticPathKind::SINGLE_POINT:
        flatten_vector(v, out);
        break;
    case StaticPathKind::POINT_LIST:
        for (const NativeValue& item : array_items(v)) flatten_vector(&item, out);
        break;
    case StaticPathKind::INTEGER_LIST:
        for (const NativeValue& item : array_items(v)) out.push_back(integer_or_zero(&item));
        break;
    case StaticPathKind::BOOLEAN_LIST:
        for (const NativeValue& item : array_items(v)) out.push_back(boolean_word(&item));
        break;
    case StaticPathKind::SINGLE_RECORD:
        flatten_fields(v, row.fields, out);
        break;
    case StaticPathKind::RECORD_LIST:
        for (const NativeValue& item : array_items(v)) flatten_fields(&item, row.fields, out);
        break;
    }
}

void gather_publication_statics(const NativeValue& tree, std::vector<PublicationStatic>& statics) {
    statics.clear();
    const NativeValue* module = tree.is(ValueKind::MAP) ? tree.find("module") : nullptr;
    const NativeValue* id = find_dotted_path(module, "id");
    if (id == nullptr || !id->is(ValueKind::STRING)) return;
    const std::vector<StaticPath>* rows = publication_static_table(id->str);
    if (rows == nullptr) return;
    statics.reserve(rows->size());
    for (const StaticPath& row : *rows) {
        PublicationStatic entry;
        entry.path.assign(row.path.data(), row.path.size());
        gather_static_values(find_dotted_path(module, entry.path), row, entry.values);
        statics.push_back(std::move(entry));
    }
}

const NativeValue* find_dotted_path(const NativeValue* root, const std::string& path) {
    const NativeValue* current = root;
    size_t start = 0;
    while (true) {
        if (current == nullptr || !current->is(ValueKind::MAP)) return nullptr;
        const size_t dot = path.find('.', start);
        const size_t stop = dot == std::string::npos ? path.size() : dot;
        current = current->find(std::string_view(path).substr(start, stop - start));
        if (dot == std::string::npos) return current;
        start = dot + 1;
    }
}

} // namespace tick
} // namespace hv
