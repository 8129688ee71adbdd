#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/kind_extras.h"
#include "records/shape.h"
#include "records/ship_track.h"
#include "value/native_value.h"

namespace hv {

// The run a ship belongs to. Never changed in place: every copy of a ship
// shares it, so a change makes a new run.
struct ShipRun {
    std::shared_ptr<const std::vector<std::string>> upgrades;  // never null
    bool anchor = false;

    ShipRun();
};

// The complete simulation state of one pilot's ship. Member names are the map
// keys; -1 in a tick or id member means none or never.
struct ShipRecord {
    int64_t seat = 0;
    int64_t shield = 0;
    int64_t supersonicSince = -1;
    int64_t supersonicHold = 0;
    int64_t lastDamageTick = -1;
    int64_t lastFireTick = -1;
    int64_t shotsFired = 0;
    int64_t fireDebt = 0;  // 16.16 fraction of a tick carried to the next shot
    int64_t firePressTick = -1;
    int64_t respawnIn = -1;
    int64_t reviveProgress = 0;
    int64_t lastSigTick = -1;
    int64_t sigPressTick = -1;
    int64_t sigFor = 0;
    int64_t carryAction = -2;  // -2 none, -1 release, -3 throw
    int64_t helpedBy = -1;
    // Anchor block: replaced as a whole when the anchor moves or lets go.
    int64_t anchorShotX = 0;
    int64_t anchorShotY = 0;
    int64_t anchorShotDirX = 0;
    int64_t anchorShotDirY = 0;
    int64_t anchorShotLeft = 0;
    int64_t anchorHeldTicks = 0;
    int64_t anchorBody = -1;
    int64_t anchorOffX = 0;
    int64_t anchorOffY = 0;
    int64_t anchorX = 0;
    int64_t anchorY = 0;
    int64_t anchorLen = 0;
    int64_t attune = 0;
    int64_t attuneFor = 0;
    int64_t markedFor = 0;
    int64_t id = 0;
    int64_t hp = 0;
    bool thrusting = false;
    bool maneuvering = false;
    bool boosting = false;
    bool downed = false;
    bool sigHeldPrev = false;
    bool interactHeldPrev = false;
    bool anchored = false;
    bool anchorExpired = false;
    bool anchorShot = false;
    std::string hullId;
    std::string downBy;
    Vec pos;
    Vec vel;
    Vec facing;
    std::vector<int64_t> sigChargeTicks;
    std::shared_ptr<const ShipRun> run;  // never null in a live record
    ShipExtras k;                        // gun and signature timing of the hull kind
    std::optional<int64_t> sustainFromTick;
    std::optional<int64_t> respawnTick;
    std::optional<int64_t> revivedTick;
    std::optional<int64_t> respawnPendingAt;
    std::optional<int64_t> respawnShownAt;
    std::optional<int64_t> warpTick;
    std::optional<int64_t> warpWell;
    std::optional<int64_t> inboundMilli;
    std::optional<int64_t> attuneTick;
    std::optional<int64_t> markedTick;
    std::optional<int64_t> r;
    std::optional<int64_t> gone;
    std::optional<Vec> sustainTo;
    std::optional<ShipTrack> track;
    ShapeList shapes;  // shared; null when the ship has none

    ShipRecord();
    ShipRecord(const ShipRecord&) = default;
    ShipRecord(ShipRecord&&) noexcept = default;
    ShipRecord& operator=(const ShipRecord&) = default;
    ShipRecord& operator=(ShipRecord&&) noexcept = default;

    // Moves texts, list and shared pointers, copies the rest; the source keeps
    // empty texts, an empty list and null pointers.
    static void move_assign(ShipRecord& dst, ShipRecord&& src);
};

NativeValue write_ship_run(const ShipRun& run);
// Exactly "anchor" and "upgrades"; on success out gets a new upgrade list.
[[nodiscard]] bool read_ship_run(const NativeValue& value, ShipRun& out);

// The ship as a map in canonical key order; optional members only when present.
NativeValue write_ship(const ShipRecord& ship);
// Strict: every required key with its exact kind, optional keys checked when
// present, no foreign or repeated key. Out is replaced only on success.
[[nodiscard]] bool read_ship(const NativeValue& value, ShipRecord& out);

} // namespace hv
