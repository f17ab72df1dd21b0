// The compiler's emulated thread-local variables (thread_local, and the exception runtime's
// per-thread state) on one TLS slot of the library's own. Every thread's values hang on one
// list, so that the unload frees them all, also those of threads that are still running.
#include <cstdlib>
#include <cstring>
#include "library_runtime.h"

namespace {

// The compiler's control record of one thread-local variable.
struct Variable {
    UINT_PTR size;
    UINT_PTR align;
    UINT_PTR id;  // 0 until the variable's first use numbers it
    const void* initial;
};
static_assert(sizeof(Variable) == 4 * sizeof(void*), "the compiler's record: four words");

// One thread's values, by variable id - 1.
struct ThreadValues {
    ThreadValues* next;
    ThreadValues* prev;
    UINT_PTR count;
    void** values;
};

SRWLOCK g_lock = SRWLOCK_INIT;
DWORD g_slot = TLS_OUT_OF_INDEXES;
UINT_PTR g_lastId = 0;
ThreadValues g_threads = {&g_threads, &g_threads, 0, nullptr};

void* Allocate(size_t size) {
    void* block = malloc(size);
    if (!block) abort();  // as the runtime's own: a variable without storage cannot go on
    return block;
}

// The block's start is kept in the word before the aligned value.
void* NewValue(const Variable& variable) {
    const size_t align = variable.align > sizeof(void*) ? variable.align : sizeof(void*);
    char* block = static_cast<char*>(Allocate(variable.size + align + sizeof(void*)));
    UINT_PTR at = (reinterpret_cast<UINT_PTR>(block) + sizeof(void*) + align - 1) & ~(align - 1);
    void* value = reinterpret_cast<void*>(at);
    static_cast<void**>(value)[-1] = block;
    if (variable.initial)
        memcpy(value, variable.initial, variable.size);
    else
        memset(value, 0, variable.size);
    return value;
}

// Under the lock, or at unload.
void FreeThread(ThreadValues* thread) {
    for (UINT_PTR i = 0; i < thread->count; ++i)
        if (thread->values[i]) free(static_cast<void**>(thread->values[i])[-1]);
    free(thread->values);
    thread->prev->next = thread->next;
    thread->next->prev = thread->prev;
    free(thread);
}

UINT_PTR Number(Variable& variable) {
    UINT_PTR id = __atomic_load_n(&variable.id, __ATOMIC_ACQUIRE);
    if (id) return id;
    AcquireSRWLockExclusive(&g_lock);
    if (g_slot == TLS_OUT_OF_INDEXES) g_slot = TlsAlloc();
    if (g_slot == TLS_OUT_OF_INDEXES) abort();
    id = variable.id;
    if (!id) __atomic_store_n(&variable.id, id = ++g_lastId, __ATOMIC_RELEASE);
    ReleaseSRWLockExclusive(&g_lock);
    return id;
}

ThreadValues& ThisThread() {
    auto* thread = static_cast<ThreadValues*>(TlsGetValue(g_slot));
    if (thread) return *thread;
    thread = static_cast<ThreadValues*>(Allocate(sizeof(ThreadValues)));
    *thread = ThreadValues{nullptr, &g_threads, 0, nullptr};
    AcquireSRWLockExclusive(&g_lock);
    thread->next = g_threads.next;
    g_threads.next->prev = thread;
    g_threads.next = thread;
    ReleaseSRWLockExclusive(&g_lock);
    TlsSetValue(g_slot, thread);
    return *thread;
}

}  // namespace

namespace library_runtime {

void EndThreadLocals() {
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    auto* thread = static_cast<ThreadValues*>(TlsGetValue(g_slot));
    if (!thread) return;
    TlsSetValue(g_slot, nullptr);
    AcquireSRWLockExclusive(&g_lock);
    FreeThread(thread);
    ReleaseSRWLockExclusive(&g_lock);
}

void ReleaseThreadLocals() {
    while (g_threads.next != &g_threads) FreeThread(g_threads.next);
    if (g_slot != TLS_OUT_OF_INDEXES) TlsFree(g_slot);
    g_slot = TLS_OUT_OF_INDEXES;
}

}  // namespace library_runtime

// The compiler's entry points; the caller's last error survives them.
extern "C" void* __emutls_get_address(void* control) {
    Variable& variable = *static_cast<Variable*>(control);
    const UINT_PTR id = Number(variable);
    const DWORD error = GetLastError();
    ThreadValues& thread = ThisThread();
    if (id > thread.count) {
        const UINT_PTR count = id + 8;
        auto* values = static_cast<void**>(realloc(thread.values, count * sizeof(void*)));
        if (!values) abort();
        memset(values + thread.count, 0, (count - thread.count) * sizeof(void*));
        thread.values = values;
        thread.count = count;
    }
    void*& value = thread.values[id - 1];
    if (!value) value = NewValue(variable);
    SetLastError(error);
    return value;
}

// The largest size and alignment that any object file declares for the variable win.
extern "C" void __emutls_register_common(void* control, unsigned size, unsigned align, void* initial) {
    Variable& variable = *static_cast<Variable*>(control);
    if (variable.size < size) {
        variable.size = size;
        variable.initial = nullptr;
    }
    if (variable.align < align) variable.align = align;
    if (initial && size == variable.size) variable.initial = initial;
}
