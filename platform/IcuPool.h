// SPDX-License-Identifier: MIT
#pragma once
// Copies of one ICU object for conversions that run on several threads at
// once: a transliterator or break iterator keeps state while it works, and
// cloning one costs far more than a name.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace yotsubane {

template <class T> class TIcuPool {
public:
    explicit TIcuPool(std::unique_ptr<T> first) : first_(std::move(first)) {}

    // A copy of its own for the caller, back in the pool when the lease ends.
    class TLease {
    public:
        TLease(const TIcuPool& pool, std::unique_ptr<T> object) : pool_(pool), object_(std::move(object)) {}
        ~TLease() { pool_.GiveBack(std::move(object_)); }
        TLease(const TLease&) = delete;
        TLease& operator=(const TLease&) = delete;
        T& operator*() const { return *object_; }
        T* operator->() const { return object_.get(); }

    private:
        const TIcuPool& pool_;
        std::unique_ptr<T> object_;
    };

    TLease Take() const {
        {
            const std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                std::unique_ptr<T> object = std::move(spare_.back());
                spare_.pop_back();
                return {*this, std::move(object)};
            }
        }
        return {*this, std::unique_ptr<T>(first_->clone())};
    }

private:
    void GiveBack(std::unique_ptr<T> object) const {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(object));
    }

    std::unique_ptr<T> first_; // never used itself: only cloned
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<T>> spare_;
};

} // namespace yotsubane
