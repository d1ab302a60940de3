// Colour markup of labels: "<color=#RRGGBBAA>" or "<color=#RRGGBB>" up to the matching "</color>".
// Tags nest (the innermost colour counts). A tag without its partner (an opening tag never closed, a
// closing tag with nothing open) or with a colour that is not one of the two forms is shown as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct RichTextRun {
    std::string text;
    Color color;
    friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

class RichText {
public:
    // The visible runs of `markup`, in order; text outside any tag has `base`. Consecutive text of one
    // colour is one run. `out` is cleared first (and keeps its capacity).
    static void Parse(std::string_view markup, Color base, std::vector<RichTextRun>& out);
};

} // namespace engine
