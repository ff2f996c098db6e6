// Feeds bytes as a stream of server frames through the frame decoders and the
// MessagePack-to-JSON conversion.
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/network/MessagePackJson.h"
#include "link/network/MessagePacket.h"
#include "link/network/NetworkChannelHelper.h"
#include "platform/framework/EventBus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pf::EventBus bus;
  // Built once and reused by later runs in the same process, as is the bus it refers to.
  static hm::NetworkChannelHelper helper(bus);
  size_t off = 0;
  // off never passes size, so the unsigned subtraction cannot wrap.
  while (size - off >= 4) {
    std::string custom, error;
    auto header = helper.DeserializePacketHeader(data + off, 4, custom, error);
    off += 4;
    if (!header) break;
    const size_t length = header->PacketLength();
    // Stops at a frame that promises more bytes than remain, so the body decoder is never given a
    // length beyond the input.
    if (size - off < length) break;
    auto packet = helper.DeserializePacket(*header, data + off, length, custom, error);
    off += length;
    if (!error.empty()) break;
    if (auto* m = dynamic_cast<hm::MessagePacket*>(packet.get())) (void)m->RecData.dump();
  }
  hm::MessagePacket::Json tree;
  std::string error;
  // The whole input is also tried as bare MessagePack, without frame headers. dump() throws on
  // invalid UTF-8, so it checks the decoded strings as well.
  if (hm::MessagePackJson::Decode(data, size, tree, error)) (void)tree.dump();
  return 0;
}
