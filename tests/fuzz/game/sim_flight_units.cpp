// Flight tables of the prepared tree, read on their own so that the fuzzer
// reaches them without passing the coverage check first.
#include "content/flight_units.h"
#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::FlightUnits flight;
    (void)hv::pilot::read_flight(input, flight);
    return 0;
}
