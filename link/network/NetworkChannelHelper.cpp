/*
 * Translates between MessagePacket objects and the bytes of one network channel, and reacts to
 * that channel's events. Outgoing packets come from a send event or the heartbeat, pass through
 * Send to the channel, and are framed by Serialize as length, message number and body. Incoming
 * data is handled in two steps: DeserializePacketHeader reads and checks the length, then
 * DeserializePacket decodes the body. Initialize ties the helper to a channel and subscribes it to
 * the bus; until then, and after Shutdown, Send drops what it is given.
 */
#include "link/network/NetworkChannelHelper.h"

#include "link/network/MessagePackJson.h"
#include "link/network/MessagePacket.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/network/PacketHandler.h"
#include "link/network/PacketHeader.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"
#include "platform/network/NetworkClosedEventArgs.h"
#include "platform/network/NetworkConnectedEventArgs.h"
#include "platform/network/NetworkCustomErrorEventArgs.h"
#include "platform/network/NetworkErrorEventArgs.h"
#include "platform/network/NetworkMissHeartBeatEventArgs.h"

namespace hm {
namespace {

// Pooled objects handed out as shared pointers go back to their pool on the last release.
template <typename T>
std::shared_ptr<T> Pooled(T* p) {
  // The custom deleter replaces delete because the pool owns the memory; a holder must not also
  // release the object itself.
  return std::shared_ptr<T>(p, [](T* x) { pf::ReferencePool::Release(x); });
}

}  // namespace

// The stream buffer is reused by each Serialize call, so reserving up front avoids regrowth for
// frames of up to 65536 bytes.
NetworkChannelHelper::NetworkChannelHelper(pf::EventBus& bus) : m_Bus(bus) {
  m_CachedStream.reserve(65536);
}

// The bus handlers hold `this`, so they must be gone before the object is. After Shutdown this
// does nothing.
NetworkChannelHelper::~NetworkChannelHelper() { Subscribe(false); }

// Filters bus events down to this helper's channel by comparing addresses. An event without a
// channel does not match, and after Shutdown the identity is null, so nothing does.
template <typename E>
bool NetworkChannelHelper::IsMine(const E& e) const {
  auto channel = e.Channel();
  return channel && channel.get() == m_ChannelIdentity;
}

// Repeated calls with the same value return early, so a handler is not registered twice. The
// handler list is rebuilt on each call, so removal relies on handlers made from the same method
// and object comparing equal.
void NetworkChannelHelper::Subscribe(bool on) {
  if (on == m_Subscribed) return;
  m_Subscribed = on;
  const std::pair<int, pf::EventHandler> handlers[] = {
      {pf::NetworkConnectedEventArgs::EventId,
       pf::EventHandler::Of<&NetworkChannelHelper::OnNetworkConnected>(this)},
      {pf::NetworkClosedEventArgs::EventId,
       pf::EventHandler::Of<&NetworkChannelHelper::OnNetworkClosed>(this)},
      {pf::NetworkMissHeartBeatEventArgs::EventId,
       pf::EventHandler::Of<&NetworkChannelHelper::OnNetworkMissHeartBeat>(this)},
      {pf::NetworkErrorEventArgs::EventId,
       pf::EventHandler::Of<&NetworkChannelHelper::OnNetworkError>(this)},
      {pf::NetworkCustomErrorEventArgs::EventId,
       pf::EventHandler::Of<&NetworkChannelHelper::OnNetworkCustomError>(this)},
      {NetworkSendEventArgs::EventId, pf::EventHandler::Of<&NetworkChannelHelper::OnSend>(this)},
  };
  for (const auto& [id, handler] : handlers) {
    if (on) {
      m_Bus.Subscribe(id, handler);
    } else if (m_Bus.Check(id, handler)) {
      // Checked first, so only handlers the bus still holds are removed.
      m_Bus.Unsubscribe(id, handler);
    }
  }
}

// The helper keeps only a weak pointer, so it does not prolong the channel's life; the raw pointer
// serves for comparison in IsMine. The channel must already be owned by a shared pointer, or the
// weak one stays empty and Send drops everything.
void NetworkChannelHelper::Initialize(pf::NetworkChannel& channel) {
  m_NetworkChannel = channel.weak_from_this();
  m_ChannelIdentity = &channel;
  channel.RegisterHandler(Pooled(PacketHandler::Create(m_Bus)));
  Subscribe(true);
}

void NetworkChannelHelper::Shutdown() {
  Subscribe(false);
  m_NetworkChannel.reset();
  m_ChannelIdentity = nullptr;
}

void NetworkChannelHelper::PrepareForConnecting() {
  auto channel = m_NetworkChannel.lock();
  if (!channel) return;
  channel->SetReceiveBufferSize(kSocketBufferSize);
  channel->SetSendBufferSize(kSocketBufferSize);
}

// Calls Send directly instead of going over the bus. The result is true even if Send found no
// channel.
bool NetworkChannelHelper::SendHeartBeat(int64_t heartBeatCount) {
  Send(NetworkSendEventArgs::NewPacket("ping", {MessagePacket::Json(heartBeatCount)}));
  return true;
}

// Appends one complete frame to `destination`. On false neither `destination` nor the message
// counter has changed, because both are touched only after encoding has succeeded.
bool NetworkChannelHelper::Serialize(pf::Packet& packet, std::vector<uint8_t>& destination) {
  auto* message = dynamic_cast<MessagePacket*>(&packet);
  if (message == nullptr) {
    pf::Log::Warning("Packet is invalid.");
    return false;
  }
  if (message->Tag.empty()) return false;
  // The operation is joined to the tag with a colon: "a" and "b" give "a:b", and an empty Oper
  // gives just "a".
  const std::string name = message->Oper.empty() ? message->Tag : message->Tag + ":" + message->Oper;
  // The packet itself is left as it is, so the same packet can be sent again.
  m_CachedStream.assign(8, 0);
  if (!MessagePackJson::EncodeMessage(name, message->Args, m_CachedStream)) return false;
  const size_t bodyLength = m_CachedStream.size() - 8;
  // The length counts the 4-byte message number and the body, but not itself: a body of 10 bytes
  // writes 14, and the whole frame is 18 bytes.
  pf::BigEndian::WriteU32(m_CachedStream.data(), static_cast<uint32_t>(bodyLength + 4));
  pf::BigEndian::WriteU32(m_CachedStream.data() + 4, m_MessageCount);
  // Advances only for frames that were encoded, so a failed packet leaves no gap in the numbering.
  ++m_MessageCount;
  destination.insert(destination.end(), m_CachedStream.begin(), m_CachedStream.end());
  return true;
}

// An incoming frame starts with a 4-byte big-endian length, which is stored as read. Unlike
// outgoing frames there is no message number to skip: DeserializePacket decodes from the first
// body byte.
std::shared_ptr<pf::IPacketHeader> NetworkChannelHelper::DeserializePacketHeader(
    const uint8_t* data, size_t size, std::string& customErrorData, std::string& error) {
  customErrorData.clear();
  if (size < 4) {
    error = "Packet header is too short.";
    return nullptr;
  }
  const uint32_t length = pf::BigEndian::ReadU32(data);
  // Refused here, before any body is read or buffered.
  if (length > RECV_BUF_SIZE) {
    error = pf::Cat("Packet length ", length, " is over the limit of ", RECV_BUF_SIZE, " bytes.");
    return nullptr;
  }
  auto* header = pf::ReferencePool::Acquire<PacketHeader>();
  header->SetPacketLength(length);
  return Pooled(header);
}

std::shared_ptr<pf::Packet> NetworkChannelHelper::DeserializePacket(const pf::IPacketHeader& header,
                                                                    const uint8_t* body, size_t size,
                                                                    std::string& customErrorData,
                                                                    std::string& error) {
  customErrorData.clear();
  error.clear();
  // Null with an empty `error` means a frame without content; null with text in `error` means the
  // body could not be used.
  if (size == 0 || header.PacketLength() == 0) return nullptr;
  MessagePacket::Json tree;
  if (!MessagePackJson::Decode(body, size, tree, error)) return nullptr;
  if (!tree.is_array() || tree.empty()) {
    error = "Packet has no tag.";
    return nullptr;
  }
  auto* packet = pf::ReferencePool::Acquire<MessagePacket>();
  // The tag must be read before the tree is moved away. A first element that is not text becomes
  // its JSON text, so 7 gives "7"; the replace handler keeps dump from throwing on invalid UTF-8.
  // The element also stays in RecData, so the arguments start at index 1.
  packet->Tag = tree[0].is_string() ? tree[0].get<std::string>() : tree[0].dump(-1, ' ', false, MessagePacket::Json::error_handler_t::replace);
  packet->RecData = std::move(tree);
  return Pooled(packet);
}

void NetworkChannelHelper::OnNetworkConnected(void*, pf::BaseEventArgs& base) {
  auto& e = static_cast<pf::NetworkConnectedEventArgs&>(base);
  if (!IsMine(e)) return;
  auto channel = e.Channel();
  pf::Log::Info(pf::Cat("Network channel '", e.ChannelName(), "' connected, local address '",
                        channel->LocalAddress(), "', remote address '", channel->RemoteAddress(),
                        "'."));
}

void NetworkChannelHelper::OnNetworkClosed(void*, pf::BaseEventArgs& base) {
  auto& e = static_cast<pf::NetworkClosedEventArgs&>(base);
  if (!IsMine(e)) return;
  pf::Log::Error(pf::Cat("Network channel '", e.ChannelName(), "' closed."));
}

void NetworkChannelHelper::OnNetworkMissHeartBeat(void*, pf::BaseEventArgs& base) {
  auto& e = static_cast<pf::NetworkMissHeartBeatEventArgs&>(base);
  if (!IsMine(e)) return;
  pf::Log::Info(pf::Cat("Network channel '", e.ChannelName(), "' miss heart beat '", e.MissCount(),
                        "' times."));
  // A single missed heartbeat is only logged; from a count of 2 the channel is closed.
  if (e.MissCount() < 2) return;
  e.Channel()->Close();
}

void NetworkChannelHelper::OnNetworkError(void*, pf::BaseEventArgs& base) {
  auto& e = static_cast<pf::NetworkErrorEventArgs&>(base);
  if (!IsMine(e)) return;
  pf::Log::Info(pf::Cat("Network channel '", e.ChannelName(), "' error, error code is '",
                        pf::NetworkErrorCodeName(e.ErrorCode()), "', error message is '",
                        e.ErrorMessage(), "'."));
  // Whatever the error code, an error on this channel ends the connection.
  e.Channel()->Close();
}

void NetworkChannelHelper::OnNetworkCustomError(void*, pf::BaseEventArgs&) {}

// There is no IsMine check here: a send event on this bus goes out through this helper's channel.
void NetworkChannelHelper::OnSend(void*, pf::BaseEventArgs& base) {
  Send(static_cast<NetworkSendEventArgs&>(base).Packet());
}

// Drops the packet silently when the channel is gone or the packet is null. The locked pointer
// keeps the channel alive for the duration of the call.
void NetworkChannelHelper::Send(std::shared_ptr<MessagePacket> packet) {
  auto channel = m_NetworkChannel.lock();
  if (!channel || !packet) return;
  channel->Send(std::move(packet));
}

}  // namespace hm
