// Records by field name: each record lists its fields once, in order, to a visitor, and the JSON writer and
// reader of JsonMessage are such visitors. This is the whole of the "reflection" the transport needs.
//
//   void VisitFields(JsonFields& f) override { f.Field("KindID", KindID); f.Field("list", list); }
//
// Strings and lists are optional: an absent string is written as null, and a member that is missing or
// null reads as none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvard::DataNet {

class JsonFields;

class JsonRecord {
public:
    virtual ~JsonRecord() = default;
    virtual void VisitFields(JsonFields& fields) = 0;
};

// A list field seen through the visitor, whatever its element type.
class JsonListAccess {
public:
    virtual ~JsonListAccess() = default;
    virtual bool present() const = 0;
    virtual void SetAbsent() = 0;
    virtual size_t size() const = 0;
    virtual void Resize(size_t count) = 0; // makes the list present
    virtual JsonRecord& At(size_t index) = 0;
};

class JsonFields {
public:
    virtual ~JsonFields() = default;
    virtual void Field(std::string_view name, int32_t& value) = 0;
    virtual void Field(std::string_view name, int64_t& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, std::optional<std::string>& value) = 0;
    virtual void List(std::string_view name, JsonListAccess& list) = 0;

    template <typename T> void Field(std::string_view name, std::optional<std::vector<T>>& list) {
        struct Access final : JsonListAccess {
            std::optional<std::vector<T>>& l;
            explicit Access(std::optional<std::vector<T>>& l) : l(l) {}
            bool present() const override { return l.has_value(); }
            void SetAbsent() override { l.reset(); }
            size_t size() const override { return l ? l->size() : 0; }
            void Resize(size_t count) override {
                if (!l) l.emplace();
                l->resize(count);
            }
            JsonRecord& At(size_t index) override { return (*l)[index]; }
        } access(list);
        List(name, access);
    }
};

} // namespace Halvard::DataNet
