#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "records/enemy_kinds.h"

namespace hv {

// Copies, moves and destroys the state record of one kind held in untyped storage.
struct EnemyStateOps {
    EnemyKind kind;
    void (*copy_construct)(void* destination, const void* source);
    void (*move_construct)(void* destination, void* source);
    void (*copy_assign)(void* destination, const void* source);
    void (*move_assign)(void* destination, void* source);
    void (*destroy)(void* storage);
};

// One descriptor per kind, in kind order; two holders hold the same kind
// exactly when their descriptor pointers are equal.
extern const EnemyStateOps enemy_state_ops_table[kEnemyKindCount];

// Storage of the largest kind record (checked against every record where they are defined).
inline constexpr size_t kEnemyStateCapacity = 488;
inline constexpr size_t kEnemyStateAlign = alignof(std::max_align_t) < 8 ? alignof(std::max_align_t) : 8;

// Holds one kind's state record in place, or nothing (unset).
class EnemyStateHolder {
public:
    EnemyStateHolder() noexcept = default;
    EnemyStateHolder(const EnemyStateHolder& other);
    // The source keeps its descriptor and holds the moved-from record.
    EnemyStateHolder(EnemyStateHolder&& other) noexcept;
    EnemyStateHolder& operator=(const EnemyStateHolder& other) {
        copy_assign(*this, other);
        return *this;
    }
    EnemyStateHolder& operator=(EnemyStateHolder&& other) noexcept {
        move_assign(*this, other);
        return *this;
    }
    ~EnemyStateHolder() { reset(); }

    // Same kind: the per-kind assignment; otherwise destroy and reconstruct.
    static void copy_assign(EnemyStateHolder& target, const EnemyStateHolder& source);
    static void move_assign(EnemyStateHolder& target, EnemyStateHolder& source) noexcept;

    // The held kind, or EnemyKind::UNSET.
    EnemyKind kind() const noexcept { return ops_ ? ops_->kind : EnemyKind::UNSET; }
    [[nodiscard]] bool is_set() const noexcept { return ops_ != nullptr; }
    const EnemyStateOps* descriptor() const noexcept { return ops_; }

    // Destroys the held record; the holder becomes unset.
    void reset() noexcept {
        if (ops_) {
            const EnemyStateOps* ops = ops_;
            ops_ = nullptr;
            ops->destroy(storage_);
        }
    }

    // Replaces whatever is held by a record of type T built from args.
    template <typename T, typename... Args>
    T& emplace(Args&&... args) {
        static_assert(sizeof(T) <= kEnemyStateCapacity && alignof(T) <= kEnemyStateAlign);
        reset();
        T* p = ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
        ops_ = &enemy_state_ops_table[static_cast<int>(T::kKind)];
        return *p;
    }

    // The record when the holder holds kind T::kKind, else null.
    template <typename T>
    T* get_if() noexcept {
        if (ops_ != &enemy_state_ops_table[static_cast<int>(T::kKind)]) return nullptr;
        return std::launder(reinterpret_cast<T*>(storage_));
    }
    template <typename T>
    const T* get_if() const noexcept {
        if (ops_ != &enemy_state_ops_table[static_cast<int>(T::kKind)]) return nullptr;
        return std::launder(reinterpret_cast<const T*>(storage_));
    }

    void* storage() noexcept { return storage_; }
    const void* storage() const noexcept { return storage_; }
    // For builders that construct a record in storage() first (see umbra_regent_default_state).
    void adopt(const EnemyStateOps* ops) noexcept { ops_ = ops; }

private:
    const EnemyStateOps* ops_ = nullptr;
    alignas(kEnemyStateAlign) unsigned char storage_[kEnemyStateCapacity];
};

// Field-by-field equality of two held records (unset equals unset).
[[nodiscard]] bool enemy_state_equals(const EnemyStateHolder& a, const EnemyStateHolder& b);

} // namespace hv
