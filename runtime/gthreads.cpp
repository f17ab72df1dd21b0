// The thread primitives that the C++ runtime of the win32 thread model calls (its gthreads), on
// slim reader/writer locks, so that no lock leaves a kernel object behind at unload; thread
// keys are the library's own TLS slots, freed at unload.
#include <cerrno>
#include "library_runtime.h"

namespace {

// The runtime's layouts of the win32 thread model; only these functions look inside.
struct Once {
    volatile LONG done;
    LONG started;  // -1 until a thread claims the call
};
struct Mutex {
    LONG unused;
    SRWLOCK lock;
};
struct RecursiveMutex {
    LONG unused;
    LONG depth;
    volatile DWORD owner;
    SRWLOCK lock;
};
// A lock takes the place of the runtime's semaphore handle, one pointer wide.
static_assert(sizeof(Once) == 8 && sizeof(Mutex) == 2 * sizeof(void*) &&
                  sizeof(RecursiveMutex) == 12 + (sizeof(void*) == 4 ? 4 : 12),
              "layouts of the runtime's thread primitives");

using Destructor = void (*)(void*);
struct Key {
    DWORD slot;
    Destructor destructor;
};

// The runtime makes a key or two (thread_local objects with destructors); a few spare.
constexpr int kMaxKeys = 8;
SRWLOCK g_keysLock = SRWLOCK_INIT;
Key g_keys[kMaxKeys];
int g_keyCount = 0;

int SnapshotKeys(Key (&keys)[kMaxKeys]) {
    AcquireSRWLockShared(&g_keysLock);
    int count = g_keyCount;
    for (int i = 0; i < count; ++i) keys[i] = g_keys[i];
    ReleaseSRWLockShared(&g_keysLock);
    return count;
}

// Outside the lock: a destructor may use keys itself.
void RunDestructors(const Key* keys, int count) {
    for (int i = 0; i < count; ++i) {
        void* value = TlsGetValue(keys[i].slot);
        if (!value || !keys[i].destructor) continue;
        TlsSetValue(keys[i].slot, nullptr);
        keys[i].destructor(value);
    }
}

}  // namespace

namespace library_runtime {

void EndThreadKeys() {
    Key keys[kMaxKeys];
    RunDestructors(keys, SnapshotKeys(keys));
}

void ReleaseKeys() {
    EndThreadKeys();
    for (int i = 0; i < g_keyCount; ++i) TlsFree(g_keys[i].slot);
    g_keyCount = 0;
}

}  // namespace library_runtime

extern "C" {

int __gthr_win32_once(Once* once, void (*function)()) {
    if (!once || !function) return EINVAL;
    if (once->done) return 0;
    if (InterlockedIncrement(&once->started) == 0) {
        function();
        InterlockedExchange(&once->done, TRUE);
    } else {
        while (!once->done) Sleep(0);
    }
    return 0;
}

int __gthr_win32_key_create(DWORD* key, Destructor destructor) {
    int status = EAGAIN;
    AcquireSRWLockExclusive(&g_keysLock);
    if (g_keyCount < kMaxKeys) {
        DWORD slot = TlsAlloc();
        if (slot != TLS_OUT_OF_INDEXES) {
            g_keys[g_keyCount++] = Key{slot, destructor};
            *key = slot;
            status = 0;
        }
    }
    ReleaseSRWLockExclusive(&g_keysLock);
    return status;
}

int __gthr_win32_key_delete(DWORD key) {
    int status = EINVAL;
    AcquireSRWLockExclusive(&g_keysLock);
    for (int i = 0; i < g_keyCount; ++i) {
        if (g_keys[i].slot != key) continue;
        g_keys[i] = g_keys[--g_keyCount];
        TlsFree(key);
        status = 0;
        break;
    }
    ReleaseSRWLockExclusive(&g_keysLock);
    return status;
}

// The caller's last error survives, as the runtime's own version keeps it.
void* __gthr_win32_getspecific(DWORD key) {
    DWORD error = GetLastError();
    void* value = TlsGetValue(key);
    SetLastError(error);
    return value;
}

int __gthr_win32_setspecific(DWORD key, const void* value) {
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : static_cast<int>(GetLastError());
}

void __gthr_win32_mutex_init_function(Mutex* mutex) { InitializeSRWLock(&mutex->lock); }
void __gthr_win32_mutex_destroy(Mutex*) {}
int __gthr_win32_mutex_lock(Mutex* mutex) {
    AcquireSRWLockExclusive(&mutex->lock);
    return 0;
}
int __gthr_win32_mutex_trylock(Mutex* mutex) { return TryAcquireSRWLockExclusive(&mutex->lock) ? 0 : 1; }
int __gthr_win32_mutex_unlock(Mutex* mutex) {
    ReleaseSRWLockExclusive(&mutex->lock);
    return 0;
}

void __gthr_win32_recursive_mutex_init_function(RecursiveMutex* mutex) {
    mutex->depth = 0;
    mutex->owner = 0;
    InitializeSRWLock(&mutex->lock);
}
int __gthr_win32_recursive_mutex_destroy(RecursiveMutex*) { return 0; }
int __gthr_win32_recursive_mutex_trylock(RecursiveMutex* mutex) {
    const DWORD self = GetCurrentThreadId();
    if (mutex->owner != self) {
        if (!TryAcquireSRWLockExclusive(&mutex->lock)) return 1;
        mutex->owner = self;
    }
    ++mutex->depth;
    return 0;
}
int __gthr_win32_recursive_mutex_lock(RecursiveMutex* mutex) {
    const DWORD self = GetCurrentThreadId();
    if (mutex->owner != self) {
        AcquireSRWLockExclusive(&mutex->lock);
        mutex->owner = self;
    }
    ++mutex->depth;
    return 0;
}
int __gthr_win32_recursive_mutex_unlock(RecursiveMutex* mutex) {
    if (--mutex->depth == 0) {
        mutex->owner = 0;
        ReleaseSRWLockExclusive(&mutex->lock);
    }
    return 0;
}

}  // extern "C"
