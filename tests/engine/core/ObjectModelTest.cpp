/*
 * Runs the object model driver once per seed, 40 seeds by default, and reports its violations as
 * test failures. Each seed has its own generator, so a failing one can be repeated alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Random.h"
#include "support/LogCapture.h"
#include "support/ObjectModelDriver.h"

// TETHERORB_MODEL_SEEDS=N runs more seeds (a soak run under the sanitizers).
TEST(ObjectModel, RandomChangesFromInsideEveryCallbackKeepTheModelWhole) {
    engine::Debug::SetConsoleEnabled(false);
    const char* more = std::getenv("TETHERORB_MODEL_SEEDS");
    const uint32_t seeds = more ? static_cast<uint32_t>(std::strtoul(more, nullptr, 10)) : 40;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::RandomGenerator random(seed);
        // Range excludes its upper bound, so the driver gets 0 to bound - 1.
        test_support::ObjectModelDriver driver(
            {[&](uint32_t bound) { return static_cast<uint32_t>(random.Range(0, static_cast<int>(bound))); }});
        driver.Run(150);
        // Guards against a run that passes because it did hardly anything.
        EXPECT_GT(driver.operations, 100);
        for (const std::string& v : driver.violations) ADD_FAILURE() << v;
    }
    engine::Debug::SetConsoleEnabled(true);
}
