#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace hv {

// The state every enemy carries whatever its kind: support membership, race
// site, holdout objective and per-seat hit ticks. Plain data, copied bit for bit.
struct EnemyCommonState {
    std::optional<int64_t> supportOwner;
    std::optional<int64_t> supportSlot;
    std::optional<int64_t> supportGeneration;
    std::optional<int64_t> raceSite;
    std::optional<int64_t> holdoutObjective;
    std::optional<bool> supportMember;
    std::optional<bool> playerSeeking;
    std::array<int64_t, 16> localHit{};  // by seat; meaningful where localHitSeats has the bit
    uint16_t localHitSeats = 0;

    friend bool operator==(const EnemyCommonState&, const EnemyCommonState&) = default;
};

// Stores the seat's hit tick and marks the seat present; a seat above 15 is fatal.
void set_local_hit(EnemyCommonState& common, uint32_t seat, int64_t value);

} // namespace hv
