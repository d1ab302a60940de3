// XML text from and back to records. A record names its element and lists its fields, in order:
//
//   struct Score {
//       static constexpr const char* kXmlName = "Score";
//       int best = 0; std::string name; std::vector<int> history;
//       template <typename V> void Fields(V& v) { v("best", best); v("name", name); v("history", history); }
//   };
//   std::optional<std::string> text = XmlTool::SaveToXml(&score);   // <Score><best>3</best>...</Score>
//   std::optional<Score> back = XmlTool::LoadFromXml<Score>(*text);
//
// Fields may be integers, reals, bools ("true"/"false"), strings, nested records and vectors of any of
// these (one child element per item, named "int", "float", "double", "boolean", "string" or the record's
// kXmlName). Reals are written so that they read back exactly. Reading leaves a missing field at its default;
// text that is not XML, a root of another name or a value that does not read as its field's kind gives none
// with an error logged.
#pragma once

#include <charconv>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace NXBasic::Common {

namespace xml_detail {

template <typename T>
concept Record = requires {
    T::kXmlName;
};
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};

template <typename T> const char* ItemName() {
    if constexpr (std::is_same_v<T, bool>)
        return "boolean";
    else if constexpr (std::is_integral_v<T>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return T::kXmlName;
}

std::string RealText(double value, bool single);
void LogFailure(const std::string& what);

struct Writer {
    explicit Writer(pugi::xml_node at) : node(at) {}
    pugi::xml_node node;
    template <typename T> void operator()(const char* name, const T& value) {
        Put(node.append_child(name), value);
    }
    template <typename T> static void Put(pugi::xml_node at, const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            at.text() = value ? "true" : "false";
        else if constexpr (std::is_integral_v<T>)
            at.text() = std::to_string(value).c_str();
        else if constexpr (std::is_floating_point_v<T>)
            at.text() = RealText(value, std::is_same_v<T, float>).c_str();
        else if constexpr (std::is_same_v<T, std::string>)
            at.text() = value.c_str();
        else if constexpr (IsVector<T>::value) {
            for (const auto& item : value)
                Put(at.append_child(ItemName<typename T::value_type>()), item);
        } else {
            Writer inner(at);
            const_cast<T&>(value).Fields(inner);
        }
    }
};

struct Reader {
    explicit Reader(pugi::xml_node at) : node(at) {}
    pugi::xml_node node;
    bool ok = true;
    std::string problem;
    template <typename T> void operator()(const char* name, T& value) {
        pugi::xml_node child = node.child(name);
        if (child) Get(child, value, name);
    }
    template <typename T> void Get(pugi::xml_node at, T& value, const char* name) {
        std::string text = at.text().get();
        if constexpr (std::is_same_v<T, bool>) {
            if (text == "true")
                value = true;
            else if (text == "false")
                value = false;
            else
                Fail(name, text);
        } else if constexpr (std::is_arithmetic_v<T>) {
            T parsed{};
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
            if (ec != std::errc() || end != text.data() + text.size())
                Fail(name, text);
            else
                value = parsed;
        } else if constexpr (std::is_same_v<T, std::string>) {
            value = text;
        } else if constexpr (IsVector<T>::value) {
            T items;
            for (pugi::xml_node item : at.children(ItemName<typename T::value_type>()))
                Get(item, items.emplace_back(), name);
            value = std::move(items);
        } else {
            Reader inner(at);
            value.Fields(inner);
            if (!inner.ok) Fail(name, inner.problem);
        }
    }
    void Fail(const char* name, const std::string& text) {
        if (ok) problem = std::string("<") + name + "> " + text;
        ok = false;
    }
};

} // namespace xml_detail

class XmlTool {
public:
    // None for a null object. The root element is rootName when one is given, else T::kXmlName.
    template <xml_detail::Record T>
    static std::optional<std::string> SaveToXml(const T* object, std::string_view rootName = {}) {
        if (!object) return std::nullopt;
        pugi::xml_document doc;
        pugi::xml_node decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "utf-8";
        std::string root = rootName.empty() ? std::string(T::kXmlName) : std::string(rootName);
        xml_detail::Writer::Put(doc.append_child(root.c_str()), *object);
        return Text(doc);
    }

    // None for empty text. The root element may have any name (SaveToXml may have given it another).
    template <xml_detail::Record T> static std::optional<T> LoadFromXml(std::string_view text) {
        if (text.empty()) return std::nullopt;
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed || !doc.document_element()) {
            xml_detail::LogFailure(std::string("the text is not XML: ") + parsed.description());
            return std::nullopt;
        }
        T made{};
        xml_detail::Reader reader(doc.document_element());
        made.Fields(reader);
        if (!reader.ok) {
            xml_detail::LogFailure(std::string(T::kXmlName) + ": " + reader.problem +
                                   " does not read as its field");
            return std::nullopt;
        }
        return made;
    }

private:
    static std::string Text(const pugi::xml_document& doc);
};

} // namespace NXBasic::Common
