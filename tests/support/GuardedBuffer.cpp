/*
 * Reserves whole pages plus one guard page and moves the copy up against the guard's edge.
 */
#include "GuardedBuffer.h"

#include <windows.h>

#include <string.h>

#include <stdexcept>

GuardedBuffer::GuardedBuffer(const std::string& bytes, Placement placement) : size_(bytes.size())
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // With 4096-byte pages, 5000 bytes need 2 data pages; with the guard after them, the copy
    // starts at 8192 - 5000 = 3192. An empty input still gets one page.
    const size_t dataPages = (size_ + page - 1) / page + (size_ == 0 ? 1 : 0);
    const size_t total = (dataPages + 1) * page;
    base_ = VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!base_)
        throw std::runtime_error("VirtualAlloc failed");
    unsigned char* base = static_cast<unsigned char*>(base_);
    unsigned char* guard;
    if (placement == kGuardAfter) {
        guard = base + dataPages * page;
        data_ = guard - size_;
    } else {
        guard = base;
        data_ = base + page;
    }
    memcpy(data_, bytes.data(), size_);
    DWORD old;
    if (!VirtualProtect(guard, page, PAGE_NOACCESS, &old)) {
        // The destructor does not run after a throwing constructor.
        VirtualFree(base_, 0, MEM_RELEASE);
        throw std::runtime_error("VirtualProtect failed");
    }
}

GuardedBuffer::~GuardedBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
