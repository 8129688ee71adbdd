#include "modules/tick_scratch.h"

#include <utility>

#include "enemy/context.h"

namespace hv::tick {

Scratch::Scratch() noexcept = default;

Scratch::Scratch(Scratch&& other) noexcept
    : enemy_context(std::move(other.enemy_context)), footprint(other.footprint) {
    other.footprint = sizeof(Scratch);
}

Scratch& Scratch::operator=(Scratch&& other) noexcept {
    if (this != &other) {
        enemy_context = std::move(other.enemy_context);
        footprint = other.footprint;
        other.footprint = sizeof(Scratch);
    }
    return *this;
}

Scratch::~Scratch() = default;

enemy::EnemyContext& scratch_enemy_context(Scratch& scratch) {
    if (!scratch.enemy_context) scratch.enemy_context = std::make_unique<enemy::EnemyContext>();
    return *scratch.enemy_context;
}

uint64_t scratch_footprint(const Scratch& scratch) noexcept {
    uint64_t bytes = sizeof(Scratch);
    if (scratch.enemy_context) bytes += scratch.enemy_context->footprint();
    return bytes;
}

void scratch_release(Scratch& scratch) noexcept {
    scratch.enemy_context.reset();
    scratch.footprint = sizeof(Scratch);
}

void scratch_reset(Scratch& scratch) noexcept {
    if (scratch.enemy_context) scratch.enemy_context->clear_keep_storage();
    scratch.footprint = scratch_footprint(scratch);
    if (scratch.footprint > SCRATCH_KEEP_LIMIT) scratch_release(scratch);
}

} // namespace hv::tick
