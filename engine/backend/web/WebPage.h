#pragma once
#include <string>

namespace wob {

// The page around the game in a browser (built for the web only; the page's own script is
// web/page.js). The data folder is an IndexedDB-backed folder that the page loads before the
// game starts; what is written to it stays in memory until it is copied back.
class WebPage {
public:
    // Copies the data folder to IndexedDB (the page runs one copy at a time and repeats it once
    // when asked again meanwhile, so a burst of writes costs at most two copies).
    static void FlushSaves();
    // Opens `url` in a new tab that gets no handle back to the game's page. False (logged) when
    // the browser blocked it.
    static bool OpenInNewTab(const std::string& url);
};

}  // namespace wob
