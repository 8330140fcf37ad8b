// SPDX-License-Identifier: MIT
#pragma once
// Bytes of a file or of memory read at any offset, for readers of formats
// whose parts point at each other (a movie's index may follow gigabytes of
// its pictures): nothing is read that is not asked for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace yotsubane {

class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // False unless all `n` bytes at `at` were read.
    virtual bool Read(std::uint64_t at, void* into, std::size_t n) const = 0;
};

class TMemoryBytes final : public TByteSource {
public:
    TMemoryBytes(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t at, void* into, std::size_t n) const override;

private:
    const unsigned char* data_;
    std::size_t size_;
};

// A regular file opened for reading; null for anything else (a folder, a
// FIFO, which would block) or a file that cannot be opened.
std::unique_ptr<TByteSource> OpenFileBytes(const std::string& path);

} // namespace yotsubane
