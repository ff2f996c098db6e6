// Drives ByteBuffer reads over hostile bytes: the first input byte splits the input into an
// operation stream and the buffer's contents.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ByteUtil.h"
#include "platform/core/Log.h"

namespace {

// Aborts so that the fuzzer records the input as a crash. Unlike assert, this stays active when
// NDEBUG is set.
void Check(bool ok) {
  if (!ok) std::abort();
}

// The cursor rule that has to hold after an operation whether it worked or not: 0 <= position <=
// top <= capacity.
void CheckCursor(const hm::ByteBuffer& b) {
  Check(b.GetPosition() >= 0 && b.GetPosition() <= b.GetTop() && b.GetTop() <= b.Capacity());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);  // bad input is expected to log
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 1) return 0;
  // The factor input[0] / 256 is below 1, so split stays between 1 and size. With size 101 and a
  // first byte of 128 it is 1 + 100 * 128 / 256 = 51, which gives 50 operations and 50 data bytes.
  const size_t split = 1 + (size - 1) * input[0] / 256;
  std::vector<uint8_t> ops(input + 1, input + split);
  std::vector<uint8_t> data(input + split, input + size);
  hm::ByteBuffer b(data.data(), static_cast<int>(data.size()));
  // Lives through the whole run, so the copying cases meet whatever cursor and storage the earlier
  // ones left.
  hm::ByteBuffer target(0);
  for (uint8_t op : ops) {
    const int before = b.GetPosition();
    // Errors add up over the loop, so a changed count, not Failed(), shows that this operation
    // failed.
    const int errors = b.ErrorCount();
    switch (op % 24) {
      case 0: b.ReadBool(); break;
      case 1: b.ReadByte(); break;
      case 2: b.ReadUnsignedShort(); break;
      case 3: b.ReadChar(); break;
      case 4: b.ReadInt(); break;
      case 5: b.ReadFloat(); break;
      case 6: b.ReadLong(); break;
      case 7: b.ReadDouble(); break;
      case 8: b.ReadLength(); break;
      case 9: b.ReadData(); break;
      case 10: b.ReadString(); break;
      case 11: b.ReadString("ISO-8859-1"); break;
      case 12: b.ReadString("UTF-16BE"); break;
      case 13: {
        auto text = b.ReadUTF();
        if (text) {  // what was read writes back to the same bytes
          hm::ByteBuffer w;
          Check(w.WriteUTF(*text));
          Check(w.ReadUTF() == text);
        }
        break;
      }
      case 14: b.readUTFLength(); break;
      case 15: b.ReadUTFBytes(op / 24); break;
      case 16: target.BytesRead(b); CheckCursor(target); break;
      case 17: b.ReadBytes(target, op / 24, op / 48); CheckCursor(target); break;
      case 18: b.SetPosition(b.GetPosition() - op / 24); break;
      // Steps back by 0 to 10 bytes so that later reads start at other offsets. Near the start the
      // target is negative and has to be refused.
      case 19: b.Read(op); break;
      case 20: {
        uint8_t out[8];
        // The ops that get here make the offset 4 and the length 0 to 7. Op 164 asks for 5 bytes
        // at offset 4, one more than out can hold.
        b.ReadBytes(out, op % 8, op / 32);
        break;
      }
      case 21: hm::ByteUtil::ReadLength(data, b.GetPosition()); break;
      case 22: hm::ByteUtil::ReadUTF(data, b.GetPosition(), op / 24); break;
      case 23: b.ReadShort(); break;
    }
    CheckCursor(b);
    // A failed read leaves the position where it was.
    if (b.ErrorCount() != errors && op % 24 != 18 && op % 24 != 19) Check(b.GetPosition() == before);
    if (b.ErrorCount() > 1000) b.ClearError();
  }
  return 0;
}
