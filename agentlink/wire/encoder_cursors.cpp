#include "agentlink/wire/encoder.h"

#include <cstring>

namespace {

bool LengthFits(std::uint32_t width, std::uint64_t length) {
    switch (width) {
    case 1: return length <= 0xFF;
    case 2: return length <= 0xFFFF;
    case 4: return length <= 0xFFFFFFFFu;
    default: return false;
    }
}

}  // namespace

ByteWriter::ByteWriter(void* begin, std::size_t capacity)
    : m_pBegin(static_cast<unsigned char*>(begin)), m_pPosition(m_pBegin), m_cbCapacity(capacity) {}

void ByteWriter::Reserve(std::uint64_t n) const {
    if (!m_pBegin || n > m_cbCapacity - Written()) throw CException_HRESULT(kHrOutOfMemory);
}

bool ByteWriter::WriteLength(std::uint32_t width, std::uint64_t length) {
    if (!LengthFits(width, length)) return false;
    unsigned char bytes[4];
    for (std::uint32_t i = 0; i < width; ++i) bytes[i] = static_cast<unsigned char>(length >> 8 * i);
    Append(bytes, width);
    return true;
}

bool ByteWriter::WriteLengthAndBytes(std::uint32_t width, const void* bytes, std::size_t n) {
    if (!LengthFits(width, n)) return false;
    Reserve(std::uint64_t(width) + n);  // the length goes out only with its bytes
    WriteLength(width, n);
    Append(bytes, n);
    return true;
}

void ByteWriter::Append(const void* bytes, std::size_t n) {
    Reserve(n);
    if (n == 0) return;
    std::memcpy(m_pPosition, bytes, n);
    m_pPosition += n;
}

ByteReader::ByteReader(const void* begin, const void* end)
    : m_pPosition(static_cast<const unsigned char*>(begin)), m_pEnd(static_cast<const unsigned char*>(end)) {}

void ByteReader::Read(void* destination, std::size_t n) {
    if (n > Remaining()) throw CException_HRESULT(kHrReadFault);
    if (n == 0) return;
    std::memcpy(destination, m_pPosition, n);
    m_pPosition += n;
}

std::uint32_t ByteReader::ReadLength(std::uint32_t width) {
    if (width > Remaining()) throw CException_HRESULT(kHrReadFault);
    std::uint32_t length = 0;
    for (std::uint32_t i = 0; i < width; ++i) length |= std::uint32_t(m_pPosition[i]) << 8 * i;
    m_pPosition += width;
    return length;
}
