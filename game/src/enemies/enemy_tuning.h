#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "enemies/collapsar_tuning.h"
#include "enemies/hit_geometry.h"
#include "enemies/push_tuning.h"

namespace hv::enemy {

inline constexpr int kKindSlots = 96;  // per-kind tables, indexed by the kind number

// The prepared enemy description. Holds the members the tick reads so far.
struct EnemyTuning {
    int64_t tow_slack = 0;
    int64_t damp_per_tick = 0;
    int64_t nav_skin = 0;
    int64_t nav_replan_ticks = 0;
    int64_t nav_work = 0;
    int64_t objective_radius = 0;
    int64_t max_projectiles = 0;
    int64_t max_telegraphs = 0;
    int64_t grid_min_shift = 0;
    std::array<std::optional<int64_t>, kKindSlots> combat_max_hp{};
    std::array<std::optional<int64_t>, kKindSlots> combat_radius{};
    std::array<int64_t, kKindSlots> points{};
    std::array<bool, kKindSlots> elite{};
    int64_t contact_rebill = 0;
    // Kinds that block ships carry a collider.
    std::array<std::optional<HitGeometry>, kKindSlots> colliders{};
    CollapsarTuning collapsar;
    PulsarTuning pulsar;
    KilnbornTuning kilnborn;
    std::optional<LienTuning> lien;      // absent in content without lien-engines
    std::optional<RegentTuning> regent;  // absent in content without the umbra-regent

    // The optional blocks; a missing one ends the process.
    const LienTuning& lien_block() const;
    const RegentTuning& regent_block() const;
};

} // namespace hv::enemy
