// The rank look-up without a walk over the board. Beside the players the database keeps how many players
// have their best score in each bucket, at two widths: fine buckets of one point (100 hundredths) and coarse
// buckets of 100 points. The rank of a score s is
//
//   1 + (players in coarse buckets above s's coarse bucket)
//     + (players in fine buckets above s's fine bucket, inside s's coarse bucket)   at most 99 rows
//     + (players in s's own fine bucket with a best above s)                        an index range
//
// so a look-up reads a few dozen counter rows and a small index range however large the board grows. A new
// best moves the player out of the old buckets and into the new ones in the same transaction.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tetherorb::services::internal {

constexpr int64_t kFineWidth = 100;     // hundredths per fine bucket: one point
constexpr int64_t kCoarseWidth = 10000; // hundredths per coarse bucket: 100 points
constexpr int kFineLevel = 0;
constexpr int kCoarseLevel = 1;

constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
constexpr int64_t FineBucket(int64_t cents) {
    return FloorDiv(cents, kFineWidth);
}
constexpr int64_t CoarseBucket(int64_t cents) {
    return FloorDiv(cents, kCoarseWidth);
}
// The fine buckets of a coarse bucket: [first, first + 100).
constexpr int64_t FirstFineOf(int64_t coarse) {
    return coarse * (kCoarseWidth / kFineWidth);
}

struct BucketDelta {
    int level;
    int64_t bucket;
    int64_t delta;
};

// The counter changes of a best moving from `from` (none for a first score) to `to`, merged and in one
// global order (level, bucket): transactions of several processes then lock counter rows in the same order
// and cannot deadlock each other.
inline std::vector<BucketDelta> MoveBetweenBuckets(const int64_t* from, int64_t to) {
    std::vector<BucketDelta> d;
    auto add = [&](int level, int64_t bucket, int64_t delta) {
        for (auto& x : d)
            if (x.level == level && x.bucket == bucket) return void(x.delta += delta);
        d.push_back({level, bucket, delta});
    };
    if (from) {
        add(kFineLevel, FineBucket(*from), -1);
        add(kCoarseLevel, CoarseBucket(*from), -1);
    }
    add(kFineLevel, FineBucket(to), +1);
    add(kCoarseLevel, CoarseBucket(to), +1);
    std::erase_if(d, [](const BucketDelta& x) { return x.delta == 0; });
    std::sort(d.begin(), d.end(), [](const BucketDelta& a, const BucketDelta& b) {
        return a.level != b.level ? a.level < b.level : a.bucket < b.bucket;
    });
    return d;
}

} // namespace tetherorb::services::internal
