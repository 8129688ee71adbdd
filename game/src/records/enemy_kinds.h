#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// Numbered in the byte-wise order of the kind names (see enemy_kinds.def).
enum class EnemyKind : uint8_t {
#define HV_ENEMY_KIND(id, name, flags) id,
#include "records/enemy_kinds.def"
#undef HV_ENEMY_KIND
    UNSET = 255,  // a record that has no kind yet
};

inline constexpr int kEnemyKindCount = 44;
static_assert(static_cast<int>(EnemyKind::WARDEN) + 1 == kEnemyKindCount);

// The kind's name; the empty text for 44 and above (UNSET included).
const std::string& enemy_kind_name(EnemyKind kind);

// Exact byte-wise match against the 44 names; `out` is written only on success.
[[nodiscard]] bool parse_enemy_kind(std::string_view text, EnemyKind& out);

struct EnemyKindFlags {
    EnemyKind kind;
    uint32_t flags;
};
extern const std::array<EnemyKindFlags, kEnemyKindCount> enemy_kind_flags;

// True when the kind's flag word shares a bit with `mask`. Kinds outside the
// table have no flags.
[[nodiscard]] bool enemy_kind_has_flag(EnemyKind kind, uint32_t mask);

// A level row: values by level; element 0 is never returned.
using LevelRow = std::vector<int64_t>;
// Per-kind optional rows of the holdout director, indexed by the kind number.
inline constexpr int kDirectorKindRows = 96;
using KindLevelRows = std::array<std::optional<LevelRow>, kDirectorKindRows>;

// 0 for a row shorter than 2; levels up to 1 (negative ones included) read
// element 1, levels past the end read the last element.
int64_t level_value(const LevelRow& row, int64_t level);
// The kind's STEP row at that level; 1 when the kind has no row.
int64_t step_at_level(const KindLevelRows& step_rows, EnemyKind kind, int64_t level);
// The kind's HP_MILLI row at that level; 1000 when the kind has no row.
int64_t hp_milli_at_level(const KindLevelRows& hp_milli_rows, EnemyKind kind, int64_t level);
// Type 1 reads `first`, type 2 `second`, any other type the kind's HP_MILLI row.
int64_t hp_milli_for(const LevelRow& first, const LevelRow& second, const KindLevelRows& hp_milli_rows,
                     EnemyKind kind, int64_t level, int64_t type);

} // namespace hv
