// The binding host and the silent error log, as a control sees them.
#include <gtest/gtest.h>

#include <urlmon.h>

#include <string>

#include "container/bind_host.h"
#include "container/error_log.h"
#include "container_harness.h"

using namespace container_test;
template <class T>
using Ptr = Microsoft::WRL::ComPtr<T>;  // the framework has a ComPtr of its own

namespace {

void* const kMarker = reinterpret_cast<void*>(0x5A5A5A5A);

Ptr<IBindHost> NewBindHost() {
    Ptr<IBindHost> host;
    EXPECT_EQ(CreateBindHost(IID_IBindHost, reinterpret_cast<void**>(host.GetAddressOf())), S_OK);
    return host;
}

// A file in the temporary folder with known bytes, removed at the end.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"cbh", 0, m_path);
        HANDLE file = CreateFileW(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    ~TempFile() { DeleteFileW(m_path); }
    std::wstring Url() const { return std::wstring(L"file:///") + m_path; }

private:
    wchar_t m_path[MAX_PATH];
};

std::string ReadAll(IStream* stream) {
    std::string bytes;
    char buffer[64];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) bytes.append(buffer, read);
    return bytes;
}

TEST(BindHost, CreateMonikerNeedsAName) {
    OleApartment ole;
    Ptr<IBindHost> host = NewBindHost();
    IMoniker* moniker = static_cast<IMoniker*>(kMarker);
    HRESULT hr = host->CreateMoniker(nullptr, nullptr, &moniker, 0);
    EXPECT_EQ(hr, E_INVALIDARG) << Hr(hr);
    EXPECT_EQ(moniker, nullptr);
    hr = host->CreateMoniker(const_cast<LPOLESTR>(L"http://example.invalid/a"), nullptr, nullptr, 0);
    EXPECT_EQ(hr, E_POINTER) << Hr(hr);
    EXPECT_EQ(host.Reset(), 0u);
}

TEST(BindHost, CreateMonikerMakesAnUrlMoniker) {
    OleApartment ole;
    Ptr<IBindHost> host = NewBindHost();
    Ptr<IMoniker> moniker;
    HRESULT hr = host->CreateMoniker(const_cast<LPOLESTR>(L"http://example.invalid/page.htm"), nullptr,
                                     moniker.GetAddressOf(), 0);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    DWORD kind = 0;
    EXPECT_EQ(moniker->IsSystemMoniker(&kind), S_OK);
    EXPECT_EQ(kind, DWORD(MKSYS_URLMONIKER));
    Ptr<IBindCtx> context;
    ASSERT_EQ(CreateBindCtx(0, context.GetAddressOf()), S_OK);
    LPOLESTR name = nullptr;
    ASSERT_EQ(moniker->GetDisplayName(context.Get(), nullptr, &name), S_OK);
    EXPECT_EQ(std::wstring(name), L"http://example.invalid/page.htm");
    CoTaskMemFree(name);
}

TEST(BindHost, BindToStorageWithoutContextBindsThroughAPlainOne) {
    OleApartment ole;
    TempFile file("container bind bytes");
    Ptr<IBindHost> host = NewBindHost();
    Ptr<IMoniker> moniker;
    ASSERT_EQ(CreateURLMoniker(nullptr, file.Url().c_str(), moniker.GetAddressOf()), S_OK);
    void* out = kMarker;
    HRESULT hr = host->MonikerBindToStorage(moniker.Get(), nullptr, nullptr, IID_IStream, &out);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    ASSERT_NE(out, nullptr);
    Ptr<IStream> stream;
    stream.Attach(static_cast<IStream*>(out));
    EXPECT_EQ(ReadAll(stream.Get()), "container bind bytes");
}

// A synchronous bind-status callback that records which of its methods the binding called.
class RecordingCallback final : public IBindStatusCallback {
public:
    std::vector<std::string> calls;
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IBindStatusCallback)) return E_NOINTERFACE;
        *ppv = static_cast<IBindStatusCallback*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }  // lives on the test's stack
    STDMETHODIMP OnStartBinding(DWORD, IBinding*) override { return Log("OnStartBinding"); }
    STDMETHODIMP GetPriority(LONG*) override { Log("GetPriority"); return E_NOTIMPL; }
    STDMETHODIMP OnLowResource(DWORD) override { return Log("OnLowResource"); }
    STDMETHODIMP OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnStopBinding(HRESULT, LPCWSTR) override { return Log("OnStopBinding"); }
    STDMETHODIMP GetBindInfo(DWORD* flags, BINDINFO* info) override {
        Log("GetBindInfo");
        *flags = 0;  // synchronous
        return S_OK;
    }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }
    ULONG refs = 0;

private:
    HRESULT Log(const char* call) {
        calls.push_back(call);
        return S_OK;
    }
};

struct CallbackCase {
    const char* name;
    bool callerContext;
};

class BindWithCallback : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(BindWithCallback, CallbackHearsOfTheBindThroughEitherContext) {
    OleApartment ole;
    TempFile file("called back");
    Ptr<IBindHost> host = NewBindHost();
    Ptr<IMoniker> moniker;
    ASSERT_EQ(CreateURLMoniker(nullptr, file.Url().c_str(), moniker.GetAddressOf()), S_OK);
    Ptr<IBindCtx> context;
    if (GetParam().callerContext) {
        ASSERT_EQ(CreateBindCtx(0, context.GetAddressOf()), S_OK);
    }
    RecordingCallback callback;
    void* out = kMarker;
    HRESULT hr = host->MonikerBindToStorage(moniker.Get(), context.Get(), &callback, IID_IStream, &out);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    Ptr<IStream> stream;
    stream.Attach(static_cast<IStream*>(out));
    EXPECT_EQ(ReadAll(stream.Get()), "called back");
    EXPECT_NE(IndexOf(callback.calls, "GetBindInfo"), std::string::npos);
    EXPECT_NE(IndexOf(callback.calls, "OnStartBinding"), std::string::npos);
    stream.Reset();
    moniker.Reset();
    context.Reset();
    host.Reset();
    EXPECT_EQ(callback.refs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, BindWithCallback,
                         ::testing::Values(CallbackCase{"Caller", true}, CallbackCase{"New", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BindHost, BindToStorageNeedsAnOutParameter) {
    OleApartment ole;
    Ptr<IBindHost> host = NewBindHost();
    Ptr<IMoniker> moniker;
    ASSERT_EQ(CreateURLMoniker(nullptr, L"file:///nowhere.txt", moniker.GetAddressOf()), S_OK);
    HRESULT hr = host->MonikerBindToStorage(moniker.Get(), nullptr, nullptr, IID_IStream, nullptr);
    EXPECT_EQ(hr, E_POINTER) << Hr(hr);
}

TEST(BindHost, BindToObjectIsNotImplemented) {
    OleApartment ole;
    Ptr<IBindHost> host = NewBindHost();
    Ptr<IMoniker> moniker;
    ASSERT_EQ(CreateURLMoniker(nullptr, L"file:///nowhere.txt", moniker.GetAddressOf()), S_OK);
    void* out = kMarker;
    HRESULT hr = host->MonikerBindToObject(moniker.Get(), nullptr, nullptr, IID_IUnknown, &out);
    EXPECT_EQ(hr, E_NOTIMPL) << Hr(hr);
    EXPECT_EQ(out, nullptr);
}

// QueryInterface of the two objects: the table of what each answers, with one identity.
struct QueryCase {
    const char* name;
    HRESULT (*create)(REFIID, void**);
    const IID* own;
};

class SmallObjectQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(SmallObjectQuery, AnswersItsInterfaceAndIUnknownWithOnePointer) {
    OleApartment ole;
    IUnknown* object = nullptr;
    HRESULT hr = GetParam().create(IID_IUnknown, reinterpret_cast<void**>(&object));
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    void* own = kMarker;
    hr = object->QueryInterface(*GetParam().own, &own);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    EXPECT_EQ(own, object);
    for (const IID* other : {&IID_IDispatch, &IID_IStream, &IID_IBindStatusCallback}) {
        void* refused = kMarker;
        hr = object->QueryInterface(*other, &refused);
        EXPECT_EQ(hr, E_NOINTERFACE) << Hr(hr);
        EXPECT_EQ(refused, nullptr);
    }
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(static_cast<IUnknown*>(own)->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Objects, SmallObjectQuery,
                         ::testing::Values(QueryCase{"BindHost", CreateBindHost, &IID_IBindHost},
                                           QueryCase{"ErrorLog", CreateSilentErrorLog, &IID_IErrorLog}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SilentErrorLog, AcceptsEveryReport) {
    OleApartment ole;
    Ptr<IErrorLog> log;
    ASSERT_EQ(CreateSilentErrorLog(IID_IErrorLog, reinterpret_cast<void**>(log.GetAddressOf())), S_OK);
    EXCEPINFO info{};
    info.scode = E_FAIL;
    EXPECT_EQ(log->AddError(L"QueryString", &info), S_OK);
    EXPECT_EQ(log->AddError(nullptr, nullptr), S_OK);
    EXPECT_EQ(log.Reset(), 0u);
}

}  // namespace
