#pragma once
// A WebSocket client (ws and wss) on Boost.Beast, advanced by poll() from the main loop:
// text and binary frames, frames capped at 131072 bytes both ways, pings to find a dead
// socket, the close code and reason text. wss always checks the certificate and the host name.
#include <deque>
#include <memory>
#include <string>

namespace eng::net {

class WsClient {
 public:
  static constexpr size_t MAX_FRAME = 131072;
  // Frames received and not yet taken: a peer that floods past either bound is cut off
  // (CLOSED, with error() saying so) rather than allowed to fill memory.
  static constexpr size_t MAX_QUEUED = 4096;
  static constexpr size_t MAX_QUEUED_BYTES = size_t(8) << 20;
  // One poll() runs at most this many completions, so a flooding peer cannot hold a frame.
  static constexpr int POLL_BUDGET = 256;
  enum class State { IDLE, CONNECTING, OPEN, CLOSING, CLOSED };
  struct Message {
    bool binary = false;
    std::string data;
  };

  WsClient();
  ~WsClient();
  WsClient(const WsClient&) = delete;
  WsClient& operator=(const WsClient&) = delete;

  struct Options {
    double timeout_s = 15.0;
    // After this long without a byte from the server a ping goes out; as long again in
    // silence and the socket is dead (CLOSED with an error).
    double ping_interval_s = 20.0;
    // A PEM file of CAs trusted for wss on top of the system's (tests use their own CA).
    std::string ca_file;
  };

  // Starts connecting; false (and CLOSED) when the address is not ws:// or wss://, or the
  // CA file cannot be read.
  bool connect(const std::string& url, const Options& options);
  bool connect(const std::string& url, double timeout_s = 15.0);
  // False when not open or the frame is over the cap.
  bool send_text(const std::string& text);
  bool send_binary(const std::string& bytes);
  void close(int code = 1000, const std::string& reason = {});

  // Runs what is ready without blocking, within POLL_BUDGET; poll_for waits up to ms for
  // something to happen (and runs no longer).
  void poll();
  void poll_for(int ms);

  State state() const;
  // Frames received since the last call, in order.
  std::deque<Message> take_messages();
  // What the server said when it closed (0 and "" when the socket just ended), and the
  // transport's error text when there was one.
  int close_code() const;
  const std::string& close_reason() const;
  const std::string& error() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// "http://h/p" becomes "ws://h/p", "https://" becomes "wss://"; other text is unchanged.
std::string ws_url_from_http(const std::string& url);

}  // namespace eng::net
