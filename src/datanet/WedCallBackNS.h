// Callback objects that decode an answer body before handing it on: bytes (WedCallBackBYS), UTF-8 text
// (WedCallBackSS, a byte-order mark dropped) or a JSON tree (WedCallBackJS, in WedCallBackJS.h).
//
//   auto call = std::make_shared<WedCallBackSS>([](const std::string& url, std::string text) { ... },
//                                               [](const std::string& url, const std::string& e) { ... });
//   HttpQuest::QuestData(url, call);
//
// A body that the form cannot decode goes to the error callback, never out as an exception.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datanet/IWebCallBack.h"

namespace NXBasic::Common {

template <typename T> class WedCallBackNS : public IWebCallBack {
public:
    using Result = T;
    using DataCallback = std::function<void(const std::string& url, T data)>;
    using ErrorCallback = std::function<void(const std::string& url, const std::string& error)>;

    WedCallBackNS(DataCallback onDataBack = nullptr, ErrorCallback onError = nullptr)
        : onDataBack(std::move(onDataBack)), onError(std::move(onError)) {}

    void Send(const std::string& url, const std::vector<uint8_t>& d) override {
        std::string error;
        std::optional<T> data = ConvertData(d, error);
        if (!data) return Error(url, error);
        Deliver(url, std::move(*data));
    }
    void Error(const std::string& url, const std::string& e) override {
        if (onError) onError(url, ConvertError(e));
    }
    void Deliver(const std::string& url, T data) {
        if (onDataBack) onDataBack(url, std::move(data));
    }

    // The decoded body, or none with the reason in `error`. The base form decodes nothing.
    virtual std::optional<T> ConvertData(const std::vector<uint8_t>& d, std::string& error) {
        (void)d;
        (void)error;
        return T{};
    }
    virtual std::string ConvertError(const std::string& e) { return e; }

    DataCallback onDataBack;
    ErrorCallback onError;
};

class WedCallBackBYS : public WedCallBackNS<std::vector<uint8_t>> {
public:
    using WedCallBackNS::WedCallBackNS;
    std::optional<std::vector<uint8_t>> ConvertData(const std::vector<uint8_t>& d, std::string&) override {
        return d;
    }
};

class WedCallBackSS : public WedCallBackNS<std::string> {
public:
    using WedCallBackNS::WedCallBackNS;
    std::optional<std::string> ConvertData(const std::vector<uint8_t>& d, std::string&) override {
        return Text(d);
    }
    // The body as UTF-8 text without a leading byte-order mark.
    static std::string Text(const std::vector<uint8_t>& d) {
        size_t skip = d.size() >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF ? 3 : 0;
        return std::string(d.begin() + static_cast<std::ptrdiff_t>(skip), d.end());
    }
};

} // namespace NXBasic::Common
