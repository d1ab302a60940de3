// The object model under random operations taken from the input bytes: creation, destruction,
// re-parenting, activation, components, routines, events, scene loads, made between frames and from
// inside every kind of callback; the model's invariants are checked after every frame.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "support/ObjectModelDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool initialised = [] {
        fuzzsupport::Init();
        return true;
    }();
    (void)initialised;
    size_t at = 0;
    test_support::ObjectModelDriver driver({
        [&](uint32_t bound) -> uint32_t {
            if (at >= size || bound <= 1) return 0;
            return data[at++] % bound;
        },
        [&] { return at >= size; },
    });
    driver.Run(64);
    for (const std::string& v : driver.violations) fuzzsupport::Check(false, v.c_str());
    return 0;
}
