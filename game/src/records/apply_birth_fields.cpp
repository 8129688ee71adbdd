#include <string>

#include "base/fatal.h"
#include "records/birth_overrides.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv {

namespace {

[[noreturn]] void refuse(const char* key, const EnemyRecord& enemy) {
    const std::string message = std::string("birth override ") + key + " on " + enemy_kind_name(enemy.kind);
    fatal(message.c_str());
}

// Every kind-specific member the overrides may carry, in table order.
#define HV_BIRTH_STATE_FIELDS(X)                                                                                \
    X(arm) X(attackTick) X(challenge) X(color) X(deadline) X(finaleCycle) X(impactTick) X(index) X(mark) X(markX) \
    X(markY) X(nextHook) X(originX) X(originY) X(shield) X(siegeTicket) X(socket) X(vent) X(visit) X(wing)

} // namespace

bool birth_fields_fit(const BirthOverrides& fields, EnemyKind kind) {
    if (static_cast<unsigned>(kind) >= static_cast<unsigned>(kEnemyKindCount)) return false;
    // A fresh enemy of the kind answers, through the setters, which fields it has.
    EnemyRecord probe;
    probe.kind = kind;
    probe.state = fresh_state(kind, 0);
#define HV_FITS(key) \
    if (fields.key && !set_state_##key(probe, *fields.key)) return false;
    HV_BIRTH_STATE_FIELDS(HV_FITS)
#undef HV_FITS
    return !fields.art || set_state_art(probe, *fields.art);
}

void apply_birth_fields(const BirthOverrides& fields, EnemyRecord& enemy) {
    EnemyCommonState& common = enemy.common;
    if (fields.supportOwner) common.supportOwner = fields.supportOwner;
    if (fields.supportSlot) common.supportSlot = fields.supportSlot;
    if (fields.supportGeneration) common.supportGeneration = fields.supportGeneration;
    if (fields.supportMember) common.supportMember = fields.supportMember;
    if (fields.playerSeeking) common.playerSeeking = fields.playerSeeking;
    if (fields.holdoutObjective) common.holdoutObjective = fields.holdoutObjective;

#define HV_APPLY_STATE(key) \
    if (fields.key && !set_state_##key(enemy, *fields.key)) refuse(#key, enemy);
    HV_BIRTH_STATE_FIELDS(HV_APPLY_STATE)
#undef HV_APPLY_STATE
    if (fields.art && !set_state_art(enemy, *fields.art)) refuse("art", enemy);
}

} // namespace hv
