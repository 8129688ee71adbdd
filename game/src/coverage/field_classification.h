#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "coverage/coverage_category.h"
#include "value/native_value.h"

namespace hv {

using CoverageRefSet = std::set<CoverageRef>;
using CoveragePathSet = std::set<std::string>;

// State of one walk over a content tree.
struct CoverageScan {
    CoverageRefSet refs;
    // Keys from the root to the value being visited; "[]" for each list level.
    std::vector<std::string> path;
    // Values a rule has consumed, by node address.
    std::unordered_set<const NativeValue*> classified;
    // Dotted paths of strings and tag-like integers no rule consumed.
    CoveragePathSet unclassified;
};

// What the scan of a racing course document leaves for the coverage check.
struct CourseCoverage {
    CoverageRefSet refs;
    CoveragePathSet unclassified;
};

// The fixed-path words (catalog, combat kinds, flight hulls), then the walk.
CoverageScan scan_prepared_tree(const NativeValue& tree);

// The walk of a document that sits at `initial_path` inside its tree (the
// racing course passes {"module", "course"}).
CourseCoverage scan_course_document(const NativeValue& document, const std::vector<std::string>& initial_path);

// Visits one value at the scan's current path.
void scan_value(CoverageScan& scan, const NativeValue& value);
// The classification rules for one map at the scan's current path.
void classify_map(CoverageScan& scan, const NativeValue& map);
void check_unclassified_string(CoverageScan& scan, const NativeValue& value);
void check_unclassified_integer(CoverageScan& scan, const NativeValue& value);

// Recorders: a map without the key, or with another kind there, is ignored.
// A string value; empty texts are kept only for categories past respawn_mode.
void record_field(CoverageScan& scan, CoverageCategory category, const NativeValue& map, std::string_view key);
// A list value; its non-empty strings.
void record_list(CoverageScan& scan, CoverageCategory category, const NativeValue& map, std::string_view key);
// An integer value, as decimal text.
void record_number(CoverageScan& scan, CoverageCategory category, const NativeValue& map, std::string_view key);

// "<kind>:<n>", except that n = 0 on a kind other than glint and repair-drone
// gives "inert:0".
std::string waypoint_text(std::string_view kind, int64_t n);

// Follows keys through maps; null when a key is missing or a value on the
// way is not a map.
const NativeValue* path_lookup(const NativeValue& value, const std::vector<std::string_view>& keys);

// Name of the racing item at a weight index; the decimal index past the table.
std::string race_item_name(size_t index);

// Dotted path patterns ("*" stands for any one key) whose strings, resp.
// tag-like integers, are not reported; generated from
// tools/native/coverage_allowlist.json by tools/native/vocabulary.
std::span<const std::string_view> coverage_string_allowlist();
std::span<const std::string_view> coverage_integer_allowlist();

} // namespace hv
