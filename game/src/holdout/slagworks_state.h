#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "holdout/yard_state.h"

namespace hv {

struct SlagworksState final : YardState {
    std::vector<int64_t> slagIds;  // slag solids placed by the module, in placing order

    SlagworksState() = default;
    SlagworksState(const SlagworksState&) = default;
    SlagworksState& operator=(const SlagworksState&) = default;
    ~SlagworksState() override;

    // Null when the value is refused. The "id" is not checked here: the
    // encounter-state reader picks this class by it.
    [[nodiscard]] static std::shared_ptr<SlagworksState> read(const NativeValue& value);

    std::shared_ptr<EncounterState> clone() const override;
    NativeValue write() const override;
};

struct ImpoundState final : YardState {
    ImpoundState() = default;
    ImpoundState(const ImpoundState&) = default;
    ImpoundState& operator=(const ImpoundState&) = default;
    ~ImpoundState() override;

    // Null when the value is refused, including any "id" other than "impound".
    [[nodiscard]] static std::shared_ptr<ImpoundState> read(const NativeValue& value);

    std::shared_ptr<EncounterState> clone() const override;
    NativeValue write() const override;
};

} // namespace hv
