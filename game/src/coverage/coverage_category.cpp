#include "coverage/coverage_category.h"

#include <array>

namespace hv {

namespace {

constexpr std::array<std::string_view, kCoverageCategoryCount> kNames = {
    "enemy_kind",      "spawn_kind",     "wave_role",         "spawner_family", "spawner_group",
    "modifier",        "upgrade",        "upgrade_lane",      "upgrade_need",   "overcharge_kind",
    "bounds_kind",     "region_shape",   "polygon_kind",      "flow_kind",      "current_kind",
    "gravity_kind",    "well_profile",   "core_policy",       "solid_style",    "field_type",
    "damping_style",   "hull",           "race_inner_bounds", "race_surface",   "race_gate",
    "race_item",       "race_zone",      "pad_mode",          "respawn_mode",   "encounter",
    "arena",           "run",            "waypoint",          "attune_color",   "drydock_section",
    "collision_bits",  "contact_mode",   "enemy_phase",
};

} // namespace

std::string_view coverage_category_name(CoverageCategory category) {
    const auto n = static_cast<int32_t>(category);
    if (n < 0 || n >= kCoverageCategoryCount) return {};
    return kNames[static_cast<size_t>(n)];
}

bool parse_coverage_category(std::string_view name, CoverageCategory& out) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = static_cast<CoverageCategory>(i);
            return true;
        }
    }
    return false;
}

} // namespace hv
