#include "records/enemy_state_holder.h"

#include <algorithm>
#include <type_traits>

#include "records/enemy_state.h"

namespace hv {

namespace {

template <typename T>
T* as(void* p) {
    return std::launder(static_cast<T*>(p));
}
template <typename T>
const T* as(const void* p) {
    return std::launder(static_cast<const T*>(p));
}

template <typename T>
void op_copy_construct(void* d, const void* s) {
    ::new (d) T(*as<T>(s));
}
template <typename T>
void op_move_construct(void* d, void* s) {
    ::new (d) T(std::move(*as<T>(s)));
}
template <typename T>
void op_copy_assign(void* d, const void* s) {
    *as<T>(d) = *as<T>(s);
}
template <typename T>
void op_move_assign(void* d, void* s) {
    *as<T>(d) = std::move(*as<T>(s));
}
template <typename T>
void op_destroy(void* p) {
    as<T>(p)->~T();
}

template <typename T>
constexpr EnemyStateOps ops_of() {
    return EnemyStateOps{T::kKind, &op_copy_construct<T>, &op_move_construct<T>, &op_copy_assign<T>,
                         &op_move_assign<T>, &op_destroy<T>};
}

constexpr size_t kLargestState = std::max({
#define HV_ENEMY_STATE(id, T, ...) sizeof(T),
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
});
static_assert(kLargestState <= kEnemyStateCapacity, "enemy state storage too small");
static_assert(kEnemyStateCapacity - kLargestState < kEnemyStateAlign, "enemy state storage larger than needed");

// The holder's moves are noexcept and call the state's own moves.
#define HV_ENEMY_STATE(id, T, ...)                                                      \
    static_assert(static_cast<int>(T::kKind) == static_cast<int>(EnemyKind::id));      \
    static_assert(alignof(T) <= kEnemyStateAlign);                                     \
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>);
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE

} // namespace

const EnemyStateOps enemy_state_ops_table[kEnemyKindCount] = {
#define HV_ENEMY_STATE(id, T, ...) ops_of<T>(),
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
};

EnemyStateHolder::EnemyStateHolder(const EnemyStateHolder& other) {
    if (other.ops_) {
        other.ops_->copy_construct(storage_, other.storage_);
        ops_ = other.ops_;  // only once the copy stands
    }
}

EnemyStateHolder::EnemyStateHolder(EnemyStateHolder&& other) noexcept {
    if (other.ops_) {
        other.ops_->move_construct(storage_, other.storage_);
        ops_ = other.ops_;
    }
}

void EnemyStateHolder::copy_assign(EnemyStateHolder& target, const EnemyStateHolder& source) {
    if (&target == &source) return;
    if (target.ops_ != source.ops_) {
        target.reset();
        if (source.ops_) {
            // A failing copy leaves the target unset.
            source.ops_->copy_construct(target.storage_, source.storage_);
            target.ops_ = source.ops_;
        }
    } else if (target.ops_) {
        target.ops_->copy_assign(target.storage_, source.storage_);
    }
}

void EnemyStateHolder::move_assign(EnemyStateHolder& target, EnemyStateHolder& source) noexcept {
    if (&target == &source) return;
    if (target.ops_ != source.ops_) {
        target.reset();
        if (source.ops_) {
            source.ops_->move_construct(target.storage_, source.storage_);
            target.ops_ = source.ops_;
        }
    } else if (target.ops_) {
        target.ops_->move_assign(target.storage_, source.storage_);
    }
}

bool enemy_state_equals(const EnemyStateHolder& a, const EnemyStateHolder& b) {
    if (a.descriptor() != b.descriptor()) return false;
    switch (a.kind()) {
#define HV_ENEMY_STATE(id, T, ...) \
    case EnemyKind::id:            \
        return *a.get_if<T>() == *b.get_if<T>();
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
    default:
        return true;  // both unset
    }
}

} // namespace hv
