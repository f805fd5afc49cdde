/*
 * Wraps one ENet host and its single peer. service() drives the link: it pumps ENet, turns its
 * events into the returned list and updates the peer and linked state that send() depends on, so a
 * client too must call it before it can send. send() only queues; the data leaves at the next
 * service() or flush().
 */
#include "engine/net/enet_link.h"

#include <enet/enet.h>

#include <mutex>

#include "engine/net/ipv4.h"

namespace eng::net {

namespace {
// The first result is kept: a failed start of ENet is not tried again, and later calls to host()
// or connect() return -1.
bool enet_ready() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) atexit(enet_deinitialize);
  });
  return ok;
}
// Packets beyond this are not ours (the codec's limit) and are dropped.
constexpr size_t MAX_PACKET = 1024;
}  // namespace

EnetLink::EnetLink() = default;

EnetLink::~EnetLink() {
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  if (host_) {
    enet_host_flush(host_);
    enet_host_destroy(host_);
  }
}

int EnetLink::host(uint16_t port, const std::string& bind_address) {
  if (!enet_ready()) return -1;
  if (host_) return -2;
  ENetAddress addr{};
  addr.host = ENET_HOST_ANY;
  if (!bind_address.empty()) {
    auto a = parse_ipv4(bind_address);
    if (!a) return -3;
    // ENet wants the address in network byte order but the port in host order, so only the address
    // is swapped.
    addr.host = htonl(*a);
  }
  addr.port = port;
  host_ = enet_host_create(&addr, 1, CHANNELS, 0, 0);
  if (!host_) return -4;
  // A peer packet is at most MAX_PACKET bytes: ENet refuses larger ones before gathering their
  // fragments, instead of holding up to its default 32 MiB for each.
  host_->maximumPacketSize = MAX_PACKET;
  is_server_ = true;
  return 0;
}

int EnetLink::connect(const std::string& address, uint16_t port) {
  if (!enet_ready()) return -1;
  if (host_) return -2;
  auto a = parse_ipv4(address);
  if (!a) return -3;
  host_ = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
  if (!host_) return -4;
  host_->maximumPacketSize = MAX_PACKET;
  ENetAddress addr{};
  addr.host = htonl(*a);
  addr.port = port;
  peer_ = enet_host_connect(host_, &addr, CHANNELS, version);
  if (!peer_) return -5;
  // Set before the handshake ends, so it also bounds an attempt nobody answers, which ends as
  // DISCONNECTED with no CONNECTED before it.
  enet_peer_timeout(peer_, TIMEOUT_LIMIT, TIMEOUT_MIN_MS, TIMEOUT_MAX_MS);
  return 0;
}

uint16_t EnetLink::port() const { return host_ ? host_->address.port : 0; }

bool EnetLink::send(int channel, std::string_view bytes, bool reliable) {
  if (!connected() || channel < 0 || channel >= CHANNELS) return false;
  enet_uint32 flags = (reliable && channel == 0) ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (!p) return false;
  // ENet owns the packet once it is queued; on failure it is still ours to free. Data over
  // MAX_PACKET bytes fails here, since the host's limit covers sending too.
  if (enet_peer_send(peer_, enet_uint8(channel), p) != 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

void EnetLink::flush() {
  if (host_) enet_host_flush(host_);
}

std::vector<EnetLink::Event> EnetLink::service() {
  std::vector<Event> out;
  if (!host_) return out;
  ENetEvent ev;
  while (host_ && enet_host_service(host_, &ev, 0) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (is_server_) {
          // The connect data reaches only the server, so the version is checked on that side. A
          // refused peer is not stored in peer_, so its later events are ignored below.
          if (ev.data != version || (peer_ && peer_ != ev.peer)) {
            enet_peer_disconnect_later(ev.peer, REFUSED_VERSION);
            break;
          }
          peer_ = ev.peer;
          enet_peer_timeout(peer_, TIMEOUT_LIMIT, TIMEOUT_MIN_MS, TIMEOUT_MAX_MS);
        }
        linked_ = true;
        out.push_back({EventType::CONNECTED, 0, {}, 0});
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (ev.peer == peer_) {
          bool was = linked_;
          peer_ = nullptr;
          linked_ = false;
          // A client that never got through still hears why.
          if (was || !is_server_) out.push_back({EventType::DISCONNECTED, 0, {}, ev.data});
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (ev.peer == peer_ && linked_ && ev.packet->dataLength <= MAX_PACKET)
          out.push_back({EventType::RECEIVED, ev.channelID,
                         std::string(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength)});
        // The receiver owns the packet, so it is freed even when its content was dropped.
        enet_packet_destroy(ev.packet);
        break;
      default:
        break;
    }
  }
  return out;
}

void EnetLink::close() {
  if (peer_) {
    // This only queues the notice, so the flush must come before the reset and the destroy, which
    // would discard it.
    enet_peer_disconnect(peer_, 0);
    enet_host_flush(host_);
    // Forget the peer at once: this side hears nothing of its own close.
    enet_peer_reset(peer_);
  }
  peer_ = nullptr;
  linked_ = false;
  if (host_) {
    enet_host_destroy(host_);
    host_ = nullptr;
  }
}

}  // namespace eng::net
