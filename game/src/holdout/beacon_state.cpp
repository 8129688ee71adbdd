#include "holdout/beacon_state.h"

#include "records/field_readers.h"

namespace hv::beacon_rows {

BeaconState::~BeaconState() = default;

std::shared_ptr<EncounterState> BeaconState::clone() const { return std::make_shared<BeaconState>(*this); }

NativeValue BeaconState::write() const {
    NativeValue out = NativeValue::map();
    write_fields(out);
    out.append_field("panelAngles", write_int_list(panelAngles));
    out.append_field("panelIds", write_int_list(panelIds));
    NativeValue list = NativeValue::array();
    for (const Gaze& g : gazes) list.items.push_back(write_gaze(g));
    out.append_field("gazes", std::move(list));
    out.append_field("gazeRound", NativeValue::integer(gazeRound));
    out.append_field("gazeSweep", write_gaze_sweep(gazeSweep));
    out.sort_fields();
    return out;
}

std::shared_ptr<BeaconState> read_beacon_state(const NativeValue& value) {
    auto state = std::make_shared<BeaconState>();
    int64_t counter = 0;
    if (!state->read_fields(value, counter)) return nullptr;
    if (state->id != "last-beacon") return nullptr;
    if (!native_take(value, "panelAngles", state->panelAngles, counter)) return nullptr;
    if (!native_take(value, "panelIds", state->panelIds, counter)) return nullptr;
    const NativeValue* gazes = find_array_field(value, "gazes");
    if (!gazes) return nullptr;
    for (const NativeValue& item : gazes->items) {
        Gaze g;
        if (!read_gaze(item, g)) return nullptr;
        state->gazes.push_back(std::move(g));
    }
    ++counter;
    if (!native_take(value, "gazeRound", state->gazeRound, counter)) return nullptr;
    const NativeValue* sweep = value.find("gazeSweep");
    if (!sweep || !read_gaze_sweep(*sweep, state->gazeSweep)) return nullptr;
    ++counter;
    if (!native_all_taken(value, counter)) return nullptr;
    return state;
}

} // namespace hv::beacon_rows
