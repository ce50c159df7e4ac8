/*
 * Detects physical memory once at construction, and filters links by scheme and characters before
 * recording them and handing them on.
 */
#include "platform/SystemServices.h"

#include <unistd.h>

#include "platform/Log.h"

namespace tp {

SystemServices::SystemServices() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    // Multiplied as doubles to avoid integer overflow; 2097152 pages of 4096 bytes give 8192 MB.
    // If sysconf fails, the header's default stays.
    if (pages > 0 && size > 0) detectedMemoryMB_ = int((double(pages) * double(size)) / (1024.0 * 1024.0));
}

bool isWebLink(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("http://") || starts("https://"))) return false;
    // No control characters or blanks: the link goes to an opener as one argument.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;
    return url.size() > 8;
}

bool SystemServices::openURL(const std::string& url) {
    if (!isWebLink(url)) {
        Log::warning("refused to open a link that is not http or https: " + url);
        return false;
    }
    // Recorded even when no opener is set; the link is then just logged and the call still returns
    // true.
    openedLinks.push_back(url);
    if (linkOpener)
        linkOpener(url);
    else
        Log::info("open link: " + url);
    return true;
}

}  // namespace tp
