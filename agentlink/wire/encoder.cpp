// Measuring and writing records in the mailbox's byte form.
#include "agentlink/wire/encoder.h"

#include "agentlink/wire/encoder_fields.h"

using namespace encoder_fields;

namespace {

// Kept wide so that no hand-built record can wrap the reservation of SendRecord.
struct WideMeasure {
    std::uint64_t wire;
    std::uint64_t memory;
};

WideMeasure Measure(const RecordDesc& desc, const void* record) {
    WideMeasure total = {0, desc.layout32.size};
    auto addRecord = [&total](const RecordDesc& nested, const void* element) {
        WideMeasure part = Measure(nested, element);
        total.wire += part.wire;
        total.memory += part.memory;
    };
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f) {
        const unsigned char* field = At(record, f->native.offset);
        const std::uint32_t mode = ModeOf(f->type);
        const bool isRecord = KindOf(f->type) == KIND_RECORD;
        if (mode == FIELD_INLINE) {
            if (isRecord) {
                addRecord(*f->nested, field);
                total.memory -= f->layout32.elementSize;  // already counted in this record's size
            } else {
                total.wire += f->native.elementSize;
            }
        } else if (mode == FIELD_FIXED_ARRAY) {
            if (isRecord) {
                for (std::uint32_t i = 0; i < f->native.count; ++i)
                    addRecord(*f->nested, field + std::size_t(i) * f->native.elementSize);
                total.memory -= std::uint64_t(f->layout32.count) * f->layout32.elementSize;
            } else {
                total.wire += std::uint64_t(f->native.count) * f->native.elementSize;
            }
        } else if (mode == FIELD_OPTIONAL) {
            total.wire += 1;
            if (const void* element = LoadPointer(field)) {
                if (isRecord) {
                    addRecord(*f->nested, element);
                } else {
                    total.wire += f->native.elementSize;
                    total.memory += f->layout32.elementSize;
                }
            }
        } else if (IsStringMode(mode)) {
            const std::uint64_t n = SentLength(static_cast<const char*>(LoadPointer(field)));
            total.wire += PrefixWidth(mode) + n;
            total.memory += f->layout32.elementSize + n;  // room for the terminator
        } else if (mode == FIELD_POINTER_ARRAY) {
            const std::uint32_t count = CountOf(record, *f);
            const unsigned char* elements = static_cast<const unsigned char*>(LoadPointer(field));
            if (count == 0 || !elements) continue;
            if (isRecord) {
                for (std::uint32_t i = 0; i < count; ++i)
                    addRecord(*f->nested, elements + std::size_t(i) * f->native.elementSize);
            } else {
                total.wire += std::uint64_t(count) * f->native.elementSize;
                total.memory += std::uint64_t(count) * f->layout32.elementSize;
            }
        }
    }
    return total;
}

}  // namespace

RecordMeasure MeasureRecord(const RecordDesc& desc, const void* record) {
    WideMeasure m = Measure(desc, record);
    return {static_cast<std::uint32_t>(m.wire), static_cast<std::uint32_t>(m.memory)};
}

bool EncodeRecord(const RecordDesc& desc, const void* record, ByteWriter& writer) {
    WriteRun run(writer);
    for (const FieldDesc* f = desc.fields; f->type != 0; ++f) {
        const unsigned char* field = At(record, f->native.offset);
        const std::uint32_t mode = ModeOf(f->type);
        const bool isRecord = KindOf(f->type) == KIND_RECORD;
        if (mode == FIELD_INLINE && !isRecord) {
            run.Add(field, f->native.elementSize);
        } else if (mode == FIELD_FIXED_ARRAY && !isRecord) {
            run.Add(field, std::size_t(f->native.count) * f->native.elementSize);
        } else {
            run.Flush();
            if (mode == FIELD_INLINE) {
                if (!EncodeRecord(*f->nested, field, writer)) return false;
            } else if (mode == FIELD_FIXED_ARRAY) {
                for (std::uint32_t i = 0; i < f->native.count; ++i)
                    if (!EncodeRecord(*f->nested, field + std::size_t(i) * f->native.elementSize, writer))
                        return false;
            } else if (mode == FIELD_OPTIONAL) {
                const void* element = LoadPointer(field);
                const unsigned char present = element ? 1 : 0;
                writer.Append(&present, 1);
                if (element && isRecord && !EncodeRecord(*f->nested, element, writer)) return false;
                if (element && !isRecord) writer.Append(element, f->native.elementSize);
            } else if (IsStringMode(mode)) {
                const char* text = static_cast<const char*>(LoadPointer(field));
                const std::uint64_t n = SentLength(text);
                if (n > SIZE_MAX || !writer.WriteLengthAndBytes(PrefixWidth(mode), text, std::size_t(n)))
                    return false;
            } else if (mode == FIELD_POINTER_ARRAY) {
                const std::uint32_t count = CountOf(record, *f);
                const unsigned char* elements = static_cast<const unsigned char*>(LoadPointer(field));
                if (count == 0) continue;
                if (!elements) return false;  // the count already went out; the elements cannot follow
                if (isRecord) {
                    for (std::uint32_t i = 0; i < count; ++i)
                        if (!EncodeRecord(*f->nested, elements + std::size_t(i) * f->native.elementSize,
                                          writer))
                            return false;
                } else {
                    writer.Append(elements, std::size_t(count) * f->native.elementSize);
                }
            }
        }
    }
    run.Flush();
    return true;
}

bool SendRecord(const RecordDesc& desc, const void* record, ByteWriter& writer) {
    const WideMeasure m = Measure(desc, record);
    writer.Reserve(m.wire + desc.lengthWidth);
    if (!writer.WriteLength(desc.lengthWidth, m.memory)) return false;
    return m.wire == 0 || EncodeRecord(desc, record, writer);
}
