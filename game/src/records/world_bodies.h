#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/field_readers.h"
#include "records/kind_extras.h"

namespace hv {

// Small body lists of the world. Members are named after their record keys.

// A carryable fuel cell; the body's vel and r are always set.
struct CellRecord {
    BodyCore body;
    int64_t heldBy = 0;
    int64_t latch = 0;
    int64_t latchMax = 0;
    std::optional<int64_t> mass;
    std::optional<int64_t> thrownBy;
    std::optional<int64_t> catchLock;
    std::optional<int64_t> warpTick;
    std::optional<int64_t> warpWell;
    std::optional<bool> throwable;  // when set, always true
    std::optional<CellExtras> k;    // when set, spit or stamp is set
};

// The body's vel is always set.
struct EmpRecord {
    BodyCore body;
    int64_t owner = 0;
    int64_t fuse = 0;
    int64_t flashFor = 0;
    std::optional<int64_t> cell;
};

// A colour emitter or wash; the body's r is always set.
struct FieldRecord {
    BodyCore body;
    int64_t color = 0;
    std::string field;  // "emitter" or "wash"
};

// A socket or capture zone; the body's r is always set.
struct ZoneRecord {
    BodyCore body;
    bool occupied = false;
    bool active = false;
    int64_t graceTicks = 0;
    int64_t heldTicks = 0;
    int64_t holdTotal = 0;
    int64_t sealedFor = 0;
    int64_t decayAccum = 0;
    int64_t fillAccum = 0;
    std::optional<int64_t> sealTick;
    std::optional<int64_t> captureTick;
};

} // namespace hv
