#include "core/tick/prepared.h"

#include "tick/module.h"

namespace hv::tick {

Prepared::Prepared() = default;
Prepared::~Prepared() = default;

} // namespace hv::tick
