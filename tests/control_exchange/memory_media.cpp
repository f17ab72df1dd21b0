/*
 * Makes memory-backed COM streams and storages and turns a stream's content back into a byte
 * string. The null handle and TRUE passed to both creators let the object allocate its own global
 * memory and free it on its last release. Failures are recorded with EXPECT, so a helper still
 * returns after one.
 */
#include "memory_media.h"

#include <gtest/gtest.h>

ComPtr<IStream> StreamHolding(const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULONG written = 0;
    if (!bytes.empty()) {
        EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), &written), S_OK);
    }
    Rewind(stream.get());
    return stream;
}

std::string BytesOf(IStream* stream) {
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    std::string bytes(size_t(stat.cbSize.QuadPart), '\0');
    Rewind(stream);
    ULONG read = 0;
    if (!bytes.empty()) {
        EXPECT_EQ(stream->Read(&bytes[0], ULONG(bytes.size()), &read), S_OK);
    }
    // The count actually read sets the length, so a short read gives a shorter string instead of
    // padding zeros.
    bytes.resize(read);
    return bytes;
}

void Rewind(IStream* stream) {
    LARGE_INTEGER start{};
    EXPECT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
}

ComPtr<IStorage> EmptyStorage() {
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    return storage;
}
