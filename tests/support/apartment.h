// COM for the calling thread while the guard lives: a single-threaded apartment, or OLE on top
// of one for tests of in-place activation, property frames and other OLE services.
//
//   support::Apartment com(support::Apartment::Kind::ole);
//   ASSERT_EQ(support::Hr(com.result()), support::Hr(S_OK));
#pragma once

#include <windows.h>

namespace support {

class Apartment {
public:
    enum class Kind { com, ole };

    explicit Apartment(Kind kind = Kind::com);
    ~Apartment();  // leaves the apartment only when it was entered
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

    HRESULT result() const { return result_; }  // CoInitializeEx's or OleInitialize's answer

private:
    Kind kind_;
    HRESULT result_;
};

}  // namespace support
