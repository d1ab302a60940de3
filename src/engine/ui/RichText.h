// Colour markup of labels: "<color=#RRGGBBAA>" or "<color=#RRGGBB>" up to the matching "</color>".
// Tags nest (the innermost colour counts). A tag without its partner (an opening tag never closed, a
// closing tag with nothing open) or with a colour that is not one of the two forms is shown as text.
// Three entities stand for the characters that markup uses: "&lt;", "&gt;" and "&amp;" show '<', '>' and
// '&' and never start or end a tag, so that any text can be shown as typed inside a colour (escape it
// with `RichText::Escape`). Any other '&' is shown as it is.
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
    // `text` with '&', '<' and '>' written as their entities: Parse shows it exactly as given.
    static std::string Escape(std::string_view text);
    // The same, appended to `out`.
    static void AppendEscaped(std::string& out, std::string_view text);
};

} // namespace engine
