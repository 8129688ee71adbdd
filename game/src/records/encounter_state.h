#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/fatal.h"
#include "value/native_value.h"

namespace hv {

// Base of every per-encounter state. A state is never changed once a world
// holds it: operations that change the encounter clone it and replace the
// shared pointer.
struct EncounterState {
    std::string id;  // the mode name, e.g. "impound", "last-beacon"
    int64_t phase = 0;
    std::optional<int64_t> epoch;  // written only when present

    virtual ~EncounterState();
    // A new deep copy.
    virtual std::shared_ptr<EncounterState> clone() const = 0;
    // The state as a MAP value; each mode gives its keys.
    virtual NativeValue write() const = 0;

protected:
    EncounterState() = default;
    EncounterState(const EncounterState&) = default;
    EncounterState& operator=(const EncounterState&) = default;
};

// A module's view of the state it was handed: its own mode's state, or the
// end of the process with the mode's message ("Shear module on a foreign
// encounter state"). Only states that accepted content cannot produce get here.
template <typename T>
const T& state_as(const EncounterState& state, const char* message) {
    const T* own = dynamic_cast<const T*>(&state);
    if (!own) fatal(message);
    return *own;
}

} // namespace hv
