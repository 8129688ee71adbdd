#pragma once

// The 44 per-kind enemy state records, generated from enemy_state_fields.def.
// Include only where the record types themselves are needed; enemy records
// hold them through enemy_state_holder.h.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/enemy_common_state.h"
#include "records/enemy_kinds.h"
#include "records/enemy_state_holder.h"

namespace hv {

struct EnemySupportSlot {
    int64_t entry = 0;
    int64_t generation = 0;
    int64_t ready = 0;
    bool queued = false;

    friend bool operator==(const EnemySupportSlot&, const EnemySupportSlot&) = default;
};

// The support roster of kilnmaw, lien-engine and umbra-regent states.
struct EnemySupport {
    int64_t clock = 0;
    int64_t next = 0;
    std::vector<EnemySupportSlot> slots;

    friend bool operator==(const EnemySupport&, const EnemySupport&) = default;
};

struct RegentPulseTarget {
    int64_t id = 0;
    Vec direction;

    friend bool operator==(const RegentPulseTarget&, const RegentPulseTarget&) = default;
};

struct RegentPulse {
    int64_t tick = 0;
    std::vector<RegentPulseTarget> targets;

    friend bool operator==(const RegentPulse&, const RegentPulse&) = default;
};

namespace enemy_state_types {
using I64 = int64_t;
using Bool = bool;
using OptI64 = std::optional<int64_t>;
using OptBool = std::optional<bool>;
using I64List = std::vector<int64_t>;
using I64x4 = std::array<int64_t, 4>;
using Text = std::string;
using FixedVec = Vec;
using OptSupport = std::optional<EnemySupport>;
using Pulses = std::vector<RegentPulse>;
} // namespace enemy_state_types

// Four pulses at tick -1 without targets: the umbra-regent's fresh pulse list.
std::vector<RegentPulse> fresh_regent_pulses();

// Each record's constructor gives the fresh values for a spawn argument
// (0 for the default constructor); kKind names its kind.
#define F(type, name, fresh) enemy_state_types::type name;
#define HV_ENEMY_STATE(id, T, ...)                                 \
    struct T {                                                     \
        static constexpr EnemyKind kKind = EnemyKind::id;          \
        __VA_ARGS__                                                \
        T();                                                       \
        explicit T(int64_t spawn);                                 \
        friend bool operator==(const T&, const T&) = default;      \
    };
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
#undef F

// A holder with the fresh record of `kind`; a kind of 44 or more is fatal.
EnemyStateHolder fresh_state(EnemyKind kind, int64_t spawn);

// Builds the default umbra-regent record (as fresh_state gives it) in empty
// storage; the caller sets the descriptor.
UmbraRegentState* umbra_regent_default_state(void* storage);

} // namespace hv
