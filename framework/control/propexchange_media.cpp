// The four media of the property exchange: stream, property bag, storage, reset.
#include "framework/control/propexchange.h"

#include <map>
#include <string>
#include <utility>
#include "framework/control/propexchange_value.h"
#include "framework/core/comptr.h"
#include "framework/core/exceptions.h"

namespace {

const wchar_t kContentsStream[] = L"Contents";

// What the media share: the first failure ends the medium's part and is the answer.
class MediumExchange : public CPropExchange {
public:
    HRESULT Result() const { return m_result; }

protected:
    using CPropExchange::CPropExchange;
    HRESULT m_result = S_OK;
};

class StreamSave final : public MediumExchange {
public:
    explicit StreamSave(IStream* stream) : MediumExchange(false), m_stream(stream) {}
    bool ExchangeProp(const char*, PropertyValue& value) override {
        if (SUCCEEDED(m_result)) m_result = value.WriteTo(m_stream);
        return SUCCEEDED(m_result);
    }

private:
    IStream* m_stream;
};

class StreamLoad final : public MediumExchange {
public:
    explicit StreamLoad(IStream* stream) : MediumExchange(true), m_stream(stream) {}
    bool ExchangeProp(const char*, PropertyValue& value) override {
        if (SUCCEEDED(m_result)) m_result = value.ReadFrom(m_stream);
        if (FAILED(m_result)) value.Reset();
        return SUCCEEDED(m_result);
    }

private:
    IStream* m_stream;
};

class BagSave final : public MediumExchange {
public:
    explicit BagSave(IPropertyBag* bag) : MediumExchange(false), m_bag(bag) {}
    bool ExchangeProp(const char* name, PropertyValue& value) override {
        if (SUCCEEDED(m_result)) {
            Variant typed = value.ToVariant();
            m_result = m_bag->Write(CString(name).ToWide().c_str(), typed.get());
        }
        return SUCCEEDED(m_result);
    }

private:
    IPropertyBag* m_bag;
};

class BagLoad final : public MediumExchange {
public:
    explicit BagLoad(IPropertyBag* bag) : MediumExchange(true), m_bag(bag) {}
    bool ExchangeProp(const char* name, PropertyValue& value) override {
        Answer& answer = Read(name, value.VariantType());
        HRESULT hr = answer.result;
        if (SUCCEEDED(hr) && V_VT(answer.value.get()) == VT_EMPTY) hr = E_INVALIDARG;
        Variant typed;
        if (SUCCEEDED(hr)) hr = VariantChangeType(typed.put(), answer.value.get(), 0, value.VariantType());
        if (SUCCEEDED(hr))
            value.FromVariant(*typed.get());
        else
            value.Reset();
        return true;
    }

private:
    struct Answer {
        HRESULT result;
        Variant value;
    };

    // The bag's first answer for a name serves every later exchange of that name in this load.
    Answer& Read(const char* name, VARTYPE type) {
        auto found = m_answers.find(name);
        if (found != m_answers.end()) return found->second;
        Answer answer{S_OK, Variant()};
        VARIANT* slot = answer.value.put();
        *slot = VARIANT{};  // nothing for the destructor to free if the bag leaves it as asked
        V_VT(slot) = type;
        answer.result = m_bag->Read(CString(name).ToWide().c_str(), slot, nullptr);
        if (FAILED(answer.result)) *slot = VARIANT{};
        return m_answers.emplace(name, std::move(answer)).first->second;
    }

    IPropertyBag* m_bag;
    std::map<std::string, Answer> m_answers;
};

class ResetExchange final : public MediumExchange {
public:
    ResetExchange() : MediumExchange(true) {}
    bool ExchangeProp(const char*, PropertyValue& value) override {
        value.Reset();
        return true;
    }
};

HRESULT RunGuarded(MediumExchange& exchange, const PropExchangeRoutine& routine) {
    return AfxGuarded([&]() -> HRESULT {
        routine(&exchange);
        return exchange.Result();
    });
}

template <class Exchange, class Medium>
HRESULT Run(Medium* medium, const PropExchangeRoutine& routine) {
    if (!medium) return E_POINTER;
    Exchange exchange(medium);
    return RunGuarded(exchange, routine);
}

}  // namespace

HRESULT SaveToStream(IStream* stream, const PropExchangeRoutine& routine) {
    return Run<StreamSave>(stream, routine);
}

HRESULT LoadFromStream(IStream* stream, const PropExchangeRoutine& routine) {
    return Run<StreamLoad>(stream, routine);
}

HRESULT SaveToBag(IPropertyBag* bag, const PropExchangeRoutine& routine) {
    return Run<BagSave>(bag, routine);
}

HRESULT LoadFromBag(IPropertyBag* bag, const PropExchangeRoutine& routine) {
    return Run<BagLoad>(bag, routine);
}

HRESULT SaveToStorage(IStorage* storage, const PropExchangeRoutine& routine) {
    if (!storage) return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr = storage->CreateStream(
        kContentsStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
    return FAILED(hr) ? hr : SaveToStream(stream.get(), routine);
}

HRESULT LoadFromStorage(IStorage* storage, const PropExchangeRoutine& routine) {
    if (!storage) return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr =
        storage->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (SUCCEEDED(hr)) return LoadFromStream(stream.get(), routine);
    const HRESULT reset = ResetToDefaults(routine);
    return FAILED(reset) ? reset : hr;
}

HRESULT ResetToDefaults(const PropExchangeRoutine& routine) {
    ResetExchange exchange;
    return RunGuarded(exchange, routine);
}
