#include "holdout/slagworks_state.h"

#include "records/field_readers.h"

namespace hv {

SlagworksState::~SlagworksState() = default;
ImpoundState::~ImpoundState() = default;

std::shared_ptr<SlagworksState> SlagworksState::read(const NativeValue& value) {
    auto state = std::make_shared<SlagworksState>();
    int64_t counter = 0;
    if (!state->read_fields(value, counter)) return nullptr;
    if (!native_take(value, "slagIds", state->slagIds, counter)) return nullptr;
    if (!native_all_taken(value, counter)) return nullptr;
    return state;
}

std::shared_ptr<EncounterState> SlagworksState::clone() const { return std::make_shared<SlagworksState>(*this); }

NativeValue SlagworksState::write() const {
    NativeValue out = NativeValue::map();
    write_fields(out);
    out.append_field("slagIds", write_int_list(slagIds));
    out.sort_fields();
    return out;
}

std::shared_ptr<ImpoundState> ImpoundState::read(const NativeValue& value) {
    auto state = std::make_shared<ImpoundState>();
    int64_t counter = 0;
    if (!state->read_fields(value, counter)) return nullptr;
    if (state->id != "impound") return nullptr;
    if (!native_all_taken(value, counter)) return nullptr;
    return state;
}

std::shared_ptr<EncounterState> ImpoundState::clone() const { return std::make_shared<ImpoundState>(*this); }

NativeValue ImpoundState::write() const {
    NativeValue out = NativeValue::map();
    write_fields(out);
    out.sort_fields();
    return out;
}

} // namespace hv
