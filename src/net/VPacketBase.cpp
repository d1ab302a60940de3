/*
 * Runs a message's single field list in either direction: ToData and FromData reset the state,
 * then Fields() passes each field to a FieldWalker, which calls back into the packet's readers or
 * writers. The absolute position is start + _offset, where start is the base of a nested message
 * within the buffer it shares with its parent. Bounds rest on two limits, one per direction; the
 * first miss in a packet logs and sets both to 0.
 */
#include "net/VPacketBase.h"

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/internal/TypeName.h"

namespace NXBasic::Net {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

const char* PacketKindName(PacketKind kind) {
    switch (kind) {
        case PacketKind::Empty:
            return "Empty";
        case PacketKind::Object:
            return "Object";
        case PacketKind::DBNull:
            return "DBNull";
        case PacketKind::Boolean:
            return "Boolean";
        case PacketKind::Char:
            return "Char";
        case PacketKind::SByte:
            return "SByte";
        case PacketKind::Byte:
            return "Byte";
        case PacketKind::Int16:
            return "Int16";
        case PacketKind::UInt16:
            return "UInt16";
        case PacketKind::Int32:
            return "Int32";
        case PacketKind::UInt32:
            return "UInt32";
        case PacketKind::Int64:
            return "Int64";
        case PacketKind::UInt64:
            return "UInt64";
        case PacketKind::Single:
            return "Single";
        case PacketKind::Double:
            return "Double";
        case PacketKind::Decimal:
            return "Decimal";
        case PacketKind::DateTime:
            return "DateTime";
        case PacketKind::String:
            return "String";
    }
    return "Object";
}

namespace detail {

// An element type uint8_t gives "System.Byte", to which the array functions append "[]".
// Enumerations arrive as Object and so go by their own type name.
std::string TypeDisplayName(const std::type_info& type, PacketKind kind) {
    if (kind != PacketKind::Object && kind != PacketKind::Empty)
        return std::string("System.") + PacketKindName(kind);
    return internal::DottedTypeName(type);
}

} // namespace detail

void VPacketBase::Fields(FieldWalker&) {}

// Resets everything but start, which WriteNested sets beforehand. The result counts this message's
// bytes only: 4 bytes written at start 10 return 4, not 14. A 0 can mean a miss, an absent field
// or a message without fields, and after the first two the buffer may already hold some bytes.
int64_t VPacketBase::ToData(std::span<uint8_t> buffer, int64_t& size) {
    writeData_ = buffer.data();
    readData_ = nullptr;
    bufferLength_ = buffer.size();
    writeLimit_ = writeData_ ? bufferLength_ : 0;
    readLimit_ = 0;
    nMask = 0;
    _offset = 0;
    nSize = 0;
    size = 0;
    failed_ = false;
    FieldWalker walker(*this, FieldWalker::Mode::Write);
    Fields(walker);
    if (walker.absentField_ || failed_) return 0;
    size = _offset;
    return _offset;
}

// The bounds come from the span's length; size is kept in nSize, from which ReadNested derives the
// remainder it passes on. A miss takes precedence over an absent field: -1 before 0.
int64_t VPacketBase::FromData(std::span<const uint8_t> buffer, int64_t size) {
    readData_ = buffer.data();
    writeData_ = nullptr;
    bufferLength_ = buffer.size();
    writeLimit_ = 0;
    readLimit_ = readData_ ? bufferLength_ : 0;
    nMask = 0;
    _offset = 0;
    nSize = size;
    failed_ = false;
    FieldWalker walker(*this, FieldWalker::Mode::Read);
    Fields(walker);
    if (failed_) return -1;
    if (walker.absentField_) return 0;
    return _offset;
}

void VPacketBase::OnDeserialize(int64_t length) {
    if (length != _offset)
        XDebug::LogErrorFormat(LogHelper::Net, "解包出错:{0}（长度不对应）:{1}|{2}", ToString(), length,
                               _offset);
}

// Opens both directions on the same memory with one shared _offset, so reading back what was
// written needs the position set back first.
void VPacketBase::Reset(std::span<uint8_t> buffer, int64_t size) {
    writeData_ = buffer.data();
    readData_ = buffer.data();
    bufferLength_ = buffer.size();
    writeLimit_ = readLimit_ = buffer.data() ? bufferLength_ : 0;
    nMask = 0;
    _offset = 0;
    nSize = size;
    failed_ = false;
}

void VPacketBase::ResetReadOnly(std::span<const uint8_t> buffer, int64_t size) {
    writeData_ = nullptr;
    readData_ = buffer.data();
    bufferLength_ = buffer.size();
    writeLimit_ = 0;
    readLimit_ = buffer.data() ? bufferLength_ : 0;
    nMask = 0;
    _offset = 0;
    nSize = size;
    failed_ = false;
}

// With a limit of 10 and position 8, a 4-byte value misses because 8 > 10 - 4. Later misses return
// without logging, so one short buffer gives one line.
bool VPacketBase::Miss(bool writing, size_t n) {
    if (failed_) return false;
    failed_ = true;
    writeLimit_ = 0;
    readLimit_ = 0;
    XDebug::LogErrorFormat(LogHelper::Net,
                           writing ? "DataPacket buffer too small:{0},{1},{2}"
                                   : "DataPacketed buffer too short:{0},{1},{2}",
                           ToString(), GOffset(), n);
    return false;
}

// Leaves failed_ and _offset alone, so the walk goes on and the next field takes this position.
void VPacketBase::RefuseWrite(PacketKind kind) {
    XDebug::LogError(std::string("DataPacket no type: ") + PacketKindName(kind), LogHelper::Net);
}

void VPacketBase::RefuseRead(PacketKind kind) {
    XDebug::LogError(std::string("DataPacketed no type: ") + PacketKindName(kind), LogHelper::Net);
}

void VPacketBase::LogAbsentField(const char* name) {
    XDebug::LogErrorFormat(LogHelper::Net, "fieldValue == null:{0},{1}", ToString(), name);
}

// For 4 elements, requests of 0 to 4 pass, while 5 and -1 are logged. The caller then skips the
// array without marking the operation failed.
bool VPacketBase::CheckArrayLength(const std::string& arrayName, size_t actual, int64_t requested) {
    if (requested >= 0 && static_cast<uint64_t>(requested) <= actual) return true;
    XDebug::LogErrorFormat(LogHelper::Net, "数组实际长度不够:{0},{1},{2}", arrayName, actual, requested);
    return false;
}

void VPacketBase::WriteBlock(const uint8_t* bytes, size_t n) {
    // An empty block returns before the bounds check, so it cannot fail even when the buffer is
    // full.
    if (n == 0 || !Room(n)) return;
    std::memcpy(writeData_ + GOffset(), bytes, n);
    _offset += static_cast<int64_t>(n);
}

void VPacketBase::ReadBlock(uint8_t* bytes, size_t n) {
    if (n == 0 || !Have(n)) return;
    std::memcpy(bytes, readData_ + GOffset(), n);
    _offset += static_cast<int64_t>(n);
}

void VPacketBase::WriteNested(VPacketBase& nested) {
    if (failed_) return;
    if (writeData_ == nullptr) {
        Room(1);
        return;
    }
    // The nested message gets the whole buffer plus a base. At position 6, a nested message of 10
    // bytes has start 6 and reports size 10, which moves this _offset to 16.
    nested.start = GOffset();
    int64_t size = 0;
    int64_t written = nested.ToData(std::span<uint8_t>(writeData_, bufferLength_), size);
    // The base position holds only for this walk: the same object written or read on its own later
    // starts at 0.
    nested.start = 0;
    // The nested packet has logged its own miss, so only the flag is passed up.
    if (nested.failed_) {
        failed_ = true;
        return;
    }
    // Nothing written without a miss, as with an absent field, is logged; size is 0, so the
    // position stays.
    if (written < 1) XDebug::LogError("DataPacket Error", LogHelper::Net);
    _offset += size;
}

void VPacketBase::ReadNested(VPacketBase& nested) {
    if (failed_) return;
    if (readData_ == nullptr) {
        Have(1);
        return;
    }
    nested.start = GOffset();
    int64_t consumed = nested.FromData(std::span<const uint8_t>(readData_, bufferLength_), nSize - _offset);
    nested.start = 0;
    if (consumed < 0) {
        failed_ = true;
        return;
    }
    _offset += consumed;
}

// The terminator is written too: {'a', 'b', 0, 'x'} puts out three units, 6 bytes. Leaving the
// loop means no 0 was found, which also holds for an empty span.
void VPacketBase::StringPacket(std::span<const char16_t> chars) {
    for (char16_t c : chars) {
        WriteScalar(c);
        if (failed_ || c == 0) return;
    }
    XDebug::LogError("StringPacket发现字符串无结尾字符", LogHelper::Net);
}

void VPacketBase::AStringPacket(std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) {
        WriteScalar(b);
        if (failed_ || b == 0) return;
    }
    XDebug::LogError("AStringPacket发现字符串无结尾字符", LogHelper::Net);
}

void VPacketBase::StringPacketed(std::span<char16_t> chars) {
    for (char16_t& c : chars) {
        ReadScalar(c);
        if (failed_ || c == 0) return;
    }
    XDebug::LogError("StringPacketed发现字符串无结尾字符", LogHelper::Net);
}

// The bytes consumed depend on the data, not on the span: 'O', 'K', 0 read into 8 elements moves
// the position by 3 and leaves the last five as they were.
void VPacketBase::AStringPacketed(std::span<uint8_t> bytes) {
    for (uint8_t& b : bytes) {
        ReadScalar(b);
        if (failed_ || b == 0) return;
    }
    XDebug::LogError("AStringPacketed发现字符串无结尾字符", LogHelper::Net);
}

} // namespace NXBasic::Net
