#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "value/native_value.h"

namespace hv {

// One entry of a flattening schema: a kind letter ('b' boolean, 'v' point,
// anything else integer) and the key it reads.
struct StaticField {
    char letter = 'i';
    std::string_view key;
};

// The two schemas shared by the modules and the publication tables, fixed at
// load time: {v pos, i r} and {v pos, v normal, i halfWidth}.
extern const std::span<const StaticField> kCircleRecordFields;
extern const std::span<const StaticField> kGateRecordFields;

// Appends x then y of a FIXED_VECTOR; 0 and 0 for anything else or null.
void flatten_vector(const NativeValue* value, std::vector<int64_t>& words);
// Appends the schema's words for a record; a missing member, a member of the
// wrong kind or a value that is not a map gives zeros.
void flatten_fields(const NativeValue* value, std::span<const StaticField> schema, std::vector<int64_t>& words);

namespace tick {

// Fixed geometry and tuning of a module, copied out of the prepared tree for
// the presentation: a data path and its flat integers.
struct PublicationStatic {
    std::string path;
    std::vector<int64_t> values;
};

enum class StaticPathKind : int32_t {
    SINGLE_INTEGER = 0,
    SINGLE_POINT = 1,
    POINT_LIST = 2,
    INTEGER_LIST = 3,
    BOOLEAN_LIST = 4,
    SINGLE_RECORD = 5,
    RECORD_LIST = 6,
};

// One row of a module's table: a dotted path under the tree's "module" member.
struct StaticPath {
    std::string_view path;
    StaticPathKind kind = StaticPathKind::SINGLE_INTEGER;
    std::span<const StaticField> fields;  // record kinds only
};

// The built-in table of a module id, or null when the module publishes nothing.
// Built once per process on first use; read-only afterwards.
const std::vector<StaticPath>* publication_static_table(std::string_view module_id);

// Appends to out the values one row's kind takes from v (null when absent).
void gather_static_values(const NativeValue* v, const StaticPath& row, std::vector<int64_t>& out);

// Replaces statics with one entry per table row of the tree's module id
// (tree.module.id); no table, no id or no map gives none. Cannot fail.
void gather_publication_statics(const NativeValue& tree, std::vector<PublicationStatic>& statics);

// The value at a dotted path, descending through maps only; null when a step
// is missing or meets a non-map. An empty part is looked up as the empty key.
[[nodiscard]] const NativeValue* find_dotted_path(const NativeValue* root, const std::string& path);

} // namespace tick
} // namespace hv
