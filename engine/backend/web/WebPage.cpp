#include "engine/backend/web/WebPage.h"

#include <emscripten.h>

#include "engine/log/Log.h"

namespace wob {

void WebPage::FlushSaves() {
    EM_ASM({
        if (Module.wobFlushSaves) Module.wobFlushSaves();
    });
}

bool WebPage::OpenInNewTab(const std::string& url) {
    // Opened without "noopener" so that a blocked pop-up can be told apart (null), then cut off.
    const int opened = EM_ASM_INT(
        {
            var tab = window.open(UTF8ToString($0), '_blank');
            if (!tab) return 0;
            tab.opener = null;
            return 1;
        },
        url.c_str());
    if (!opened) Log::Warning("The browser blocked the new tab for " + url);
    return opened != 0;
}

}  // namespace wob
