// The field-walking serializer: a message lists its fields once, in wire order, and VPacketBase writes and
// reads them with fixed little-endian encodings. Nothing carries a length or a type on the wire; reader and
// writer must hold messages of the same shape.
//
//   class ClientConnectKey : public VPacketBase {
//   public:
//       uint32_t nIDSocketGateway3 = 0;
//       uint32_t nIDSocketClient = 0;
//       uint16_t nIDGateway3 = 0;
//   protected:
//       void Fields(FieldWalker& w) override {
//           w(nIDSocketGateway3, "nIDSocketGateway3");
//           w(nIDSocketClient, "nIDSocketClient");
//           w(nIDGateway3, "nIDGateway3");
//       }
//   };
//
// Encodings: bool 1 byte (any non-zero reads as true); char16_t 2 bytes (a UTF-16 unit); uint8_t 1 byte;
// 16-, 32- and 64-bit integers and float/double (IEEE bit patterns) little-endian; enumerations as their
// underlying integer; a nested VPacketBase in place; std::array / std::vector elements in index order and
// Array2D row by row, with no count. A std::unique_ptr / std::shared_ptr field may be empty, which a walk
// refuses. Refused kinds (signed bytes, strings, time points, any other class) log "DataPacket no type: "
// or "DataPacketed no type: " with the kind name and are skipped.
//
// Unlike a plain memcpy layout, every access is checked against the buffer: a writer that runs out of room
// or a reader whose input ends early logs one error, stops, and the operation fails (ToData 0, FromData -1).
#pragma once

#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "net/Array2D.h"
#include "net/Packet.h"
#include "net/internal/LittleEndian.h"

namespace NXBasic::Net {

// The kinds a value can have, named as log lines name them.
enum class PacketKind : uint8_t {
    Empty,
    Object,
    DBNull,
    Boolean,
    Char,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    Decimal,
    DateTime,
    String,
};

const char* PacketKindName(PacketKind kind);

class VPacketBase;

namespace detail {

template <typename T> struct IsSmartPointer : std::false_type {};
template <typename T> struct IsSmartPointer<std::unique_ptr<T>> : std::true_type {};
template <typename T> struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};

template <typename T> struct IsArray1D : std::false_type {};
template <typename T, typename A> struct IsArray1D<std::vector<T, A>> : std::true_type {};
template <typename T, size_t N> struct IsArray1D<std::array<T, N>> : std::true_type {};
template <typename T, size_t E> struct IsArray1D<std::span<T, E>> : std::true_type {};

template <typename T> struct IsArray2D : std::false_type {};
template <typename T> struct IsArray2D<Array2D<T>> : std::true_type {};

template <typename T> struct IsTimePoint : std::false_type {};
template <typename C, typename D> struct IsTimePoint<std::chrono::time_point<C, D>> : std::true_type {};

template <typename T>
inline constexpr bool IsCharacterLike = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> ||
                                        std::is_same_v<T, char8_t> || std::is_same_v<T, char32_t>;

// A value that travels with a fixed encoding.
template <typename T>
inline constexpr bool IsWireScalar = std::is_same_v<T, bool> || std::is_same_v<T, char16_t> ||
                                     std::is_same_v<T, unsigned char> || std::is_same_v<T, float> ||
                                     std::is_same_v<T, double> ||
                                     (std::is_integral_v<T> && !IsCharacterLike<T> &&
                                      !std::is_same_v<T, signed char> && !std::is_same_v<T, bool> &&
                                      !std::is_same_v<T, char16_t> &&
                                      (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));

template <typename T> constexpr PacketKind KindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<U>) {
        return KindOf<std::underlying_type_t<U>>();
    } else if constexpr (std::is_same_v<U, bool>) {
        return PacketKind::Boolean;
    } else if constexpr (std::is_same_v<U, char16_t>) {
        return PacketKind::Char;
    } else if constexpr (std::is_same_v<U, unsigned char>) {
        return PacketKind::Byte;
    } else if constexpr (std::is_same_v<U, signed char>) {
        return PacketKind::SByte;
    } else if constexpr (std::is_same_v<U, float>) {
        return PacketKind::Single;
    } else if constexpr (std::is_same_v<U, double>) {
        return PacketKind::Double;
    } else if constexpr (std::is_integral_v<U> && !IsCharacterLike<U>) {
        constexpr bool s = std::is_signed_v<U>;
        if constexpr (sizeof(U) == 2)
            return s ? PacketKind::Int16 : PacketKind::UInt16;
        else if constexpr (sizeof(U) == 4)
            return s ? PacketKind::Int32 : PacketKind::UInt32;
        else
            return s ? PacketKind::Int64 : PacketKind::UInt64;
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return PacketKind::Empty;
    } else if constexpr (std::is_convertible_v<const U&, std::string_view> ||
                         std::is_convertible_v<const U&, std::u16string_view>) {
        return PacketKind::String;
    } else if constexpr (IsTimePoint<U>::value) {
        return PacketKind::DateTime;
    } else {
        return PacketKind::Object;
    }
}

// How log lines name a type: "System.Byte" for the wire kinds, the class name otherwise.
std::string TypeDisplayName(const std::type_info& type, PacketKind kind);
template <typename T> std::string TypeDisplayName() {
    constexpr PacketKind kind = KindOf<T>();
    return TypeDisplayName(typeid(T), std::is_enum_v<T> ? PacketKind::Object : kind);
}

} // namespace detail

// Handed to a message's Fields(): call it once per serialized field, in wire order.
class FieldWalker {
public:
    template <typename T> FieldWalker& operator()(T& field, const char* name);
    bool Stopped() const { return stopped_; }

private:
    friend class VPacketBase;
    enum class Mode { Write, Read };
    FieldWalker(VPacketBase& packet, Mode mode) : packet_(packet), mode_(mode) {}

    VPacketBase& packet_;
    Mode mode_;
    bool stopped_ = false;
    bool absentField_ = false;
};

class VPacketBase : public Packet {
public:
    VPacketBase() = default;
    // Copies carry the message's fields only; the serializer's working state starts fresh.
    VPacketBase(const VPacketBase&) : Packet() {}
    VPacketBase& operator=(const VPacketBase&) { return *this; }

    int64_t ToData(std::span<uint8_t> buffer, int64_t& size) override;
    int64_t FromData(std::span<const uint8_t> buffer, int64_t size) override;
    // Logs "解包出错:{0}（长度不对应）:{1}|{2}" when length is not what FromData consumed.
    void OnDeserialize(int64_t length) override;

    // For hand-written serialization: sets the buffer and size, clears the mask and the offset.
    void Reset(std::span<uint8_t> buffer, int64_t size);
    // The same for reading only, from memory that must not be written.
    void ResetReadOnly(std::span<const uint8_t> buffer, int64_t size);

    int64_t Offset() const { return _offset; }
    void SetOffset(int64_t offset) { _offset = offset; }
    // The absolute position in the buffer.
    int64_t GOffset() const { return start + _offset; }
    // The absolute position, then one byte further.
    int64_t AOffset() { return start + _offset++; }
    // True once a write ran out of room or a read ran past the input, since the last reset.
    bool Failed() const { return failed_; }

    // ---- writers ----------------------------------------------------------------------------------------
    template <typename T> void DataPacket(T&& value);
    // Writes the value with the encoding of the given kind.
    template <typename T> void DataPacket(PacketKind kind, T&& value);
    // The first size elements of a 1-dimensional array.
    template <typename C> void ArrayPacket(C&& array, int64_t size);
    // size rows of size1 elements; with size1 0 on a 1-dimensional array, the 1-dimensional form.
    template <typename C> void ArrayPacket(C&& array, int64_t size, int64_t size1);
    template <typename T> void DataPacketMask(T&& value, uint32_t mask) {
        if ((mask & nMask) != 0) DataPacket(std::forward<T>(value));
    }
    template <typename C> void ArrayPacketMask(C&& array, int64_t size, uint32_t mask) {
        if ((mask & nMask) != 0) ArrayPacket(std::forward<C>(array), size);
    }
    template <typename C> void ArrayPacketMask(C&& array, int64_t size, int64_t size1, uint32_t mask) {
        if ((mask & nMask) != 0) ArrayPacket(std::forward<C>(array), size, size1);
    }
    // Characters up to and including the first 0 (all of them, with an error, when there is none).
    void StringPacket(std::span<const char16_t> chars);
    void AStringPacket(std::span<const uint8_t> bytes);

    // ---- readers ----------------------------------------------------------------------------------------
    template <typename T> void DataPacketed(T& value);
    template <typename T> void DataPacketed(PacketKind kind, T& value);
    template <typename C> void ArrayPacketed(C& array, int64_t size);
    template <typename C> void ArrayPacketed(C& array, int64_t size, int64_t size1);
    template <typename T> void DataPacketMasked(T& value, uint32_t mask) {
        if ((mask & nMask) != 0) DataPacketed(value);
    }
    template <typename C> void ArrayPacketMasked(C& array, int64_t size, uint32_t mask) {
        if ((mask & nMask) != 0) ArrayPacketed(array, size);
    }
    template <typename C> void ArrayPacketMasked(C& array, int64_t size, int64_t size1, uint32_t mask) {
        if ((mask & nMask) != 0) ArrayPacketed(array, size, size1);
    }
    // Reads into the array until a 0 has been read (the whole array, with an error, when none comes).
    void StringPacketed(std::span<char16_t> chars);
    void AStringPacketed(std::span<uint8_t> bytes);

protected:
    // Lists the serialized fields in wire order. The base has none.
    virtual void Fields(FieldWalker& walker);

    // Field-group mask for the masked operations; cleared by ToData, FromData and Reset.
    uint32_t nMask = 0;

private:
    friend class FieldWalker;

    // Whether n more bytes fit (writing) or are there (reading) at the current position; the first miss
    // logs and marks the operation failed.
    // The limits are 0 when there is no buffer of that direction or the operation has failed, so this is
    // the only test on the way of every value (a negative position reads as a huge unsigned one).
    bool Room(size_t n) {
        if (n <= writeLimit_ && static_cast<uint64_t>(start + _offset) <= writeLimit_ - n) return true;
        return Miss(true, n);
    }
    bool Have(size_t n) {
        if (n <= readLimit_ && static_cast<uint64_t>(start + _offset) <= readLimit_ - n) return true;
        return Miss(false, n);
    }
    bool Miss(bool writing, size_t n);
    void RefuseWrite(PacketKind kind);
    void RefuseRead(PacketKind kind);
    void LogAbsentField(const char* name);
    bool CheckArrayLength(const std::string& arrayName, size_t actual, int64_t requested);
    void WriteNested(VPacketBase& nested);
    void ReadNested(VPacketBase& nested);
    void WriteBlock(const uint8_t* bytes, size_t n);
    void ReadBlock(uint8_t* bytes, size_t n);

    template <typename T> void WriteScalar(T value);
    template <typename T> void ReadScalar(T& value);
    template <typename E> void ReadElement(E& element);

    uint8_t* writeData_ = nullptr;
    const uint8_t* readData_ = nullptr;
    size_t bufferLength_ = 0;
    size_t writeLimit_ = 0;
    size_t readLimit_ = 0;
    int64_t nSize = 0;
    int64_t start = 0;
    int64_t _offset = 0;
    bool failed_ = false;
};

// ---- implementation -------------------------------------------------------------------------------------

template <typename T> void VPacketBase::WriteScalar(T value) {
    if (!Room(sizeof(T))) return;
    uint8_t* out = writeData_ + GOffset();
    if constexpr (std::is_same_v<T, bool>) {
        *out = value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, float>) {
        internal::StoreLE<uint32_t>(out, std::bit_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        internal::StoreLE<uint64_t>(out, std::bit_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<T, char16_t>) {
        internal::StoreLE<uint16_t>(out, static_cast<uint16_t>(value));
    } else {
        internal::StoreLE<T>(out, value);
    }
    _offset += sizeof(T);
}

template <typename T> void VPacketBase::ReadScalar(T& value) {
    if (!Have(sizeof(T))) return;
    const uint8_t* in = readData_ + GOffset();
    if constexpr (std::is_same_v<T, bool>) {
        value = *in != 0;
    } else if constexpr (std::is_same_v<T, float>) {
        value = std::bit_cast<float>(internal::LoadLE<uint32_t>(in));
    } else if constexpr (std::is_same_v<T, double>) {
        value = std::bit_cast<double>(internal::LoadLE<uint64_t>(in));
    } else if constexpr (std::is_same_v<T, char16_t>) {
        value = static_cast<char16_t>(internal::LoadLE<uint16_t>(in));
    } else {
        value = internal::LoadLE<T>(in);
    }
    _offset += sizeof(T);
}

template <typename T> void VPacketBase::DataPacket(T&& value) {
    using U = std::remove_cvref_t<T>;
    static_assert(!detail::IsCharacterLike<U>, "use char16_t for characters and uint8_t for 8-bit text");
    if constexpr (detail::IsWireScalar<U>) {
        WriteScalar<U>(value);
    } else if constexpr (std::is_enum_v<U>) {
        DataPacket(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_base_of_v<VPacketBase, U>) {
        static_assert(!std::is_const_v<std::remove_reference_t<T>>,
                      "a nested message is written through a mutable reference");
        WriteNested(value);
    } else if constexpr (detail::IsSmartPointer<U>::value) {
        if (value) {
            DataPacket(*value);
        } else {
            RefuseWrite(PacketKind::Empty);
        }
    } else {
        RefuseWrite(detail::KindOf<U>());
    }
}

template <typename T> void VPacketBase::DataPacket(PacketKind kind, T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) {
        switch (kind) {
            case PacketKind::Boolean:
                return WriteScalar<bool>(static_cast<bool>(value));
            case PacketKind::Char:
                return WriteScalar<char16_t>(static_cast<char16_t>(value));
            case PacketKind::Byte:
                return WriteScalar<uint8_t>(static_cast<uint8_t>(value));
            case PacketKind::Int16:
                return WriteScalar<int16_t>(static_cast<int16_t>(value));
            case PacketKind::UInt16:
                return WriteScalar<uint16_t>(static_cast<uint16_t>(value));
            case PacketKind::Int32:
                return WriteScalar<int32_t>(static_cast<int32_t>(value));
            case PacketKind::UInt32:
                return WriteScalar<uint32_t>(static_cast<uint32_t>(value));
            case PacketKind::Int64:
                return WriteScalar<int64_t>(static_cast<int64_t>(value));
            case PacketKind::UInt64:
                return WriteScalar<uint64_t>(static_cast<uint64_t>(value));
            case PacketKind::Single:
                return WriteScalar<float>(static_cast<float>(value));
            case PacketKind::Double:
                return WriteScalar<double>(static_cast<double>(value));
            default:
                return RefuseWrite(kind);
        }
    } else {
        if (kind == PacketKind::Object) {
            DataPacket(std::forward<T>(value));
        } else {
            RefuseWrite(kind);
        }
    }
}

template <typename C> void VPacketBase::ArrayPacket(C&& array, int64_t size) {
    using A = std::remove_cvref_t<C>;
    static_assert(detail::IsArray1D<A>::value, "ArrayPacket(array, size) takes a 1-dimensional array");
    using E = std::remove_cv_t<typename A::value_type>;
    if (!CheckArrayLength(detail::TypeDisplayName<E>() + "[]", array.size(), size)) return;
    auto count = static_cast<size_t>(size);
    if constexpr (std::is_same_v<E, uint8_t>) {
        WriteBlock(array.data(), count);
    } else {
        for (size_t i = 0; i < count && !failed_; ++i)
            DataPacket(array[i]);
    }
}

template <typename C> void VPacketBase::ArrayPacket(C&& array, int64_t size, int64_t size1) {
    using A = std::remove_cvref_t<C>;
    if constexpr (detail::IsArray1D<A>::value) {
        ArrayPacket(std::forward<C>(array), size);
    } else {
        static_assert(detail::IsArray2D<A>::value, "ArrayPacket(array, size, size1) takes an Array2D");
        using E = typename A::value_type;
        std::string name = detail::TypeDisplayName<E>() + "[,]";
        if (!CheckArrayLength(name, array.GetLength(0), size) ||
            !CheckArrayLength(name, array.GetLength(1), size1))
            return;
        for (size_t r = 0; r < static_cast<size_t>(size) && !failed_; ++r)
            for (size_t c = 0; c < static_cast<size_t>(size1) && !failed_; ++c)
                DataPacket(array(r, c));
    }
}

template <typename T> void VPacketBase::DataPacketed(T& value) {
    using U = std::remove_cv_t<T>;
    static_assert(!detail::IsCharacterLike<U>, "use char16_t for characters and uint8_t for 8-bit text");
    if constexpr (detail::IsWireScalar<U>) {
        ReadScalar<U>(value);
    } else if constexpr (std::is_enum_v<U>) {
        std::underlying_type_t<U> raw = static_cast<std::underlying_type_t<U>>(value);
        size_t before = static_cast<size_t>(_offset);
        DataPacketed(raw);
        if (static_cast<size_t>(_offset) != before) value = static_cast<U>(raw);
    } else if constexpr (std::is_base_of_v<VPacketBase, U>) {
        ReadNested(value);
    } else if constexpr (detail::IsSmartPointer<U>::value) {
        if (value) {
            DataPacketed(*value);
        } else {
            RefuseRead(PacketKind::Empty);
        }
    } else {
        RefuseRead(detail::KindOf<U>());
    }
}

template <typename T> void VPacketBase::DataPacketed(PacketKind kind, T& value) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        auto store = [&](auto raw, bool ok) {
            if (ok) value = static_cast<T>(raw);
        };
        int64_t before = _offset;
        switch (kind) {
            case PacketKind::Boolean: {
                bool v = false;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::Char: {
                char16_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::Byte: {
                uint8_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::Int16: {
                int16_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::UInt16: {
                uint16_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::Int32: {
                int32_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::UInt32: {
                uint32_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::Int64: {
                int64_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::UInt64: {
                uint64_t v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::Single: {
                float v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            case PacketKind::Double: {
                double v = 0;
                ReadScalar(v);
                return store(v, _offset != before);
            }
            default:
                return RefuseRead(kind);
        }
    } else {
        if (kind == PacketKind::Object) {
            DataPacketed(value);
        } else {
            RefuseRead(kind);
        }
    }
}

template <typename E> void VPacketBase::ReadElement(E& element) {
    if constexpr (detail::IsSmartPointer<E>::value) {
        using Pointee = typename E::element_type;
        if (!element) {
            if constexpr (std::is_same_v<E, std::unique_ptr<Pointee>>) {
                element = std::make_unique<Pointee>();
            } else {
                element = std::make_shared<Pointee>();
            }
        }
        DataPacketed(*element);
    } else {
        DataPacketed(element);
    }
}

template <typename C> void VPacketBase::ArrayPacketed(C& array, int64_t size) {
    static_assert(detail::IsArray1D<std::remove_cv_t<C>>::value,
                  "ArrayPacketed(array, size) takes a 1-dimensional array");
    using E = std::remove_cv_t<typename C::value_type>;
    if (!CheckArrayLength(detail::TypeDisplayName<E>() + "[]", array.size(), size)) return;
    auto count = static_cast<size_t>(size);
    if constexpr (std::is_same_v<E, uint8_t>) {
        ReadBlock(array.data(), count);
    } else {
        for (size_t i = 0; i < count && !failed_; ++i)
            ReadElement(array[i]);
    }
}

template <typename C> void VPacketBase::ArrayPacketed(C& array, int64_t size, int64_t size1) {
    if constexpr (detail::IsArray1D<std::remove_cv_t<C>>::value) {
        ArrayPacketed(array, size);
    } else {
        static_assert(detail::IsArray2D<std::remove_cv_t<C>>::value,
                      "ArrayPacketed(array, size, size1) takes an Array2D");
        using E = typename C::value_type;
        std::string name = detail::TypeDisplayName<E>() + "[,]";
        if (!CheckArrayLength(name, array.GetLength(0), size) ||
            !CheckArrayLength(name, array.GetLength(1), size1))
            return;
        for (size_t r = 0; r < static_cast<size_t>(size) && !failed_; ++r)
            for (size_t c = 0; c < static_cast<size_t>(size1) && !failed_; ++c)
                ReadElement(array(r, c));
    }
}

template <typename T> FieldWalker& FieldWalker::operator()(T& field, const char* name) {
    if (stopped_) return *this;
    using U = std::remove_cv_t<T>;
    if constexpr (detail::IsSmartPointer<U>::value) {
        if (!field) {
            packet_.LogAbsentField(name);
            stopped_ = true;
            absentField_ = true;
            return *this;
        }
        return (*this)(*field, name);
    } else {
        if constexpr (detail::IsArray1D<U>::value) {
            if (mode_ == Mode::Write) {
                packet_.ArrayPacket(field, static_cast<int64_t>(field.size()), 0);
            } else {
                packet_.ArrayPacketed(field, static_cast<int64_t>(field.size()));
            }
        } else if constexpr (detail::IsArray2D<U>::value) {
            auto rows = static_cast<int64_t>(field.GetLength(0));
            auto columns = static_cast<int64_t>(field.GetLength(1));
            if (mode_ == Mode::Write) {
                packet_.ArrayPacket(field, rows, columns);
            } else {
                packet_.ArrayPacketed(field, rows, columns);
            }
        } else if (mode_ == Mode::Write) {
            packet_.DataPacket(field);
        } else {
            packet_.DataPacketed(field);
        }
        return *this;
    }
}

} // namespace NXBasic::Net
