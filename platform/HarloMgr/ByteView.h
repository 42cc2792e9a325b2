// A bounds-checked window on bytes read from a file: every read says whether it fitted, so
// that a parser of outside data never reads past its buffer.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

class ByteView {
public:
    ByteView() = default;
    ByteView(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    size_t Size() const { return size_; }
    const unsigned char* Data() const { return data_; }

    bool Has(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }

    // The part [offset, offset + length); an empty view when it does not fit.
    ByteView Sub(size_t offset, size_t length) const
    {
        return Has(offset, length) ? ByteView(data_ + offset, length) : ByteView();
    }

    bool U8(size_t offset, uint8_t& value) const
    {
        if (!Has(offset, 1))
            return false;
        value = data_[offset];
        return true;
    }

    bool U16(size_t offset, uint16_t& value) const
    {
        if (!Has(offset, 2))
            return false;
        value = static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
        return true;
    }

    bool U32(size_t offset, uint32_t& value) const
    {
        if (!Has(offset, 4))
            return false;
        value = static_cast<uint32_t>(data_[offset]) | (static_cast<uint32_t>(data_[offset + 1]) << 8) |
                (static_cast<uint32_t>(data_[offset + 2]) << 16) | (static_cast<uint32_t>(data_[offset + 3]) << 24);
        return true;
    }

private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};
