// The binding host and the silent error log, as a control sees them.
#include <gtest/gtest.h>

#include <urlmon.h>

#include <string>

#include "container/bind_host.h"
#include "case_name.h"
#include "container/error_log.h"
#include "container_harness.h"
#include "framework/core/com_object.h"
#include "framework/core/handles.h"

using namespace container_test;

namespace {

// Drives the objects made by CreateBindHost and CreateSilentErrorLog through their COM interfaces
// and checks the results, out pointers and reference counts they leave. The storage binds are
// real: a temporary file's URL becomes a moniker, the host binds it to a stream, and the bytes
// read back are compared with those written. Raw out variables often start from a Marker value, so
// that a null found afterwards was written by the call. Counts are read from the last release,
// once the other holders have gone.
ComPtr<IBindHost> NewBindHost() {
    ComPtr<IBindHost> host;
    EXPECT_EQ(CreateBindHost(IID_IBindHost, host.put_void()), S_OK);
    return host;
}

// A file in the temporary folder with known bytes, removed at the end.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // With 0 as the unique number, the call picks a free name and also creates an empty file
        // under it, which reserves the name until CREATE_ALWAYS reopens and truncates it.
        GetTempFileNameW(folder, L"cbh", 0, m_path);
        // The share mode is 0, so nobody else can open the file while this handle lives. The
        // handle is local to the constructor and closes at its end, before a test binds to the
        // file.
        KernelHandle file(NullIfInvalid(
            CreateFileW(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
        DWORD written = 0;
        WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr);
    }
    // Locals are destroyed in reverse order, so a test must declare the file before its moniker
    // and stream. They then let go of the file before it is deleted.
    ~TempFile() { DeleteFileW(m_path); }
    std::wstring Url() const { return std::wstring(L"file:///") + m_path; }

private:
    wchar_t m_path[MAX_PATH];
};

// Collects the stream in pieces of up to 64 bytes until a read fails or yields nothing. SUCCEEDED
// also accepts S_FALSE, so a short last piece is kept. A failed read just ends the loop and shows
// up as missing bytes in the caller's comparison.
std::string ReadAll(IStream* stream) {
    std::string bytes;
    char buffer[64];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) bytes.append(buffer, read);
    return bytes;
}

class BindHost : public ContainerTest {};

TEST_F(BindHost, CreateMonikerNeedsAName) {
    ComPtr<IBindHost> host = NewBindHost();
    IMoniker* moniker = Marker<IMoniker*>();
    HRESULT hr = host->CreateMoniker(nullptr, nullptr, &moniker, 0);
    EXPECT_EQ(hr, E_INVALIDARG) << Hr(hr);
    // A refusal must also clear the out pointer, so that a caller that ignores the HRESULT does
    // not release a stray value.
    EXPECT_EQ(moniker, nullptr);
    hr = host->CreateMoniker(const_cast<LPOLESTR>(L"http://example.invalid/a"), nullptr, nullptr, 0);
    EXPECT_EQ(hr, E_POINTER) << Hr(hr);
    // The count of zero shows that neither refused call left a reference on the host.
    EXPECT_EQ(host.reset(), 0u);
}

TEST_F(BindHost, CreateMonikerMakesAnUrlMoniker) {
    ComPtr<IBindHost> host = NewBindHost();
    ComPtr<IMoniker> moniker;
    HRESULT hr = host->CreateMoniker(const_cast<LPOLESTR>(L"http://example.invalid/page.htm"), nullptr,
                                     moniker.put(), 0);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    DWORD kind = 0;
    EXPECT_EQ(moniker->IsSystemMoniker(&kind), S_OK);
    EXPECT_EQ(kind, DWORD(MKSYS_URLMONIKER));
    ComPtr<IBindCtx> context;
    ASSERT_EQ(CreateBindCtx(0, context.put()), S_OK);
    // GetDisplayName allocates the name with the task allocator and the caller frees it. The
    // comparison is an EXPECT, so the free runs even when the text differs.
    LPOLESTR name = nullptr;
    ASSERT_EQ(moniker->GetDisplayName(context.get(), nullptr, &name), S_OK);
    EXPECT_EQ(std::wstring(name), L"http://example.invalid/page.htm");
    CoTaskMemFree(name);
}

TEST_F(BindHost, BindToStorageWithoutContextBindsThroughAPlainOne) {
    TempFile file("container bind bytes");
    ComPtr<IBindHost> host = NewBindHost();
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateURLMoniker(nullptr, file.Url().c_str(), moniker.put()), S_OK);
    void* out = Marker<void*>();
    // Both the bind context and the callback are null here, so the host has to supply a context
    // itself.
    HRESULT hr = host->MonikerBindToStorage(moniker.get(), nullptr, nullptr, IID_IStream, &out);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    ASSERT_NE(out, nullptr);
    // The pointer returned by the bind already carries a reference. Adopting it hands that one to
    // the smart pointer, which releases it at the end of the test.
    ComPtr<IStream> stream = ComPtr<IStream>::Adopt(static_cast<IStream*>(out));
    EXPECT_EQ(ReadAll(stream.get()), "container bind bytes");
}

// A synchronous bind-status callback that records which of its methods the binding called.
class RecordingCallback final : public ComObject<RecordingCallback, IBindStatusCallback> {
public:
    std::vector<std::string> calls;
    // Does nothing, so the object and its list stay readable after the last reference is gone.
    void OnFinalRelease() {}  // lives on the test's stack
    STDMETHODIMP OnStartBinding(DWORD, IBinding*) override { return Log("OnStartBinding"); }
    STDMETHODIMP GetPriority(LONG*) override {
        Log("GetPriority");
        return E_NOTIMPL;
    }
    STDMETHODIMP OnLowResource(DWORD) override { return Log("OnLowResource"); }
    // Answers without logging, as OnDataAvailable and OnObjectAvailable do, so these three never
    // appear in calls.
    STDMETHODIMP OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnStopBinding(HRESULT, LPCWSTR) override { return Log("OnStopBinding"); }
    // Flags of zero leave out BINDF_ASYNCHRONOUS, so the bind completes within
    // MonikerBindToStorage and the stream is there when it returns. The test depends on this,
    // since it runs no message loop.
    STDMETHODIMP GetBindInfo(DWORD* flags, BINDINFO* info) override {
        Log("GetBindInfo");
        *flags = 0;  // synchronous
        return S_OK;
    }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

private:
    // Returns S_OK so that a method can record itself and answer in one expression; GetPriority
    // ignores that value and gives its own.
    HRESULT Log(const char* call) {
        calls.push_back(call);
        return S_OK;
    }
};

struct CallbackCase {
    const char* name;
    // True when the test makes the bind context itself, false when it passes null.
    bool callerContext;
};

class BindWithCallback : public ContainerTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(BindWithCallback, CallbackHearsOfTheBindThroughEitherContext) {
    TempFile file("called back");
    ComPtr<IBindHost> host = NewBindHost();
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateURLMoniker(nullptr, file.Url().c_str(), moniker.put()), S_OK);
    ComPtr<IBindCtx> context;
    if (GetParam().callerContext) {
        ASSERT_EQ(CreateBindCtx(0, context.put()), S_OK);
    }
    RecordingCallback callback;
    void* out = Marker<void*>();
    HRESULT hr = host->MonikerBindToStorage(moniker.get(), context.get(), &callback, IID_IStream, &out);
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    ComPtr<IStream> stream = ComPtr<IStream>::Adopt(static_cast<IStream*>(out));
    EXPECT_EQ(ReadAll(stream.get()), "called back");
    EXPECT_TRUE(
        support::MatchesSequence(callback.calls, {{"GetBindInfo"}, {"OnStartBinding"}, support::AnyCalls()}));
    stream.reset();
    moniker.reset();
    context.reset();
    host.reset();
    EXPECT_EQ(callback.RefCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, BindWithCallback,
                         ::testing::Values(CallbackCase{"Caller", true}, CallbackCase{"New", false}),
                         support::CaseName());

TEST_F(BindHost, BindToStorageNeedsAnOutParameter) {
    ComPtr<IBindHost> host = NewBindHost();
    ComPtr<IMoniker> moniker;
    // The file need not exist: making the moniker only takes in the name, and the bind is refused
    // for its missing out parameter.
    ASSERT_EQ(CreateURLMoniker(nullptr, L"file:///nowhere.txt", moniker.put()), S_OK);
    HRESULT hr = host->MonikerBindToStorage(moniker.get(), nullptr, nullptr, IID_IStream, nullptr);
    EXPECT_EQ(hr, E_POINTER) << Hr(hr);
}

TEST_F(BindHost, BindToObjectIsNotImplemented) {
    ComPtr<IBindHost> host = NewBindHost();
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateURLMoniker(nullptr, L"file:///nowhere.txt", moniker.put()), S_OK);
    void* out = Marker<void*>();
    HRESULT hr = host->MonikerBindToObject(moniker.get(), nullptr, nullptr, IID_IUnknown, &out);
    EXPECT_EQ(hr, E_NOTIMPL) << Hr(hr);
    // Even an unimplemented method has to clear the out pointer.
    EXPECT_EQ(out, nullptr);
}

// QueryInterface of the two objects: the table of what each answers, with one identity.
struct QueryCase {
    const char* name;
    // Both factories share this signature, so one test body can create either object.
    HRESULT (*create)(REFIID, void**);
    const IID* own;
};

class SmallObjectQuery : public ContainerTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SmallObjectQuery, AnswersItsInterfaceAndIUnknownWithOnePointer) {
    IUnknown* object = nullptr;
    HRESULT hr = GetParam().create(IID_IUnknown, reinterpret_cast<void**>(&object));
    ASSERT_EQ(hr, S_OK) << Hr(hr);
    void* own = Marker<void*>();
    hr = object->QueryInterface(*GetParam().own, &own);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    // Each object answers IUnknown and its own interface with the same address, so a plain pointer
    // comparison is enough.
    EXPECT_EQ(own, object);
    for (const IID* other : {&IID_IDispatch, &IID_IStream, &IID_IBindStatusCallback}) {
        void* refused = Marker<void*>();
        hr = object->QueryInterface(*other, &refused);
        EXPECT_EQ(hr, E_NOINTERFACE) << Hr(hr);
        EXPECT_EQ(refused, nullptr);
    }
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // Creation gave one reference and the query for the object's own interface a second; the
    // refused queries and the one with a null out pointer added none. The releases therefore
    // report 1 and then 0.
    EXPECT_EQ(static_cast<IUnknown*>(own)->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Objects, SmallObjectQuery,
                         ::testing::Values(QueryCase{"BindHost", CreateBindHost, &IID_IBindHost},
                                           QueryCase{"ErrorLog", CreateSilentErrorLog, &IID_IErrorLog}),
                         support::CaseName());

class SilentErrorLog : public ContainerTest {};

TEST_F(SilentErrorLog, AcceptsEveryReport) {
    ComPtr<IErrorLog> log;
    ASSERT_EQ(CreateSilentErrorLog(IID_IErrorLog, log.put_void()), S_OK);
    EXCEPINFO info{};
    // The failure code inside the report must not come back as the result of AddError.
    info.scode = E_FAIL;
    EXPECT_EQ(log->AddError(L"QueryString", &info), S_OK);
    // Both arguments may be null, so the log must not depend on either.
    EXPECT_EQ(log->AddError(nullptr, nullptr), S_OK);
    EXPECT_EQ(log.reset(), 0u);
}

}  // namespace
