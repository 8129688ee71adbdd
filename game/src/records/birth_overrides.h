#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "value/native_value.h"

namespace hv {

struct EnemyRecord;
enum class EnemyKind : uint8_t;

// State values a spawn description gives a new enemy in place of its fresh
// ones ("fields" of the description). Every member is optional.
struct BirthOverrides {
    uint8_t category = 0;  // chosen by the birth step; not part of the map form
    std::optional<int64_t> arm;
    std::optional<int64_t> attackTick;
    std::optional<int64_t> challenge;
    std::optional<int64_t> color;
    std::optional<int64_t> deadline;
    std::optional<int64_t> finaleCycle;
    std::optional<int64_t> holdoutObjective;
    std::optional<int64_t> impactTick;
    std::optional<int64_t> index;
    std::optional<int64_t> mark;
    std::optional<int64_t> markX;
    std::optional<int64_t> markY;
    std::optional<int64_t> nextHook;
    std::optional<int64_t> originX;
    std::optional<int64_t> originY;
    std::optional<int64_t> shield;
    std::optional<int64_t> siegeTicket;
    std::optional<int64_t> socket;
    std::optional<int64_t> supportGeneration;
    std::optional<int64_t> supportOwner;
    std::optional<int64_t> supportSlot;
    std::optional<int64_t> vent;
    std::optional<int64_t> visit;
    std::optional<int64_t> wing;
    std::optional<bool> playerSeeking;
    std::optional<bool> supportMember;
    std::optional<std::string> art;

    friend bool operator==(const BirthOverrides&, const BirthOverrides&) = default;
};

// Strict: every key must be a member's with the member's value kind. On
// success replaces `out` (category 0); otherwise false, `out` untouched.
[[nodiscard]] bool read_birth_overrides(const NativeValue& value, std::optional<BirthOverrides>& out);
// The present members, keys in canonical order.
NativeValue write_birth_overrides(const BirthOverrides& record);

// Copies the present values onto a new enemy: the support, seeking and
// objective values onto its common state, the others onto its kind state. A
// value the kind does not take is fatal ("birth override <key> on <kind>").
void apply_birth_fields(const BirthOverrides& fields, EnemyRecord& enemy);
// True when an enemy of `kind` takes every present kind-specific member, so
// that apply_birth_fields cannot stop on it. Readers of spawn descriptions
// refuse the description otherwise; the common members fit every kind.
[[nodiscard]] bool birth_fields_fit(const BirthOverrides& fields, EnemyKind kind);

} // namespace hv
