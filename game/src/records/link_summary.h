#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/enemy_kinds.h"

namespace hv {

// A send queued against a team (shared with the crossfire state).
struct SendRow {
    int64_t id = 0;
    EnemyKind kind = EnemyKind::UNSET;
    int64_t target = -1;     // objective site index; -1 before it is announced
    int64_t announced = -1;  // tick it became active; -1 before

    friend bool operator==(const SendRow&, const SendRow&) = default;
};

struct LinkEvent {
    int64_t id = 0;
    int64_t tick = 0;
    std::string kind;
    int64_t amount = 0;
    int64_t seat = 0;

    friend bool operator==(const LinkEvent&, const LinkEvent&) = default;
};

// The other arena's team as its link text describes it.
struct LinkSide {
    int64_t bank = 0;
    bool boss = false;
    int64_t bossHp = 0;
    int64_t bossMax = 0;
    int64_t sendIndex = 0;
    std::vector<SendRow> incoming;
    std::optional<SendRow> active;
    std::vector<LinkEvent> events;

    friend bool operator==(const LinkSide&, const LinkSide&) = default;
};

// What two linked crossfire arenas tell each other each tick.
struct LinkSummary {
    std::optional<LinkSide> side;
    int64_t result = -1;
    bool rematch = false;
    bool valid = false;

    friend bool operator==(const LinkSummary&, const LinkSummary&) = default;
};

} // namespace hv
