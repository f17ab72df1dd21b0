#include "read_stamp.h"

ReadStamp::ReadStamp(HANDLE section) : section_(section) {
    if (section_) view_.reset(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONGLONG)));
    reading_ = static_cast<volatile LONGLONG*>(view_.get());
}

ReadStamp ReadStamp::Make(const std::string& name) {
    return ReadStamp(
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONGLONG), name.c_str()));
}

ReadStamp ReadStamp::Open(const std::string& name) {
    return ReadStamp(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()));
}

void ReadStamp::TakeNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    *reading_ = now.QuadPart;
}
