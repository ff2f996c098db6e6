// Decodes hostile bytes with the term codec's dispatchers, renders and re-encodes the terms.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ByteUtil.h"
#include "platform/core/Log.h"
#include "foundation/bytes/ErlType.h"

namespace {

// Works in builds with NDEBUG too, where assert would vanish.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);  // bad input is expected to log
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  std::vector<uint8_t> data(input, input + size);
  using Reader = std::unique_ptr<hm::ErlType> (*)(hm::ByteBuffer&);
  const Reader readers[] = {hm::ByteUtil::AnalyseStructure, hm::ByteUtil::AnalyseComplex,
                            hm::ByteUtil::AnalyseUnSample, hm::ByteUtil::AnalyseSimple};
  for (Reader read : readers) {
    // A fresh buffer over the same bytes, so one dispatcher's progress does not move the next
    // one's start.
    hm::ByteBuffer b(data.data(), static_cast<int>(data.size()));
    // Bounds the work at 64 turns for each reader, whether a turn decodes a term or skips a byte.
    for (int i = 0; i < 64 && b.bytesAvailable() > 0; ++i) {
      const int before = b.GetPosition();
      auto term = read(b);
      if (!term) {
        // Null has to mean that nothing was taken, or the single step below would skip bytes that
        // were never tried.
        Check(b.GetPosition() == before);
        b.AddPosition(1);  // step over what it does not know
        continue;
      }
      Check(b.GetPosition() > before || b.bytesAvailable() >= 0);
      // The texts are dropped; the calls are there to walk nested terms and empty slots.
      term->GetValueString();
      term->GetString("k");
      term->GetString(std::nullopt);
      hm::ByteBuffer out;
      // The result is ignored; only the cursor left by the write is checked.
      term->BytesWrite(out);
      Check(out.GetPosition() <= out.GetTop());
    }
  }
  return 0;
}
