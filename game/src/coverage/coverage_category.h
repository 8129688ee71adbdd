#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hv {

// The vocabulary a content word belongs to. The numbers are fixed: the
// registry, the generated table and the messages all use them.
enum class CoverageCategory : int32_t {
    ENEMY_KIND = 0,
    SPAWN_KIND = 1,
    WAVE_ROLE = 2,
    SPAWNER_FAMILY = 3,
    SPAWNER_GROUP = 4,
    MODIFIER = 5,
    UPGRADE = 6,
    UPGRADE_LANE = 7,
    UPGRADE_NEED = 8,
    OVERCHARGE_KIND = 9,
    BOUNDS_KIND = 10,
    REGION_SHAPE = 11,
    POLYGON_KIND = 12,
    FLOW_KIND = 13,
    CURRENT_KIND = 14,
    GRAVITY_KIND = 15,
    WELL_PROFILE = 16,
    CORE_POLICY = 17,
    SOLID_STYLE = 18,
    FIELD_TYPE = 19,
    DAMPING_STYLE = 20,
    HULL = 21,
    RACE_INNER_BOUNDS = 22,
    RACE_SURFACE = 23,
    RACE_GATE = 24,
    RACE_ITEM = 25,
    RACE_ZONE = 26,
    PAD_MODE = 27,
    RESPAWN_MODE = 28,
    ENCOUNTER = 29,  // reference categories: must name this module or run
    ARENA = 30,
    RUN = 31,
    WAYPOINT = 32,
    ATTUNE_COLOR = 33,
    DRYDOCK_SECTION = 34,
    COLLISION_BITS = 35,
    CONTACT_MODE = 36,
    ENEMY_PHASE = 37,
};

inline constexpr int32_t kCoverageCategoryCount = 38;

// The category's name as the messages show it; empty outside 0..37.
std::string_view coverage_category_name(CoverageCategory category);

// The category with that exact name; false (out untouched) for any other text.
[[nodiscard]] bool parse_coverage_category(std::string_view name, CoverageCategory& out);

inline constexpr int32_t coverage_category_number(CoverageCategory category) {
    return static_cast<int32_t>(category);
}

// Reference categories hold the module's own id or the run id.
[[nodiscard]] inline constexpr bool is_reference_category(CoverageCategory category) {
    return category == CoverageCategory::ENCOUNTER || category == CoverageCategory::ARENA ||
           category == CoverageCategory::RUN;
}

// One content word found by the scan.
struct CoverageRef {
    CoverageCategory category = CoverageCategory::ENEMY_KIND;
    std::string text;

    // Category number first, then the text byte-wise (a prefix first).
    friend bool operator<(const CoverageRef& a, const CoverageRef& b) {
        if (a.category != b.category) return a.category < b.category;
        return a.text < b.text;
    }
    friend bool operator==(const CoverageRef& a, const CoverageRef& b) {
        return a.category == b.category && a.text == b.text;
    }
};

} // namespace hv
