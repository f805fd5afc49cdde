#pragma once
// The local-network transport: an ENet host for one peer, or a client, with two channels
// (0 reliable ordered, 1 unreliable sequenced). The connect data carries the protocol
// version; a peer of another version is turned away. Serviced without blocking.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace eng::net {

class EnetLink {
 public:
  static constexpr uint32_t PROTOCOL_VERSION = 1;
  static constexpr uint16_t DEFAULT_PORT = 47820;
  static constexpr int CHANNELS = 2;
  // A peer that acknowledges nothing is gone after at least TIMEOUT_MIN_MS, once its resends
  // have backed off TIMEOUT_LIMIT times its round trip, and at most after TIMEOUT_MAX_MS, well
  // inside the 8 s a fight waits for a silent peer, so a fight is told its peer left rather than
  // lost even when a loaded machine stretches the round trip. ENet's own 5 to 30 s would leave a
  // killed copy's opponent on its screen for half a minute; these still ride out a lossy,
  // jittery network.
  static constexpr uint32_t TIMEOUT_LIMIT = 32;
  static constexpr uint32_t TIMEOUT_MIN_MS = 2000;
  static constexpr uint32_t TIMEOUT_MAX_MS = 5000;
  // Disconnect data telling the other side its version differs.
  static constexpr uint32_t REFUSED_VERSION = 0xBAD0001;

  enum class EventType { CONNECTED, DISCONNECTED, RECEIVED };
  struct Event {
    EventType type;
    int channel = 0;
    std::string data;
    uint32_t reason = 0;  // disconnect data
  };

  EnetLink();
  ~EnetLink();
  EnetLink(const EnetLink&) = delete;
  EnetLink& operator=(const EnetLink&) = delete;

  // 0 on success, else a negative error code. bind_address "" means every interface.
  int host(uint16_t port, const std::string& bind_address = {});
  int connect(const std::string& address, uint16_t port);
  // The bound port (useful after host(0)).
  uint16_t port() const;

  // Sends on a channel; channel 0 may go unreliable (pings), channel 1 always is.
  bool send(int channel, std::string_view bytes, bool reliable);
  // Everything that happened since the last call, without waiting.
  std::vector<Event> service();
  // Sends what is queued now instead of at the next service.
  void flush();
  bool connected() const { return peer_ != nullptr && linked_; }
  // Graceful close: the other side sees a disconnection.
  void close();

  uint32_t version = PROTOCOL_VERSION;

 private:
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool is_server_ = false;
  bool linked_ = false;
};

}  // namespace eng::net
