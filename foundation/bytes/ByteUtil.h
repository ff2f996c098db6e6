#pragma once
// Static big-endian readers and writers over a byte array at an index, the size code and a
// modified UTF-8 coder; also the term codec's dispatching readers. Nothing throws: a failure
// logs its error text and returns 0, false, -1 or nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class ByteBuffer;
class ErlType;

class ByteUtil {
 public:
  static bool ReadBoolean(std::span<const uint8_t> bytes, int pos);
  static int8_t ReadByte(std::span<const uint8_t> bytes, int pos);
  static uint8_t ReadUnsignedByte(std::span<const uint8_t> bytes, int pos);
  static uint16_t ReadUnsignedShort(std::span<const uint8_t> bytes, int pos);
  static int32_t ReadInt(std::span<const uint8_t> bytes, int pos);
  static int64_t ReadLong(std::span<const uint8_t> bytes, int pos);
  // The 32-bit (64-bit) integer at pos converted to its numeric value, not a bit pattern.
  static float ReadFloat(std::span<const uint8_t> bytes, int pos);
  static double ReadDouble(std::span<const uint8_t> bytes, int pos);

  static bool WriteBoolean(bool value, std::span<uint8_t> bytes, int pos);
  static bool WriteByte(int value, std::span<uint8_t> bytes, int pos);
  static bool WriteShort(int value, std::span<uint8_t> bytes, int pos);
  static bool WriteChar(char16_t value, std::span<uint8_t> bytes, int pos);
  static bool WriteInt(int32_t value, std::span<uint8_t> bytes, int pos);
  static bool WriteLong(int64_t value, std::span<uint8_t> bytes, int pos);
  // Rounded to the nearest 32-bit integer (halves to even); outside the 32-bit range fails.
  static bool WriteFloat(float f, std::span<uint8_t> bytes, int pos);
  static bool WriteDouble(double d, std::span<uint8_t> bytes, int pos);

  // Length (1, 2 or 4) of the size code starting with b; -1 for a byte below 0x20.
  static int GetByteLength(uint8_t b);
  // The size coded at pos; -1 on failure.
  static int ReadLength(std::span<const uint8_t> bytes, int pos);
  // Writes the size code at pos; its length, or 0 on failure.
  static int WriteLength(int len, std::span<uint8_t> bytes, int pos);
  // Appends the size code to a buffer (pos is not used); its length, or 0 on failure.
  static int WriteLength(ByteBuffer& data, int len);
  static int WriteLength(ByteBuffer& data, int len, int pos);

  // Modified UTF-8 byte count of str[index .. len) (len is an end index); -1 for a bad range.
  static int GetUTFLength(std::u16string_view str, int index, int len);
  static std::vector<uint8_t> WriteUTF(std::u16string_view str);
  static std::vector<uint8_t> WriteUTF(std::u16string_view str, int index, int len);
  // Writes the bytes into data from pos; the byte count, or -1 when they do not fit.
  static int WriteUTF(std::u16string_view str, int index, int len, std::span<uint8_t> data,
                      int pos);
  // Nothing when malformed.
  static std::optional<std::u16string> ReadUTF(std::span<const uint8_t> bytes);
  static std::optional<std::u16string> ReadUTF(std::span<const uint8_t> bytes, int pos,
                                               int length);
  // Decodes into array; the character count, or -1 when malformed or array is too small.
  static int ReadUTF(std::span<const uint8_t> bytes, int pos, int length,
                     std::span<char16_t> array);

  // Term codec dispatch: a new term, or nullptr with the read position where it was.
  static std::unique_ptr<ErlType> AnalyseStructure(ByteBuffer& data);
  static std::unique_ptr<ErlType> AnalyseComplex(ByteBuffer& data);
  static std::unique_ptr<ErlType> AnalyseUnSample(ByteBuffer& data);
  static std::unique_ptr<ErlType> AnalyseSimple(ByteBuffer& data);
  // Same, with the nesting depth of the enclosing containers.
  static std::unique_ptr<ErlType> AnalyseStructure(ByteBuffer& data, int depth);
  static std::unique_ptr<ErlType> AnalyseComplex(ByteBuffer& data, int depth);

  // Containers nested deeper than this are refused.
  static constexpr int MAX_TERM_DEPTH = 64;
};

}  // namespace hm
