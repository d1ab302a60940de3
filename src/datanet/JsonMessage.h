// The base of every record of the HTTP transport: JSON by field name.
//
// Serialize writes every field in declaration order, named exactly as the field, with no indentation:
// integers as JSON integers, floats in the shortest decimal form that reads back to the same float with a
// point as decimal separator (a whole value keeps ".0"), strings as JSON strings (none as null), lists as
// arrays of objects; UTF-8 without a byte-order mark.
//
// Deserialize matches members to fields by name regardless of letter case (an exact match first), ignores
// members without a field and leaves fields without a member at their defaults. Bytes that are absent or
// hold JSON null give none; bytes that are not a JSON object of the record's shape give none and log an
// error on the Net channel, so an answer the record cannot read changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datanet/IMessage.h"
#include "datanet/JsonFields.h"

namespace Halvard::DataNet {

class JsonMessage : public IMessage, public JsonRecord {
public:
    void ToData(std::vector<uint8_t>& bytes) const override { bytes = Serialize(*this); }
    // Answers are decoded with Deserialize instead.
    void FromData(std::span<const uint8_t>) override {}
    std::vector<uint8_t> GetBytes() const { return Serialize(*this); }

    static std::vector<uint8_t> Serialize(const JsonRecord& record);
    static std::string SerializeText(const JsonRecord& record);

    template <typename T>
    static std::optional<T> Deserialize(const std::optional<std::vector<uint8_t>>& bytes) {
        if (!bytes) return std::nullopt;
        return Deserialize<T>(std::span<const uint8_t>(*bytes));
    }
    template <typename T> static std::optional<T> Deserialize(const std::vector<uint8_t>& bytes) {
        return Deserialize<T>(std::span<const uint8_t>(bytes));
    }
    template <typename T> static std::optional<T> Deserialize(std::span<const uint8_t> bytes) {
        T record{};
        if (!ReadInto(bytes, record, TypeLabel<T>())) return std::nullopt;
        return record;
    }

    // Reads bytes into a record; false (and an error logged, naming the label) when they cannot be read,
    // and false without a log for JSON null and empty bytes, which mean "no record".
    static bool ReadInto(std::span<const uint8_t> bytes, JsonRecord& record, std::string_view label);
    // The shortest text of a float that reads back to the same float; "1.0" for a whole 1.
    static std::string FloatText(float value);

private:
    template <typename T> static std::string_view TypeLabel() {
        if constexpr (requires { T::RecordName; })
            return T::RecordName;
        else
            return "record";
    }
};

} // namespace Halvard::DataNet
