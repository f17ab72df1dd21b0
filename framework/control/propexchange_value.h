// One exchanged property as the media see it: the control's member, its default if it has one,
// and its two persisted forms (a typed VARIANT for bags, the binary form for streams). The typed
// values behind the PX_ functions implement it; the media in propexchange_media.cpp use it.
#pragma once
#include <objidl.h>
#include "framework/core/variant.h"

class PropertyValue {
public:
    virtual ~PropertyValue() = default;

    // The type a bag is asked for and given.
    virtual VARTYPE VariantType() const = 0;
    virtual Variant ToVariant() const = 0;
    // typed is of VariantType().
    virtual void FromVariant(const VARIANT& typed) = 0;

    virtual HRESULT WriteTo(IStream* stream) const = 0;
    // The value is unchanged when the read fails.
    virtual HRESULT ReadFrom(IStream* stream) = 0;

    // Takes the default; a value without one stays as it is.
    virtual void Reset() = 0;
};
