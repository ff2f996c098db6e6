#pragma once
// Growable byte array with a write end (_top) and a read position. Numbers are big-endian; floats
// travel as their IEEE-754 bit patterns. Sizes use a 1/2/4-byte size code; blocks of bytes and
// text are length-coded (0x80 = missing, 0x81 = empty).
//
// Nothing throws. A failed operation returns a neutral value (0, false, nullopt), changes nothing
// (a failed read leaves the read position where it was) and records its error text: check
// Failed()/LastError() after a run of reads.
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class ByteBuffer {
 public:
  static constexpr int CAPACITY = 32;
  static constexpr int MAX_DATA_LENGTH = 409600;
  static const std::string EMPTY_STRING;
  static const std::vector<uint8_t> EMPTY_ARRAY;

  // Empty, with CAPACITY bytes of storage.
  ByteBuffer();
  // Empty, with `capacity` bytes of storage (a negative capacity gives 0).
  explicit ByteBuffer(int capacity);
  // Takes ownership of `data` without copying: _top = its size, position 0.
  explicit ByteBuffer(std::vector<uint8_t>&& data);
  // Wraps the caller's memory without copying (the caller keeps it alive while the buffer uses
  // it; a growth moves the buffer to storage of its own). _top = size, position 0.
  ByteBuffer(uint8_t* data, int size);
  // Wraps without copying: position = index, _top = index + length.
  ByteBuffer(uint8_t* data, int size, int index, int length);
  // Copies `length` bytes of `data` from `index` into new storage of exactly `length` bytes.
  ByteBuffer(int index, int length, std::span<const uint8_t> data);

  // Copies are clones: own storage of exactly _top bytes, same _top and position.
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer() = default;

  // --- errors -----------------------------------------------------------------------------
  bool Failed() const { return m_iErrorCount > 0; }
  // Number of failed operations since construction or the last ClearError.
  int ErrorCount() const { return m_iErrorCount; }
  const std::string& LastError() const { return m_kLastError; }
  void ClearError();

  // --- cursor and storage -----------------------------------------------------------------
  // Checked: 0 <= position <= value <= capacity.
  bool SetTop(int value);
  bool AddTop(int value);
  int GetTop() const { return _top; }
  // Checked: 0 <= value <= _top.
  bool SetPosition(int value);
  bool AddPosition(int value);
  int GetPosition() const { return _position; }
  // Fails with "setTop, invalid top:" when top is below the read position; grows as needed.
  bool SetCheckTop(int top);
  // Fails with "setOffset,invalid offset:" when offset is negative or beyond the write end.
  bool SetCheckOffset(int offset);
  // Grows the storage to at least len (c -> 2c + 1); never shrinks.
  bool SetCapacity(int len);
  int Capacity() const { return _capacity; }
  int Length() const { return _top - _position; }
  int bytesAvailable() const { return _top - _position; }
  uint8_t* GetArray() { return _array; }
  const uint8_t* GetArray() const { return _array; }
  void Clear();
  std::vector<uint8_t> ToArray() const;
  ByteBuffer Clone() const;
  std::string ToString() const;

  // --- fixed-size reads (checked against the write end) ------------------------------------
  bool ReadBool() { return Fixed<uint8_t>("ReadBool") != 0; }
  int8_t ReadByte() { return static_cast<int8_t>(Fixed<uint8_t>("ReadByte")); }
  uint8_t ReadUnsignedByte() { return Fixed<uint8_t>("ReadUnsignedByte"); }
  int16_t ReadShort() { return static_cast<int16_t>(Fixed<uint16_t>("ReadShort")); }
  uint16_t ReadUnsignedShort() { return Fixed<uint16_t>("ReadUnsignedShort"); }
  char16_t ReadChar() { return static_cast<char16_t>(Fixed<uint16_t>("ReadChar")); }
  int32_t ReadInt() { return static_cast<int32_t>(Fixed<uint32_t>("ReadInt")); }
  uint32_t ReadUnsignedInt() { return Fixed<uint32_t>("ReadUnsignedInt"); }
  float ReadFloat() { return std::bit_cast<float>(Fixed<uint32_t>("ReadFloat")); }
  int64_t ReadLong() { return static_cast<int64_t>(Fixed<uint64_t>("ReadLong")); }
  double ReadDouble() { return std::bit_cast<double>(Fixed<uint64_t>("ReadDouble")); }

  // --- other reads ------------------------------------------------------------------------
  // The byte at index pos (below the write end); the read position stays.
  uint8_t Read(int pos);
  // Copy len bytes from the read position into data[pos..], then advance.
  bool Read(std::span<uint8_t> data, int pos, int len);
  bool ReadBytes(std::span<uint8_t> bytes, int pos, int len);
  // Copy len bytes into target's storage at pos (growing it to at least pos + len);
  // the target's read position becomes pos and its write end pos + len.
  bool ReadBytes(ByteBuffer& data, int pos, int len);
  // One size code; -1 on failure.
  int ReadLength();
  std::optional<std::vector<uint8_t>> ReadData();
  std::optional<std::string> ReadString();
  std::optional<std::string> ReadString(std::string_view charsetName);
  std::optional<std::u16string> ReadUTF();
  void readUTFLength();
  std::optional<std::string> ReadUTFBytes(int len);
  // Loads this buffer from a length-coded block of data: this, or nullptr for a missing block
  // or a failure.
  ByteBuffer* BytesRead(ByteBuffer& data);

  // --- writes -----------------------------------------------------------------------------
  void WriteBool(bool b) { Store<uint8_t>(b ? 1 : 0); }
  void WriteByte(int b) { Store<uint8_t>(static_cast<uint8_t>(b)); }
  void WriteShort(int s) { Store<uint16_t>(static_cast<uint16_t>(s)); }
  void WriteChar(char16_t c) { Store<uint16_t>(c); }
  void WriteInt(int32_t i) { Store<uint32_t>(static_cast<uint32_t>(i)); }
  void WriteInt(uint32_t i) { Store<uint32_t>(i); }
  void WriteFloat(float f) { Store<uint32_t>(std::bit_cast<uint32_t>(f)); }
  void WriteLong(int64_t l) { Store<uint64_t>(static_cast<uint64_t>(l)); }
  void WriteDouble(double d) { Store<uint64_t>(std::bit_cast<uint64_t>(d)); }

  bool Write(std::span<const uint8_t> data, int pos, int len);
  bool WriteBytes(std::span<const uint8_t> b);
  bool WriteBytes(std::span<const uint8_t> b, int offset, int len);
  // Other's readable bytes, starting offset bytes past its read position.
  bool WriteBytes(const ByteBuffer& b, int offset, int len);
  bool WriteLength(int len);
  bool WriteData(std::optional<std::span<const uint8_t>> data);
  bool WriteData(std::optional<std::span<const uint8_t>> data, int pos, int len);
  bool WriteString(std::optional<std::string_view> str);
  bool WriteString(std::optional<std::string_view> str, std::string_view charsetName);
  bool WriteUTF(std::optional<std::u16string_view> str);
  // Characters from index up to, not including, the end index `length`.
  bool WriteUTF(std::optional<std::u16string_view> str, int index, int length);
  void writeUTFBytes(std::optional<std::string_view> str);
  // This buffer's readable bytes into data as one length-coded block.
  bool BytesWrite(ByteBuffer& data) const;

 private:
  friend class ByteUtil;
  friend class ErlType;
  void Fail(std::string text);
  // Checks that n bytes lie between the read position and the write end.
  bool CheckRead(int n, const char* what);
  bool EnsureWrite(int n);
  bool Reserve(int extra);
  bool TryReadLength(int& out);
  bool ReadBlockLength(int& n, const char* overflowText);
  void Adopt(std::vector<uint8_t>&& storage);
  uint64_t ReadBE(int n);
  void WriteBE(uint64_t v, int n);

  template <typename U>
  static U ToBig(U v) {
    if constexpr (std::endian::native == std::endian::big || sizeof(U) == 1) {
      return v;
    } else if constexpr (sizeof(U) == 2) {
      return static_cast<U>(__builtin_bswap16(v));
    } else if constexpr (sizeof(U) == 4) {
      return static_cast<U>(__builtin_bswap32(v));
    } else {
      return static_cast<U>(__builtin_bswap64(v));
    }
  }
  // Unsigned big-endian value of sizeof(U) bytes at the read position; 0 and an error when
  // fewer bytes remain before the write end.
  template <typename U>
  U Fixed(const char* what) {
    if (static_cast<int>(sizeof(U)) <= _top - _position) [[likely]] {
      U v;
      std::memcpy(&v, _array + _position, sizeof(U));
      _position += static_cast<int>(sizeof(U));
      return ToBig(v);
    }
    CheckRead(static_cast<int>(sizeof(U)), what);
    return 0;
  }
  // The type a value of sizeof(U) bytes is stored as. A store through uint8_t* may alias any
  // member, so the cursor would be reloaded after every write; unaligned stores of short,
  // two-short and 64-bit types cannot alias the int and pointer members. (One byte has no such
  // type.) Reads use memcpy, which is ordered against every store.
  using Store2 = uint16_t __attribute__((aligned(1)));
  typedef int16_t Store4 __attribute__((vector_size(4), aligned(1)));
  using Store8 = uint64_t __attribute__((aligned(1)));
  template <typename U>
  void Store(U v) {
    const int top = _top;
    if (static_cast<int64_t>(top) + static_cast<int>(sizeof(U)) > _capacity) [[unlikely]] {
      if (!EnsureWrite(static_cast<int>(sizeof(U)))) return;
    }
    v = ToBig(v);
    uint8_t* at = _array + top;
    if constexpr (sizeof(U) == 2) {
      *reinterpret_cast<Store2*>(at) = v;
    } else if constexpr (sizeof(U) == 4) {
      Store4 w;
      std::memcpy(&w, &v, 4);
      *reinterpret_cast<Store4*>(at) = w;
    } else if constexpr (sizeof(U) == 8) {
      *reinterpret_cast<Store8*>(at) = v;
    } else {
      *at = v;
    }
    _top = top + static_cast<int>(sizeof(U));
  }

  std::vector<uint8_t> m_kOwned;  // storage when the buffer owns it
  bool m_bOwned = true;
  uint8_t* _array = nullptr;
  int _capacity = 0;
  int _top = 0;
  int _position = 0;
  int m_iErrorCount = 0;
  std::string m_kLastError;
};

}  // namespace hm
