#include "records/enemy_kinds.h"

#include <algorithm>

namespace hv {

namespace {

constexpr std::string_view kNames[kEnemyKindCount] = {
#define HV_ENEMY_KIND(id, name, flags) name,
#include "records/enemy_kinds.def"
#undef HV_ENEMY_KIND
};

[[nodiscard]] constexpr bool names_sorted() {
    for (int i = 1; i < kEnemyKindCount; ++i) {
        if (!(kNames[i - 1] < kNames[i])) return false;
    }
    return true;
}
static_assert(names_sorted(), "enemy kind names must be in byte-wise order");

} // namespace

const std::array<EnemyKindFlags, kEnemyKindCount> enemy_kind_flags = {{
#define HV_ENEMY_KIND(id, name, flags) {EnemyKind::id, flags},
#include "records/enemy_kinds.def"
#undef HV_ENEMY_KIND
}};

const std::string& enemy_kind_name(EnemyKind kind) {
    // The 44 names and the empty text, built once on first use.
    static const std::array<std::string, kEnemyKindCount + 1> table = [] {
        std::array<std::string, kEnemyKindCount + 1> t;
        for (int i = 0; i < kEnemyKindCount; ++i) t[i] = std::string(kNames[i]);
        return t;
    }();
    const unsigned k = static_cast<uint8_t>(kind);
    return table[k < kEnemyKindCount ? k : kEnemyKindCount];
}

bool parse_enemy_kind(std::string_view text, EnemyKind& out) {
    // std::string_view compares bytes as unsigned (char_traits<char>), a prefix first.
    int lo = 0, hi = kEnemyKindCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (kNames[mid] < text) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < kEnemyKindCount && kNames[lo] == text) {
        out = static_cast<EnemyKind>(lo);
        return true;
    }
    return false;
}

bool enemy_kind_has_flag(EnemyKind kind, uint32_t mask) {
    const unsigned k = static_cast<uint8_t>(kind);
    if (k >= static_cast<unsigned>(kEnemyKindCount)) return false;
    return (enemy_kind_flags[k].flags & mask) != 0;
}

int64_t level_value(const LevelRow& row, int64_t level) {
    if (row.size() < 2) return 0;
    const int64_t last = static_cast<int64_t>(row.size()) - 1;
    int64_t i = std::min(level, last);
    if (i < 2) i = 1;
    return row[static_cast<size_t>(i)];
}

namespace {

const std::optional<LevelRow>* kind_row(const KindLevelRows& rows, EnemyKind kind) {
    const unsigned k = static_cast<uint8_t>(kind);
    if (k >= rows.size()) return nullptr;
    return &rows[k];
}

} // namespace

int64_t step_at_level(const KindLevelRows& step_rows, EnemyKind kind, int64_t level) {
    const std::optional<LevelRow>* row = kind_row(step_rows, kind);
    if (!row || !row->has_value()) return 1;
    return level_value(**row, level);
}

int64_t hp_milli_at_level(const KindLevelRows& hp_milli_rows, EnemyKind kind, int64_t level) {
    const std::optional<LevelRow>* row = kind_row(hp_milli_rows, kind);
    if (!row || !row->has_value()) return 1000;
    return level_value(**row, level);
}

int64_t hp_milli_for(const LevelRow& first, const LevelRow& second, const KindLevelRows& hp_milli_rows,
                     EnemyKind kind, int64_t level, int64_t type) {
    if (type == 1) return level_value(first, level);
    if (type == 2) return level_value(second, level);
    return hp_milli_at_level(hp_milli_rows, kind, level);
}

} // namespace hv
