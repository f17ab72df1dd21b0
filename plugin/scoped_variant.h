// A VARIANT that is cleared when it goes out of scope.
#pragma once

#include <windows.h>
#include <oleauto.h>

struct ScopedVariant : VARIANT {
    ScopedVariant() { VariantInit(this); }
    ~ScopedVariant() { VariantClear(this); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
};
