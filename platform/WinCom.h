// SPDX-License-Identifier: MIT
#pragma once
// COM for one call: a single-threaded apartment, which the shell's file
// operations need, and interfaces that release themselves.

#include <objbase.h>

#include <memory>
#include <thread>
#include <type_traits>

namespace yotsubane {

struct ComReleaser {
    void operator()(IUnknown* p) const { p->Release(); }
};
template <class T> using ComPtr = std::unique_ptr<T, ComReleaser>;

// Joins the calling thread to a single-threaded apartment for one scope.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize(); // S_FALSE is counted too
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool Joined() const { return SUCCEEDED(result_); }
    // The thread was already in a multithreaded apartment, which stays.
    bool ThreadIsElsewhere() const { return result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// `work()` in a single-threaded apartment: the caller's thread, or one of its
// own when the caller made its thread multithreaded. A value-initialised
// result when COM cannot start at all.
template <class Work> std::invoke_result_t<Work> InSingleThreadedApartment(Work&& work) {
    using Result = std::invoke_result_t<Work>;
    {
        const ComApartment here;
        if (here.Joined()) return work();
        if (!here.ThreadIsElsewhere()) return Result{};
    }
    Result result{};
    std::thread([&] {
        const ComApartment own;
        if (own.Joined()) result = work();
    }).join();
    return result;
}

} // namespace yotsubane
