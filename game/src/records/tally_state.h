#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "value/native_value.h"

namespace hv::tally {

// One seat's scoreboard row.
struct SeatTally {
    int64_t dealt = 0;
    int64_t taken = 0;
    int64_t kills = 0;
    int64_t deaths = 0;
    int64_t revives = 0;
    int64_t shots = 0;
    int64_t hits = 0;
    int64_t score = 0;
    int64_t mult = 1;
    int64_t charge = 0;
    int64_t touchTick = -1;
    int64_t multTick = -1;
    int64_t capTick = -1;
    std::vector<int64_t> marks = std::vector<int64_t>(5, 0);
    NativeFields extras;  // unknown stored fields, carried through
};

// The archived rows of one finished leg.
struct LegTally {
    std::string id;
    std::vector<SeatTally> ships;
    NativeFields extras;
};

// The world's scoreboard. All lists are owned values; copies are deep.
struct TallyState {
    std::vector<SeatTally> ships;  // index = seat
    std::vector<LegTally> legs;    // oldest first
    bool show = false;
    bool over = false;
    std::optional<int64_t> settleFrom;
    NativeFields extras;

    // No legs or extras, both flags false, no settleFrom and 16 default rows.
    static TallyState make();
    // Appends default rows or drops rows from the end.
    void resize_ships(size_t count);

    // Forward-tolerant map form: unknown keys at every level are kept in the
    // level's extras and written back. On refusal the state may be partly
    // filled; the caller discards it.
    [[nodiscard]] static bool read(const NativeValue& value, TallyState& out);
    static NativeValue write(const TallyState& state);
};

// Reads the map's "ships" array into rows (emptied first).
[[nodiscard]] bool read_seat_tallies(const NativeValue& value, std::vector<SeatTally>& rows);
NativeValue write_seat_tallies(const std::vector<SeatTally>& rows);

} // namespace hv::tally
