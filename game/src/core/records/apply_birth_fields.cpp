#include <string>

#include "core/records/birth_overrides.h"
#include "core/records/enemy_record.h"
#include "core/records/enemy_state_access.h"
#include "presentation/fatal.h"

namespace hv {

namespace {

[[noreturn]] void refuse(const char* key, const EnemyRecord& enemy) {
    const std::string message = std::string("birth override ") + key + " on " + enemy_kind_name(enemy.kind);
    fatal(message.c_str());
}

} // namespace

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
    HV_APPLY_STATE(arm)
    HV_APPLY_STATE(attackTick)
    HV_APPLY_STATE(challenge)
    HV_APPLY_STATE(color)
    HV_APPLY_STATE(deadline)
    HV_APPLY_STATE(finaleCycle)
    HV_APPLY_STATE(impactTick)
    HV_APPLY_STATE(index)
    HV_APPLY_STATE(mark)
    HV_APPLY_STATE(markX)
    HV_APPLY_STATE(markY)
    HV_APPLY_STATE(nextHook)
    HV_APPLY_STATE(originX)
    HV_APPLY_STATE(originY)
    HV_APPLY_STATE(shield)
    HV_APPLY_STATE(siegeTicket)
    HV_APPLY_STATE(socket)
    HV_APPLY_STATE(vent)
    HV_APPLY_STATE(visit)
    HV_APPLY_STATE(wing)
#undef HV_APPLY_STATE
    if (fields.art && !set_state_art(enemy, *fields.art)) refuse("art", enemy);
}

} // namespace hv
