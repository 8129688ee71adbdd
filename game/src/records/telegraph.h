#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/field_readers.h"
#include "value/native_value.h"

namespace hv {

// Optional facts about who made a telegraph and what it may hit; written as the
// telegraph's "k" map holding only the set fields. Members stand in key order.
struct TelegraphNotes {
    std::optional<int64_t> arm;
    std::optional<int64_t> attackTick;
    std::optional<std::string> by;
    std::optional<int64_t> carry;
    std::optional<bool> damagesObjectives;
    std::optional<bool> lastLaugh;
    std::optional<int64_t> objective;
    std::optional<bool> owned;
    std::optional<int64_t> siegeOwner;
    std::optional<std::string> sourceKind;
    std::optional<int64_t> spawner;
    std::optional<bool> stomp;
    std::optional<int64_t> supportOwner;

    friend bool operator==(const TelegraphNotes&, const TelegraphNotes&) = default;
};

// A warned attack area that fills, flashes and strikes. The body's `r` is always set.
struct TelegraphRecord {
    BodyCore body;
    int64_t fillFor = 0;
    int64_t fillTotal = 0;
    int64_t dmg = 0;
    int64_t flashFor = 0;
    std::optional<std::vector<Vec>> triangle;  // exactly three corners when set
    std::optional<TelegraphNotes> k;
    std::optional<int64_t> chargeHoldFor;
    std::optional<int64_t> len;
};

// Strict readers: unknown or repeated keys refuse; out is replaced only on success.
[[nodiscard]] bool read_telegraph_notes(const NativeValue& value, TelegraphNotes& out);
NativeValue write_telegraph_notes(const TelegraphNotes& notes);
// The notes of the hazard a killed siege elite leaves behind.
[[nodiscard]] TelegraphNotes make_last_laugh_notes(int64_t enemy_id);

[[nodiscard]] bool read_telegraph(const NativeValue& value, TelegraphRecord& out);
// Keys in canonical order; written as it stands even when it breaks the invariants.
NativeValue write_telegraph(const TelegraphRecord& record);

} // namespace hv
