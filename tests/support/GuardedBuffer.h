// A copy of some bytes placed against a PAGE_NOACCESS page, so that a read one byte past the
// end (or, with kGuardBefore, one byte before the start) faults at once.
#pragma once

#include <stddef.h>

#include <string>

class GuardedBuffer {
public:
    enum Placement { kGuardAfter, kGuardBefore };

    explicit GuardedBuffer(const std::string& bytes, Placement placement = kGuardAfter);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    const unsigned char* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    void* base_ = nullptr;
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};
