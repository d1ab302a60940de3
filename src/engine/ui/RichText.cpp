/*
 * Turns text with colour tags and character entities into runs of one colour each, and escapes
 * plain text so that it comes through unchanged. Parse cuts the markup into tokens, pairs the
 * tags, then walks the tokens with a stack of colours, appending text to the runs. Tags are found
 * before entities are decoded, so an escaped tag is shown and never acts as one.
 */
#include "engine/ui/RichText.h"

namespace engine {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

struct Token {
    size_t begin, end; // bytes of the markup
    enum Kind { Text, Open, Close } kind;
    Color color;
    // Set on both tags of a pair; a tag left without it is shown as text.
    bool matched = false;
};

// An opening tag at `pos` with a colour of either form; its end in `end`.
bool ReadOpenTag(std::string_view s, size_t pos, size_t& end, Color& color) {
    if (s.compare(pos, kOpen.size(), kOpen) != 0) return false;
    size_t close = s.find('>', pos + kOpen.size());
    if (close == std::string_view::npos) return false;
    std::string_view value = s.substr(pos + kOpen.size(), close - pos - kOpen.size());
    // Either # with six digits or # with eight; checking the length first also keeps an empty
    // value from being indexed below.
    if (value.size() != 7 && value.size() != 9) return false;
    if (value[0] != '#') return false;
    if (!Color::TryParseHtml(std::string(value), color)) return false;
    end = close + 1;
    return true;
}

struct Entity {
    std::string_view name;
    char shown;
};
constexpr Entity kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};

// Appends `text` to `run` with its entities turned into the characters they stand for.
void AppendDecoded(std::string& run, std::string_view text) {
    // One pass, with decoded characters never read again: "&amp;lt;" gives "&lt;", not "<".
    for (size_t pos = 0; pos < text.size();) {
        size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            run.append(text.substr(pos));
            return;
        }
        run.append(text.substr(pos, amp - pos));
        pos = amp + 1;
        // An ampersand that begins none of the known entities stands for itself, and reading goes
        // on just after it.
        char shown = '&';
        for (const Entity& e : kEntities)
            if (text.compare(amp, e.name.size(), e.name) == 0) {
                shown = e.shown;
                pos = amp + e.name.size();
                break;
            }
        run.push_back(shown);
    }
}

void Append(std::vector<RichTextRun>& out, std::string_view text, Color color) {
    if (text.empty()) return;
    // Neighbouring pieces of equal colour share a run, so a tag that does not change the colour
    // does not split the text.
    if (out.empty() || out.back().color != color) out.push_back({std::string(), color});
    AppendDecoded(out.back().text, text);
}

} // namespace

// Replaces whatever `out` held; empty text leaves no runs at all.
void RichText::Parse(std::string_view s, Color base, std::vector<RichTextRun>& out) {
    bool plain = true;
    for (const char c : s)
        if (c == '<' || c == '&') {
            plain = false;
            break;
        }
    if (plain) {
        // Text without markup, the most common: one run, whose string keeps its room from the last parse.
        if (s.empty()) {
            out.clear();
            return;
        }
        out.resize(1);
        out[0].text.assign(s);
        out[0].color = base;
        return;
    }
    out.clear();
    // Entities alone cannot change the colour, so the tokens are skipped.
    if (s.find('<') == std::string_view::npos) {
        Append(out, s, base);
        return;
    }
    std::vector<Token> tokens;
    size_t textStart = 0;
    for (size_t pos = 0; pos < s.size();) {
        size_t end = 0;
        Color color;
        Token::Kind kind = Token::Text;
        if (s[pos] == '<') {
            if (ReadOpenTag(s, pos, end, color))
                kind = Token::Open;
            else if (s.compare(pos, kClose.size(), kClose) == 0) {
                kind = Token::Close;
                end = pos + kClose.size();
            }
        }
        if (kind == Token::Text) {
            // A '<' that begins no known tag falls in here too and stays part of the surrounding
            // text.
            ++pos;
            continue;
        }
        if (pos > textStart) tokens.push_back({textStart, pos, Token::Text, {}});
        tokens.push_back({pos, end, kind, color});
        // The next token starts where this one ends, so the tokens cover the string without gaps
        // and no character is lost.
        pos = textStart = end;
    }
    if (textStart < s.size()) tokens.push_back({textStart, s.size(), Token::Text, {}});

    // Pair the tags; whatever stays unpaired is text.
    std::vector<size_t> open;
    // A closing tag pairs with the nearest open one. In
    // "<color=#ff0000>a<color=#00ff00>b</color>c" the inner tag gets the close; the outer one is
    // shown in the base colour along with the a, b is green and c is back to base.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Open) {
            open.push_back(i);
        } else if (tokens[i].kind == Token::Close && !open.empty()) {
            tokens[i].matched = tokens[open.back()].matched = true;
            open.pop_back();
        }
    }
    // The base stays at the bottom: matched tags nest, so each pop removes a colour pushed
    // earlier. An inner colour replaces the outer one whole, alpha included.
    std::vector<Color> colors{base};
    for (const Token& t : tokens) {
        if (t.kind != Token::Text && t.matched) {
            if (t.kind == Token::Open)
                colors.push_back(t.color);
            else
                colors.pop_back();
            continue;
        }
        Append(out, s.substr(t.begin, t.end - t.begin), colors.back());
    }
}

std::string RichText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

void RichText::AppendEscaped(std::string& out, std::string_view text) {
    // Going byte by byte leaves UTF-8 intact, as the bytes of longer characters never equal these
    // three. Ampersands are escaped as well, so text that already reads "&lt;" survives Parse as
    // written.
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

} // namespace engine
