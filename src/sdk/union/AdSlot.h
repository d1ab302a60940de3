// The ad network SDK's request for one placement, made with its builder:
//
//   AdSlot slot = AdSlot::Builder().SetCodeId(id).SetSupportDeepLink(true).SetImageAcceptedSize(1080, 1920)
//                     .SetOrientation(AdOrientation::Vertical).Build();
#pragma once

#include <string>

namespace ByteDance::Union {

enum class AdOrientation { Vertical = 1, Horizontal = 2 };
enum class AdSlotType { Banner = 1, InteractionAd = 2, Feed = 5 };

// A plain value. Without any setter called it asks for one vertical feed ad with an empty code id,
// a size of 0 by 0 and no deep links.
struct AdSlot {
    std::string codeId;
    bool supportDeepLink = false;
    int imageWidth = 0;
    int imageHeight = 0;
    AdOrientation orientation = AdOrientation::Vertical;
    std::string userId;
    AdSlotType nativeAdType = AdSlotType::Feed;
    int adCount = 1;

    // Declared here and defined below, because the builder holds an AdSlot by value and so needs
    // the complete type.
    class Builder;
};

// The setters store their argument unchecked and return the same builder, so calls chain in any
// order and the last value set wins.
class AdSlot::Builder {
public:
    Builder& SetCodeId(std::string id) {
        slot_.codeId = std::move(id);
        return *this;
    }
    Builder& SetSupportDeepLink(bool allowed) {
        slot_.supportDeepLink = allowed;
        return *this;
    }
    Builder& SetImageAcceptedSize(int width, int height) {
        slot_.imageWidth = width;
        slot_.imageHeight = height;
        return *this;
    }
    Builder& SetOrientation(AdOrientation o) {
        slot_.orientation = o;
        return *this;
    }
    Builder& SetUserID(std::string id) {
        slot_.userId = std::move(id);
        return *this;
    }
    Builder& SetNativeAdType(AdSlotType type) {
        slot_.nativeAdType = type;
        return *this;
    }
    Builder& SetAdCount(int count) {
        slot_.adCount = count;
        return *this;
    }
    // Returns a copy, so a builder can be reused: build with a count of 1, set 3 and build again,
    // and the first slot still has 1.
    AdSlot Build() const { return slot_; }

private:
    AdSlot slot_;
};

} // namespace ByteDance::Union
