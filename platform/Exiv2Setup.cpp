// SPDX-License-Identifier: MIT
#include "Exiv2Setup.h"

#include <mutex>

namespace yotsubane {
namespace {

void LockXmp(void* data, bool lock) {
    auto* mutex = static_cast<std::mutex*>(data);
    lock ? mutex->lock() : mutex->unlock();
}

} // namespace

// exiv2 keeps process-wide state that is not safe to set up from several
// threads at once: its XMP toolkit and its log level. Set both once, before
// the first read, with a lock for the namespaces that XMP packets register
// as they are read, and switch on the reader of HEIF, AVIF and CR3.
void PrepareExiv2() {
    static std::mutex xmpNamespaces;
    static const bool ready = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(&LockXmp, &xmpNamespaces);
        Exiv2::enableBMFF(true);
        return true;
    }();
    (void)ready;
}

bool IsVideo(const Exiv2::Image& image) { return image.mimeType().rfind("video/", 0) == 0; }

} // namespace yotsubane
