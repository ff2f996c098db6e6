// 100 MB of mixed big-endian values written into and read back from a ByteBuffer, against
// memcpy of the same bytes in and out. Compare the bytes_per_second of the two.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <vector>

#include "foundation/bytes/ByteBuffer.h"

namespace {

constexpr int kGroupBytes = 4 + 2 + 1 + 4 + 8 + 8;
constexpr int kGroups = 100 * 1024 * 1024 / kGroupBytes;
constexpr int kBytes = kGroups * kGroupBytes;

void BM_ByteBufferWriteRead(benchmark::State& state) {
  hm::ByteBuffer buffer(kBytes);
  for (auto _ : state) {
    buffer.Clear();
    for (int i = 0; i < kGroups; ++i) {
      buffer.WriteInt(i);
      buffer.WriteShort(i);
      buffer.WriteByte(i);
      buffer.WriteFloat(static_cast<float>(i));
      buffer.WriteLong(static_cast<int64_t>(i) << 20);
      buffer.WriteDouble(i * 0.5);
    }
    // Floats are summed by their bit patterns: a chain of float additions would time the
    // adder, not the reads.
    int64_t sum = 0;
    for (int i = 0; i < kGroups; ++i) {
      sum += buffer.ReadInt();
      sum += buffer.ReadShort();
      sum += buffer.ReadByte();
      sum += std::bit_cast<int32_t>(buffer.ReadFloat());
      sum += buffer.ReadLong();
      sum += std::bit_cast<int64_t>(buffer.ReadDouble());
    }
    benchmark::DoNotOptimize(sum);
    if (buffer.Failed()) state.SkipWithError("buffer failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kBytes} * 2);
}
BENCHMARK(BM_ByteBufferWriteRead)->Unit(benchmark::kMillisecond);

void BM_MemcpyInOut(benchmark::State& state) {
  std::vector<uint8_t> source(kBytes, 0x5A);
  std::vector<uint8_t> store(kBytes);
  std::vector<uint8_t> back(kBytes);
  for (auto _ : state) {
    std::memcpy(store.data(), source.data(), kBytes);
    benchmark::ClobberMemory();
    std::memcpy(back.data(), store.data(), kBytes);
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kBytes} * 2);
}
BENCHMARK(BM_MemcpyInOut)->Unit(benchmark::kMillisecond);

}  // namespace
