#include "apartment.h"

#include <ole2.h>

namespace support {

Apartment::Apartment(Kind kind)
    : kind_(kind),
      result_(kind == Kind::ole ? OleInitialize(nullptr)
                                : CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

Apartment::~Apartment() {
    if (FAILED(result_)) return;
    if (kind_ == Kind::ole)
        OleUninitialize();
    else
        CoUninitialize();
}

}  // namespace support
