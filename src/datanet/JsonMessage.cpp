/*
 * Turns records into JSON text and back by handing a visitor to their VisitFields. Writer appends
 * each visited field to one string, and Reader looks each one up in a parsed object. Lists recurse
 * with a new visitor per element, so nested records take the same path. Reader collects its first
 * error as text instead of throwing, and ReadInto logs it and returns false.
 */
#include "datanet/JsonMessage.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace Halvard::DataNet {

namespace {

using nlohmann::json;

// Writes a quoted JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8 text stays as
// it is.
void AppendString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

class Writer final : public JsonFields {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void Begin() { out_ += '{'; }
    void End() { out_ += '}'; }

    void Field(std::string_view name, int32_t& value) override { Name(name), out_ += std::to_string(value); }
    void Field(std::string_view name, int64_t& value) override { Name(name), out_ += std::to_string(value); }
    void Field(std::string_view name, float& value) override {
        Name(name);
        // JSON has no literal for NaN or the infinities, so they are written as quoted strings.
        if (std::isfinite(value))
            out_ += JsonMessage::FloatText(value);
        else
            AppendString(out_, std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
    }
    void Field(std::string_view name, std::optional<std::string>& value) override {
        Name(name);
        if (value)
            AppendString(out_, *value);
        else
            out_ += "null";
    }
    void List(std::string_view name, JsonListAccess& list) override {
        Name(name);
        // An absent list is written as null and an empty one as [], so the two stay distinct.
        if (!list.present()) {
            out_ += "null";
            return;
        }
        out_ += '[';
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out_ += ',';
            // A new Writer per element starts with its own first_ flag, so the element's first
            // field gets no comma, while the text still goes to the shared string.
            Writer element(out_);
            element.Begin();
            list.At(i).VisitFields(element);
            element.End();
        }
        out_ += ']';
    }

private:
    void Name(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        AppendString(out_, name);
        out_ += ':';
    }
    std::string& out_;
    bool first_ = true;
};

// Folds the ASCII letters A to Z and nothing else, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Reads a JSON object into the fields it visits. The first member that cannot be read stops the record.
class Reader final : public JsonFields {
public:
    Reader(const json& object, std::string path) : object_(object), path_(std::move(path)) {}
    const std::string& error() const { return error_; }

    void Field(std::string_view name, int32_t& value) override {
        // Reads through a 64-bit value with 32-bit limits, so a number too large is refused rather
        // than cut off. The field changes only on success.
        int64_t wide = value;
        if (ReadInteger(name, wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
            value = static_cast<int32_t>(wide);
    }
    void Field(std::string_view name, int64_t& value) override {
        ReadInteger(name, value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    }
    void Field(std::string_view name, float& value) override {
        const json* m = Member(name);
        // A missing or null number leaves the field at the value it had before the read.
        if (!m || m->is_null()) return;
        if (!m->is_number()) return Fail(name, "is not a number");
        double d = m->get<double>();
        // Halfway between the largest float and 2^128: anything below rounds to a finite float.
        if (std::fabs(d) >= 3.4028235677973366e38) return Fail(name, "is out of the range of a float");
        value = static_cast<float>(d);
    }
    void Field(std::string_view name, std::optional<std::string>& value) override {
        const json* m = Member(name);
        // A missing member leaves the string untouched, whereas an explicit null clears it.
        if (!m) return;
        if (m->is_null())
            value.reset();
        else if (m->is_string())
            value = m->get<std::string>();
        else
            Fail(name, "is not a string");
    }
    void List(std::string_view name, JsonListAccess& list) override {
        const json* m = Member(name);
        if (!m) return;
        if (m->is_null()) return list.SetAbsent();
        if (!m->is_array()) return Fail(name, "is not an array");
        // The list takes the array's size before any element is read, so after a failure it can
        // hold elements that were never filled.
        list.Resize(m->size());
        for (size_t i = 0; i < m->size() && error_.empty(); ++i) {
            const json& element = (*m)[i];
            // The path prefixes the inner errors: a bad KindID in the third element is reported as
            // list[2].KindID.
            std::string at = path_ + std::string(name) + "[" + std::to_string(i) + "].";
            if (!element.is_object()) {
                // Drops the trailing dot, because the error names the element itself and not one
                // of its fields.
                error_ = at.substr(0, at.size() - 1) + " is not an object";
                return;
            }
            Reader inner(element, at);
            list.At(i).VisitFields(inner);
            if (!inner.error().empty()) error_ = inner.error();
        }
    }

private:
    const json* Member(std::string_view name) const {
        // Once an error is set, every lookup finds nothing. The record's VisitFields still runs to
        // its end, but the remaining fields are left alone.
        if (!error_.empty()) return nullptr;
        auto exact = object_.find(std::string(name));
        // An exact name wins over one that differs in case, so an object holding both "id" and
        // "ID" gives each field its own member.
        if (exact != object_.end()) return &*exact;
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (EqualsIgnoreCase(it.key(), name)) return &*it;
        return nullptr;
    }
    bool ReadInteger(std::string_view name, int64_t& value, int64_t low, int64_t high) {
        const json* m = Member(name);
        if (!m || m->is_null()) return false;
        if (m->is_number_integer()) {
            // Checked before the signed read, since an unsigned value such as 9223372036854775808
            // would turn negative as int64_t and could slip past the range test.
            if (m->is_number_unsigned() && m->get<uint64_t>() > static_cast<uint64_t>(high))
                return Fail(name, "is out of range"), false;
            int64_t v = m->get<int64_t>();
            if (v < low || v > high) return Fail(name, "is out of range"), false;
            value = v;
            return true;
        }
        // Whole numbers written with a fraction or exponent are accepted: 3.0 reads as 3, while
        // 3.5 fails.
        if (m->is_number_float()) {
            double d = m->get<double>();
            if (d != std::floor(d) || d < static_cast<double>(low) || d > static_cast<double>(high))
                return Fail(name, "is not a whole number in range"), false;
            value = static_cast<int64_t>(d);
            return true;
        }
        Fail(name, "is not a number");
        return false;
    }
    void Fail(std::string_view name, std::string_view why) {
        // Keeps the first reason, so the log names the field where reading stopped.
        if (error_.empty()) error_ = path_ + std::string(name) + " " + std::string(why);
    }

    // Held by reference: the parsed document must outlive the reader, as it does in ReadInto and
    // List.
    const json& object_;
    std::string path_;
    std::string error_;
};

} // namespace

// Gives the shortest text that reads back as the same float.
std::string JsonMessage::FloatText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Keeps a whole value recognisable as a float: 3 becomes 3.0. Text with an exponent, such as
    // 1e+20, is left as it is, and so are nan and inf, which the n catches.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string JsonMessage::SerializeText(const JsonRecord& record) {
    std::string out;
    Writer writer(out);
    writer.Begin();
    // The writer only reads the fields it visits.
    const_cast<JsonRecord&>(record).VisitFields(writer);
    writer.End();
    return out;
}

std::vector<uint8_t> JsonMessage::Serialize(const JsonRecord& record) {
    std::string text = SerializeText(record);
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool JsonMessage::ReadInto(std::span<const uint8_t> bytes, JsonRecord& record, std::string_view label) {
    using NXBasic::Common::LogHelper;
    using NXBasic::Common::XDebug;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A leading UTF-8 byte order mark is skipped, so the parser and the blank test below see the
    // text alone.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // With exceptions switched off, bad input comes back as a discarded value.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        // An empty or all-whitespace answer returns false without a log entry, and so does a JSON
        // null below. Other unusable answers are logged under the label.
        bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
        if (!blank) XDebug::LogErrorFormat(LogHelper::Net, "{0}: the answer is not JSON", label);
        return false;
    }
    if (parsed.is_null()) return false;
    if (!parsed.is_object()) {
        XDebug::LogErrorFormat(LogHelper::Net, "{0}: the answer is not a JSON object", label);
        return false;
    }
    Reader reader(parsed, "");
    record.VisitFields(reader);
    // False does not mean the record is untouched: fields visited before the bad one already hold
    // their new values.
    if (!reader.error().empty()) {
        XDebug::LogErrorFormat(LogHelper::Net, "{0}: the answer's {1}", label, reader.error());
        return false;
    }
    return true;
}

} // namespace Halvard::DataNet
