#include "pipe_reader.h"

#include <cstring>

namespace {

constexpr DWORD kChunk = 4096;

}  // namespace

bool PipeReader::Fill() {
    if (taken_ == buffered_.size()) {
        buffered_.clear();
        taken_ = 0;
    }
    const std::size_t had = buffered_.size();
    buffered_.resize(had + kChunk);
    DWORD got = 0;
    const bool read = ReadFile(from_, buffered_.data() + had, kChunk, &got, nullptr) && got > 0;
    buffered_.resize(had + got);
    return read;
}

bool PipeReader::Read(void* into, DWORD size) {
    while (buffered_.size() - taken_ < size)
        if (!Fill()) return false;
    std::memcpy(into, buffered_.data() + taken_, size);
    taken_ += size;
    return true;
}

std::string PipeReader::ReadLine() {
    std::size_t end;
    while ((end = buffered_.find('\n', taken_)) == std::string::npos)
        if (!Fill()) {
            std::string rest = buffered_.substr(taken_);
            taken_ = buffered_.size();
            return rest;
        }
    std::string line = buffered_.substr(taken_, end - taken_);
    taken_ = end + 1;
    return line;
}
