#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/read_result.h"
#include "records/encounter_state.h"
#include "records/gaze_row.h"
#include "value/native_value.h"

namespace hv::panopticon {

// Phase numbers of the boss fight.
enum PanopticonPhase : int64_t {
    kEntrance = 0,
    kMirror = 1,
    kStagger = 2,
    kWall = 3,
    kOpening = 4,
    kPupil = 5,
    kKilled = 6,
    kWiped = 7,
};

// The glyph shown on one relay node and the colour that lights it.
struct GlyphSlot {
    int64_t glyph = 0;
    int64_t color = 0;

    friend bool operator==(const GlyphSlot&, const GlyphSlot&) = default;
};

// Everything of the boss fight that changes from tick to tick. Member names
// are the map keys (seqAt and seqOrder travel inside "seq"). -1 in a tick or
// id member means none.
struct PanopticonState final : EncounterState {
    bool gunLive = false;
    int64_t gunner = -1;  // ship id holding the gun
    int64_t gunX = 0;
    int64_t gunY = 0;
    int64_t gunCharge = 0;
    int64_t laserTick = -1;
    int64_t laserShooter = -1;
    int64_t laserFromX = 0;
    int64_t laserFromY = 0;
    int64_t laserToX = 0;
    int64_t laserToY = 0;
    int64_t phaseTick = 0;
    int64_t tick = 0;
    int64_t squadSize = 1;
    int64_t poolSeats = 1;  // pilot count the pools are scaled for
    int64_t cycle = 0;
    int64_t mirrorAng = 0;
    int64_t emitAng = 0;
    int64_t spokeDir = 1;
    int64_t reverseIn = 0;
    int64_t mintIn = -1;
    int64_t armour = 0;
    int64_t pupil = 0;
    int64_t shutter = 0;
    int64_t shutterTotal = 0;
    int64_t wallFill = 0;
    int64_t torn = 0;
    int64_t relays = 0;
    int64_t seqAt = 0;
    int64_t latticeStop = 0;
    int64_t shockR = -65536;  // -1.0: no ring
    int64_t shockFill = 0;
    int64_t shockIn = 0;
    int64_t enrageAt = -1;
    int64_t wallR = 0;  // whole units
    int64_t hitTick = -1;
    int64_t wrongTick = -1;
    int64_t burnTick = -1;
    int64_t shatterTick = -1;
    int64_t staggerTick = -1;
    int64_t mintTick = -1;
    int64_t killTick = -1;
    std::vector<int64_t> mirrorHp;
    std::vector<int64_t> mirrorColor;
    std::vector<int64_t> seqOrder;
    std::vector<int64_t> seqSlots;
    std::vector<int64_t> ringAng;
    std::vector<bool> tolled;  // per seat
    std::vector<GlyphSlot> slots;  // per relay node
    std::vector<Gaze> gazes;       // the spoke beams

    PanopticonState() { id = "panopticon"; }
    PanopticonState(const PanopticonState&) = default;
    PanopticonState& operator=(const PanopticonState&) = default;
    ~PanopticonState() override;

    std::shared_ptr<EncounterState> clone() const override;
    NativeValue write() const override;

    bool operator==(const PanopticonState& other) const;
};

// The fight runs in every phase but ENTRANCE, KILLED and WIPED.
[[nodiscard]] inline bool fight_runs(int64_t phase) {
    return phase != kEntrance && phase != kKilled && phase != kWiped;
}

// The map form: 51 fields, 52 with "epoch", in canonical order.
[[nodiscard]] NativeValue write_panopticon_state(const PanopticonState& state);
// All or nothing: the exact field count, every key with its kind.
ReadResult read_panopticon_state(const NativeValue& value, PanopticonState& out);
// Null when the value is refused.
[[nodiscard]] std::shared_ptr<PanopticonState> read_panopticon_state(const NativeValue& value);

} // namespace hv::panopticon
