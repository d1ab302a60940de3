// HTTP GET of a URL, at most one request per URL at a time, with a fixed 5-second time-out, for callers that
// tick OnUpdate once per frame (it also ticks HttpQuestCache). Static; main thread only.
//
//   HttpQuest::QuestData(url, std::make_shared<WedCallBackSS>(onText, onError));
//   ... every frame: HttpQuest::OnUpdate();
//
// A second request for a URL that is pending is refused at once with the error "downloading"; one that
// has no answer within 5 s gets "请求超时！". OnUpdate takes every finished request out of the list before
// calling back, in list order, so a callback may request again (a retry from the error handler works).
// Each tick reports at most one failure and every success up to it. The list is emptied, without
// callbacks, when the engine shuts down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datanet/IWebCallBack.h"

namespace engine {
struct WebTransfer;
}

namespace NXBasic::Common {

class HttpQuest {
public:
    static constexpr float QuestOutTime = 5.0f;
    static constexpr const char* kDownloading = "downloading";
    static constexpr const char* kTimedOut = "请求超时！";

    struct HttpQuestPD {
        float timer = 0.0f; // real time since start-up at which the request times out
        std::string url;
        std::shared_ptr<engine::WebTransfer> www;
        std::shared_ptr<IWebCallBack> call;
    };

    // True when the GET was started; false when it was refused (the call's Error has been called).
    static bool QuestData(const std::string& url, std::shared_ptr<IWebCallBack> call);
    static void OnUpdate();
    // Also clears HttpQuestCache. Pending requests are aborted without callbacks.
    static void Clear();
    static size_t pending();
};

} // namespace NXBasic::Common
