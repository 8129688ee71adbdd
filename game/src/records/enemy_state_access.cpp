#include "records/enemy_state_access.h"

#include <type_traits>

#include "base/fatal.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {

namespace {

const std::string& checked_kind_name(EnemyKind kind) {
    static const std::string unset = "unset";
    return kind == EnemyKind::UNSET ? unset : enemy_kind_name(kind);
}

// Calls fn with the record's state as its own type; the kind has been checked.
template <typename Holder, typename Fn>
decltype(auto) visit_state(Holder& holder, Fn&& fn) {
    switch (holder.kind()) {
#define HV_ENEMY_STATE(id, T, ...) \
    case EnemyKind::id:            \
        return fn(*holder.template get_if<T>());
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
    default:
        break;
    }
    fatal("enemy state: access to an unset record");
}

template <typename Field, typename Value>
[[nodiscard]] constexpr bool field_holds() {
    return std::is_same_v<Field, Value> || std::is_same_v<Field, std::optional<Value>>;
}

} // namespace

void enemy_state_kind_error(EnemyKind first, EnemyKind second) {
    const std::string message = "enemy state: " + checked_kind_name(first) + " is not " + checked_kind_name(second);
    fatal(message.c_str());
}

void enemy_state_group_error(EnemyKind kind, std::string_view group) {
    std::string message = "enemy state: " + enemy_kind_name(kind) + " is not ";
    message.append(group);
    fatal(message.c_str());
}

void check_enemy_state(const EnemyRecord& record) {
    if (!record.state.is_set()) enemy_state_kind_error(record.kind, EnemyKind::UNSET);
    if (record.state.kind() != record.kind) enemy_state_kind_error(record.kind, record.state.kind());
}

#define HV_DEFINE_STATE_ACCESSOR(key)                                                               \
    std::optional<int64_t> get_state_##key(const EnemyRecord& record) {                            \
        check_enemy_state(record);                                                                  \
        return visit_state(record.state, [](const auto& s) -> std::optional<int64_t> {              \
            if constexpr (requires { s.key; }) {                                                    \
                static_assert(field_holds<std::remove_cvref_t<decltype(s.key)>, int64_t>());        \
                return s.key;                                                                       \
            } else {                                                                                \
                return std::nullopt;                                                                \
            }                                                                                       \
        });                                                                                         \
    }                                                                                               \
    bool set_state_##key(EnemyRecord& record, int64_t value) {                                     \
        check_enemy_state(record);                                                                  \
        return visit_state(record.state, [value](auto& s) -> bool {                                 \
            if constexpr (requires { s.key; }) {                                                    \
                static_assert(field_holds<std::remove_cvref_t<decltype(s.key)>, int64_t>());        \
                s.key = value;                                                                      \
                return true;                                                                        \
            } else {                                                                                \
                return false;                                                                       \
            }                                                                                       \
        });                                                                                         \
    }
HV_ENEMY_STATE_ACCESSORS(HV_DEFINE_STATE_ACCESSOR)
#undef HV_DEFINE_STATE_ACCESSOR

std::optional<std::vector<int64_t>> get_state_marks(const EnemyRecord& record) {
    check_enemy_state(record);
    return visit_state(record.state, [](const auto& s) -> std::optional<std::vector<int64_t>> {
        if constexpr (requires { s.marks; }) {
            return s.marks;
        } else {
            return std::nullopt;
        }
    });
}

bool set_state_marks(EnemyRecord& record, const std::vector<int64_t>& value) {
    check_enemy_state(record);
    return visit_state(record.state, [&value](auto& s) -> bool {
        if constexpr (requires { s.marks; }) {
            s.marks.assign(value.begin(), value.end());
            return true;
        } else {
            return false;
        }
    });
}

std::optional<std::string> get_state_art(const EnemyRecord& record) {
    check_enemy_state(record);
    return visit_state(record.state, [](const auto& s) -> std::optional<std::string> {
        if constexpr (requires { s.art; }) {
            return s.art;
        } else {
            return std::nullopt;
        }
    });
}

bool set_state_art(EnemyRecord& record, std::string_view value) {
    check_enemy_state(record);
    return visit_state(record.state, [value](auto& s) -> bool {
        if constexpr (requires { s.art; }) {
            s.art.assign(value.data(), value.size());
            return true;
        } else {
            return false;
        }
    });
}

} // namespace hv
