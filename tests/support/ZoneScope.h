// SPDX-License-Identifier: MIT
#pragma once
// The local time zone of the C library for one scope.

#include <cstdlib>
#include <ctime>
#include <string>

namespace yotsubane::test {

#ifdef _WIN32
// The C runtime of Windows reads TZ only as a name and the hours west of UTC.
inline constexpr const char* kTokyoZone = "JST-9";
#else
inline constexpr const char* kTokyoZone = "Asia/Tokyo";
#endif

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
#ifdef _MSC_VER
#pragma warning(suppress : 4996) // the value is copied at once
#endif
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        if (hadZone_) oldZone_ = old;
        Set(zone);
    }
    ~ZoneScope() { hadZone_ ? Set(oldZone_.c_str()) : Set(nullptr); }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    // Null unsets TZ.
    static void Set(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone ? zone : "");
        _tzset();
#else
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }

    std::string oldZone_;
    bool hadZone_ = false;
};

} // namespace yotsubane::test
