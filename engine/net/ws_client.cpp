/*
 * A WebSocket client that does its network work inside poll() or poll_for(), on the calling thread
 * and without locks. connect() picks a plain or TLS stream and queues the first step; the handlers
 * then chain through resolving, connecting, the TLS handshake where needed and the WebSocket
 * handshake. From there one read loop fills the incoming queue and one write chain empties the
 * outgoing one. Errors and closing end in the CLOSED state, and a client connects once only.
 */
#include "engine/net/ws_client.h"

#include <algorithm>
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <variant>

namespace eng::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

struct WsClient::Impl {
  // The resolver and the streams refer to io and tls, so these are declared first and destroyed
  // last.
  asio::io_context io{1};
  asio::ssl::context tls{asio::ssl::context::tls_client};
  tcp::resolver resolver{io};
  std::variant<std::monostate, std::unique_ptr<PlainWs>, std::unique_ptr<TlsWs>> ws;
  State state = State::IDLE;
  std::deque<Message> in;
  size_t in_bytes = 0;
  // A deque, because the frame being written is used in place: adding at the back or erasing
  // everything after the front leaves the first element where it is.
  std::deque<Message> out;
  bool writing = false;
  beast::flat_buffer buf;
  std::string host, port, path;
  std::chrono::milliseconds timeout{15000};
  std::chrono::milliseconds ping_interval{20000};
  int close_code = 0;
  std::string close_reason, error;

  Impl() {
    tls.set_default_verify_paths();
    tls.set_verify_mode(asio::ssl::verify_peer);
  }

  template <class F>
  void with_ws(F&& f) {
    // At most one branch runs, and none before connect() has stored a stream. The generic callback
    // is compiled for both stream types.
    if (auto* p = std::get_if<std::unique_ptr<PlainWs>>(&ws)) f(**p);
    if (auto* t = std::get_if<std::unique_ptr<TlsWs>>(&ws)) f(**t);
  }

  void fail(const beast::error_code& ec) {
    // The first ending wins. Later handlers that fail because the socket was closed change neither
    // the recorded error nor the close code.
    if (state == State::CLOSED) return;
    // This error means a close frame was received, so its code and reason are kept and error stays
    // empty.
    if (ec == websocket::error::closed) {
      with_ws([&](auto& s) {
        close_code = int(s.reason().code);
        close_reason = std::string(s.reason().reason.c_str());
      });
    } else if (error.empty()) {
      error = ec.message();
    }
    state = State::CLOSED;
    drop_unsent();
  }

  template <class S>
  void start(S& s) {
    resolver.async_resolve(host, port, [this, &s](beast::error_code ec, tcp::resolver::results_type r) {
      if (ec) return fail(ec);
      auto& low = beast::get_lowest_layer(s);
      // The limit starts once the name is resolved and covers the connection and, for wss, the TLS
      // handshake as well.
      low.expires_after(timeout);
      low.async_connect(r, [this, &s](beast::error_code ec2, const tcp::endpoint&) {
        if (ec2) return fail(ec2);
        after_connect(s);
      });
    });
  }

  void after_connect(PlainWs& s) { handshake(s); }
  void after_connect(TlsWs& s) {
    auto& ssl = s.next_layer();
    // Sends the host name in the TLS greeting, so a server with several sites can choose the
    // matching certificate.
    if (!SSL_set_tlsext_host_name(ssl.native_handle(), host.c_str())) return fail(beast::error_code(
        int(::ERR_get_error()), asio::error::get_ssl_category()));
    // verify_peer checks the certificate chain and this callback checks that the name fits the
    // host. It has to be set before the handshake that uses it.
    ssl.set_verify_callback(asio::ssl::host_name_verification(host));
    ssl.async_handshake(asio::ssl::stream_base::client, [this, &s](beast::error_code ec) {
      if (ec) return fail(ec);
      handshake(s);
    });
  }

  template <class S>
  void handshake(S& s) {
    // The websocket stream has its own timers, set just below. The TCP stream's earlier deadline
    // must be off or it would later cut an open connection.
    beast::get_lowest_layer(s).expires_never();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = timeout;
    // Beast pings after half the idle limit of silence and gives up at the whole.
    t.idle_timeout = 2 * ping_interval;
    t.keep_alive_pings = true;
    // With a ping interval of 20 s the idle limit is 40 s, so a ping goes out after 20 s of
    // silence.
    s.set_option(t);
    s.read_message_max(MAX_FRAME);
    s.async_handshake(host + ":" + port, path, [this, &s](beast::error_code ec) {
      if (ec) return fail(ec);
      state = State::OPEN;
      read(s);
      write(s);
    });
  }

  template <class S>
  void read(S& s) {
    // One read is always pending while the connection is open. Beast handles pings and close
    // frames during reads, so stopping the loop would also stop the client noticing a close.
    s.async_read(buf, [this, &s](beast::error_code ec, size_t) {
      if (ec) return fail(ec);
      // Bounds what can pile up when the owner stops calling take_messages(). The state is set
      // before the socket is closed, so the handlers this aborts return early from fail() and the
      // message above stays.
      if (in.size() >= MAX_QUEUED || in_bytes + buf.size() > MAX_QUEUED_BYTES) {
        error = "le serveur envoie plus de messages que le jeu n'en lit";
        state = State::CLOSED;
        drop_unsent();
        beast::error_code ignored;
        beast::get_lowest_layer(s).socket().close(ignored);
        return;
      }
      in_bytes += buf.size();
      in.push_back(Message{s.got_binary(), beast::buffers_to_string(buf.data())});
      buf.consume(buf.size());
      read(s);
    });
  }

  template <class S>
  void write(S& s) {
    // Beast allows one write at a time. A frame queued meanwhile waits for the handler below,
    // which calls write() again; once closing has begun the state test ends the chain.
    if (writing || out.empty() || state != State::OPEN) return;
    writing = true;
    s.binary(out.front().binary);
    s.async_write(asio::buffer(out.front().data), [this, &s](beast::error_code ec, size_t) {
      writing = false;
      // The frame just written is still the first: drop_unsent() keeps it while it is in flight.
      if (!out.empty()) out.pop_front();
      if (ec) return fail(ec);
      write(s);
    });
  }

  // Forgets the frames not yet started; one being written keeps its buffer until it is done.
  void drop_unsent() {
    if (writing && !out.empty()) out.erase(out.begin() + 1, out.end());
    else out.clear();
  }

  void kick() {
    with_ws([&](auto& s) { write(s); });
  }
};

WsClient::WsClient() : impl_(std::make_unique<Impl>()) {}
WsClient::~WsClient() = default;

bool WsClient::connect(const std::string& url, double timeout_s) {
  Options o;
  o.timeout_s = timeout_s;
  return connect(url, o);
}

bool WsClient::connect(const std::string& url, const Options& options) {
  Impl& m = *impl_;
  // A refused address also leaves the client CLOSED, so another attempt needs a new WsClient.
  if (m.state != State::IDLE) return false;
  bool tls = url.rfind("wss://", 0) == 0;
  if (!tls && url.rfind("ws://", 0) != 0) {
    m.state = State::CLOSED;
    m.error = "adresse refusée";
    return false;
  }
  std::string rest = url.substr(tls ? 6 : 5);
  size_t slash = rest.find('/');
  // When there is no slash, find() gives npos and substr() takes everything. From host:8443/play
  // this yields host, 8443 and /play; a bare host gets the path / and port 443 or 80.
  std::string authority = rest.substr(0, slash);
  m.path = slash == std::string::npos ? "/" : rest.substr(slash);
  size_t colon = authority.rfind(':');
  m.host = authority.substr(0, colon);
  m.port = colon == std::string::npos ? (tls ? "443" : "80") : authority.substr(colon + 1);
  if (m.host.empty() || m.port.empty() || authority.find('@') != std::string::npos) {
    m.state = State::CLOSED;
    m.error = "adresse refusée";
    return false;
  }
  if (tls && !options.ca_file.empty()) {
    beast::error_code ec;
    // Adds this authority to the system ones loaded in Impl(). It must happen before the TLS
    // stream is created from the context.
    m.tls.load_verify_file(options.ca_file, ec);
    if (ec) {
      m.state = State::CLOSED;
      m.error = "autorité illisible : " + ec.message();
      return false;
    }
  }
  m.timeout = std::chrono::milliseconds(int64_t(options.timeout_s * 1000));
  // At least 1 ms, since a shorter interval would truncate to 0.
  m.ping_interval = std::chrono::milliseconds(std::max<int64_t>(1, int64_t(options.ping_interval_s * 1000)));
  m.state = State::CONNECTING;
  if (tls) {
    auto s = std::make_unique<TlsWs>(m.io, m.tls);
    // The reference is taken before the pointer moves into the variant. The stream stays at its
    // heap address, so the handlers can hold on to it.
    auto& ref = *s;
    m.ws = std::move(s);
    m.start(ref);
  } else {
    auto s = std::make_unique<PlainWs>(m.io);
    auto& ref = *s;
    m.ws = std::move(s);
    m.start(ref);
  }
  return true;
}

bool WsClient::send_text(const std::string& text) {
  // Returning true means the frame was queued, not that it was sent. Outside OPEN nothing is
  // queued.
  if (impl_->state != State::OPEN || text.size() > MAX_FRAME) return false;
  impl_->out.push_back(Message{false, text});
  impl_->kick();
  return true;
}

bool WsClient::send_binary(const std::string& bytes) {
  if (impl_->state != State::OPEN || bytes.size() > MAX_FRAME) return false;
  impl_->out.push_back(Message{true, bytes});
  impl_->kick();
  return true;
}

void WsClient::close(int code, const std::string& reason) {
  Impl& m = *impl_;
  if (m.state == State::OPEN) {
    // Set before the close starts, so a write that finishes meanwhile starts no further frame.
    // Frames still waiting are dropped.
    m.state = State::CLOSING;
    m.drop_unsent();
    m.with_ws([&](auto& s) {
      s.async_close(websocket::close_reason(websocket::close_code(code), reason), [&m](beast::error_code) {
        m.state = State::CLOSED;
      });
    });
  } else if (m.state == State::CONNECTING) {
    m.state = State::CLOSED;
    m.with_ws([](auto& s) {
      beast::error_code ec;
      beast::get_lowest_layer(s).socket().close(ec);
    });
  }
}

void WsClient::poll() {
  // An io_context that runs out of work stops, and would run nothing more without a restart.
  impl_->io.restart();
  // The budget bounds the handlers run in one call, so a busy server cannot hold up the caller;
  // the rest wait for the next poll.
  for (int n = 0; n < POLL_BUDGET && impl_->io.poll_one() > 0; ++n) {
  }
}

void WsClient::poll_for(int ms) {
  impl_->io.restart();
  // Blocks for up to ms while handlers run, but returns early when no work is left.
  impl_->io.run_for(std::chrono::milliseconds(ms));
}

WsClient::State WsClient::state() const { return impl_->state; }
std::deque<WsClient::Message> WsClient::take_messages() {
  // The byte count is reset together with the queue it measures; otherwise the limit in read()
  // would trip on messages already taken.
  impl_->in_bytes = 0;
  return std::exchange(impl_->in, {});
}
int WsClient::close_code() const { return impl_->close_code; }
const std::string& WsClient::close_reason() const { return impl_->close_reason; }
const std::string& WsClient::error() const { return impl_->error; }

// Swaps the scheme by cutting its 8 or 7 characters and keeps the rest. Any other URL, including
// one already starting with ws, comes back unchanged for connect() to judge.
std::string ws_url_from_http(const std::string& url) {
  if (url.rfind("https://", 0) == 0) return "wss://" + url.substr(8);
  if (url.rfind("http://", 0) == 0) return "ws://" + url.substr(7);
  return url;
}

}  // namespace eng::net
