/*
 * Runs the HTTP and WebSocket front of the server as coroutines on one io_context thread, so the
 * waiting list and the room map are shared without locks. The listener spawns a session for each
 * accepted socket; the session answers requests through Api in a loop, and leaves that loop for
 * good to send a pack file or to become a WebSocket. An upgraded socket gets a second coroutine
 * that writes, while the session reads the hello and then serves the queue or a relay room. Other
 * sessions may change the shared state during a co_await, so it must be looked up again
 * afterwards.
 */
#include "server/server.h"

#include "protocol/protocol.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <unordered_map>

namespace stand_in {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

// Pack files are read and sent in pieces of at most this size, so a download needs one 256 KiB
// buffer however large the file is.
constexpr size_t CHUNK = 256 * 1024;
// Age in seconds past which a room with a creator can no longer be joined. relay_session does not
// apply it to rooms without one.
constexpr int64_t ROOM_TTL_S = 900;
// A relay client that does not read its frames is dropped past this much waiting for it.
constexpr size_t MAX_QUEUED_FRAMES = 512;
// 4 MiB. Both limits count what still sits in the deque, not the frame the writer has already
// taken out.
constexpr size_t MAX_QUEUED_BYTES = size_t(4) << 20;
// How long a dropped client gets for its close frame before its socket is cut.
constexpr auto CLOSE_GRACE = std::chrono::seconds(2);

// One queued frame. With close set, the writer sends reason as the close frame and stops, and data
// is not sent.
struct Out {
  bool binary = false;
  std::string data;
  Clock::time_point due{};
  bool close = false;
  websocket::close_reason reason;
};

using Ws = websocket::stream<beast::tcp_stream>;

// One WebSocket client: a reader (the session coroutine) and a writer draining `out` in
// order, each frame no earlier than its due time.
struct WsPeer : std::enable_shared_from_this<WsPeer> {
  explicit WsPeer(Ws&& s) : ws(std::move(s)), wake(ws.get_executor()) {}
  Ws ws;
  asio::steady_timer wake;
  std::deque<Out> out;
  // dead means the connection is finished and both loops must end. closing means a close frame is
  // queued, so nothing may be added behind it.
  bool dead = false;
  bool closing = false;
  int64_t account = 0;
  std::string name;
  // The client's seat in RoomSession::live, -1 until relay_session gives it one.
  int slot = -1;
  // Due time of the last frame queued, the earliest time allowed for the next one.
  Clock::time_point last_due{};
  size_t queued_bytes = 0;

  // Keeps frames in order whatever their delays: if one is due at 50 ms and the next asks for 30
  // ms, the second is moved to 50 ms. Cancelling the timer wakes the writer, which then looks at
  // the deque again.
  void push(Out o) {
    if (closing || dead) return;
    if (o.due < last_due) o.due = last_due;
    last_due = o.due;
    if (o.close) closing = true;
    queued_bytes += o.data.size();
    out.push_back(std::move(o));
    wake.cancel();
  }
  // Room for one more frame of n bytes before the client counts as not reading.
  bool fits(size_t n) const { return out.size() < MAX_QUEUED_FRAMES && queued_bytes + n <= MAX_QUEUED_BYTES; }
  // Drops what waits, says why, and cuts the socket if the close frame cannot go out in time
  // (a writer blocked on a full socket never gets to it).
  void evict(const std::string& reason) {
    if (dead) return;
    out.clear();
    // The count must follow the emptied deque. closing is reset as well, or push would refuse the
    // close frame that carries the new reason.
    queued_bytes = 0;
    closing = false;
    close(websocket::close_code::policy_error, reason);
    auto cut = std::make_shared<asio::steady_timer>(ws.get_executor(), CLOSE_GRACE);
    // The timer refers to the client weakly, so waiting for the cut does not keep a finished
    // client in memory. The handler holds its own pointer to the timer, which would otherwise be
    // destroyed on return and cancel the wait.
    std::weak_ptr<WsPeer> self = weak_from_this();
    cut->async_wait([cut, self](beast::error_code ec) {
      if (auto p = self.lock(); p && !ec) p->drop();
    });
  }
  void text(const json& j) { push(Out{false, j.dump(), Clock::now(), false, {}}); }
  void close(websocket::close_code code, const std::string& reason) {
    Out o;
    o.close = true;
    o.due = Clock::now();
    o.reason = websocket::close_reason(code, reason);
    push(std::move(o));
  }
  // Cuts the TCP socket without a close frame. A pending read or write then completes with an
  // error, and a writer asleep on the timer wakes, sees dead and ends.
  void drop() {
    dead = true;
    beast::error_code ec;
    beast::get_lowest_layer(ws).socket().close(ec);
    wake.cancel();
  }
};

// The one coroutine that sends messages or starts a close, because a Beast stream allows only one
// write at a time. It holds a shared pointer, so the client lives at least as long as it runs. A
// timer wait may end early through cancel, so each pass tests dead, the deque and the due time
// afresh instead of relying on the wait's result.
awaitable<void> writer(std::shared_ptr<WsPeer> p) {
  beast::error_code ec;
  while (!p->dead) {
    if (p->out.empty()) {
      // With nothing queued the timer is set to never expire; push or drop ends the wait by
      // cancelling it.
      p->wake.expires_at(Clock::time_point::max());
      co_await p->wake.async_wait(asio::redirect_error(use_awaitable, ec));
      continue;
    }
    if (p->out.front().due > Clock::now()) {
      p->wake.expires_at(p->out.front().due);
      co_await p->wake.async_wait(asio::redirect_error(use_awaitable, ec));
      continue;
    }
    // The frame is moved out before the co_await because evict may clear the deque while the write
    // is under way, and the buffer must stay valid until it completes.
    Out o = std::move(p->out.front());
    p->out.pop_front();
    p->queued_bytes -= o.data.size();
    if (o.close) {
      co_await p->ws.async_close(o.reason, asio::redirect_error(use_awaitable, ec));
      p->dead = true;
      co_return;
    }
    p->ws.binary(o.binary);
    co_await p->ws.async_write(asio::buffer(o.data), asio::redirect_error(use_awaitable, ec));
    if (ec) p->dead = true;
  }
}

// The clients connected to one room, indexed by slot, with the host in slot 0. linked turns true
// once both seats are filled and is not reset, which tells a session that has begun from a client
// still waiting alone.
struct RoomSession {
  std::shared_ptr<WsPeer> live[2];
  bool linked = false;
};

class Server {
 public:
  Server(Api& api, asio::io_context& io) : api_(api), io_(io), rng_(std::random_device{}()) {}

  awaitable<void> listen(tcp::acceptor acceptor) {
    for (;;) {
      beast::error_code ec;
      tcp::socket sock = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec) {
        // A closed acceptor is the server stopping (the abort); judged by the acceptor, not by
        // comparing error categories, which the sanitizer build cannot follow across objects.
        if (!acceptor.is_open()) co_return;
        // Out of descriptors or memory the next accept fails at once too: wait for sessions to
        // end rather than spin.
        asio::steady_timer pause(io_, std::chrono::milliseconds(100));
        beast::error_code wait_ec;
        co_await pause.async_wait(asio::redirect_error(use_awaitable, wait_ec));
        continue;
      }
      asio::co_spawn(io_, session(std::move(sock)), asio::detached);
    }
  }

 private:
  static void log(const std::string& method, const std::string& path, int status) {
    // Paths only: queries carry states and link signatures.
    std::fprintf(stderr, "[server] %s %s %d\n", method.c_str(), path.c_str(), status);
  }

  awaitable<void> session(tcp::socket sock) {
    std::string peer;
    {
      // The address is read before the socket is moved into the stream. It stays empty if the
      // lookup fails, and later serves as a key for the relay's join limit.
      beast::error_code ec;
      auto ep = sock.remote_endpoint(ec);
      if (!ec) peer = ep.address().to_string();
    }
    beast::tcp_stream stream(std::move(sock));
    // Lives across requests because a read may already have taken in the first bytes of the next
    // one.
    beast::flat_buffer buf;
    try {
      for (;;) {
        // A parser handles one message, so each request gets a new one. A body over BODY_CAP or a
        // header over 16 KiB makes the read throw, and the session ends without an answer.
        http::request_parser<http::string_body> parser;
        parser.body_limit(BODY_CAP);
        parser.header_limit(16 * 1024);
        // Set again on each turn of the loop: the same 30 s cover the wait for a request on a kept
        // connection, its reading and the writing of its answer.
        stream.expires_after(std::chrono::seconds(30));
        co_await http::async_read(stream, buf, parser, use_awaitable);
        auto& msg = parser.get();
        std::string target(msg.target());
        size_t qpos = target.find('?');
        Request req;
        req.method = std::string(msg.method_string());
        // Without a "?" qpos is npos, and substr then returns the whole target as the path.
        req.path = target.substr(0, qpos);
        if (qpos != std::string::npos) req.query = parse_query(target.substr(qpos + 1));
        req.body = msg.body();
        req.authorization = std::string(msg[http::field::authorization]);
        req.range = std::string(msg[http::field::range]);
        req.peer = peer;
        if (websocket::is_upgrade(msg)) {
          bool known = req.path == protocol::api::path::QUEUE || req.path == protocol::api::path::RELAY;
          // Refused before the handshake, while a plain HTTP answer is still possible. The
          // online_404 fault makes the two known paths look missing too.
          if (!known || api_.faults().online_404) {
            Response missing = json_response(404, json{{protocol::api::field::ERROR, "not_found"}});
            co_await write_response(stream, msg, missing, req);
            co_return;
          }
          log("WS", req.path, 101);
          // The stream's own timer must be off before the WebSocket timeouts take over, or it
          // would still cut the connection 30 s after the request. The stream is moved away on the
          // next line, so this branch may not return to the request loop.
          stream.expires_never();
          auto p = std::make_shared<WsPeer>(Ws(std::move(stream)));
          websocket::stream_base::timeout t{};
          t.handshake_timeout = std::chrono::seconds(10);
          // Pings at half the idle limit find dead sockets every 20 s.
          t.idle_timeout = std::chrono::seconds(40);
          t.keep_alive_pings = true;
          p->ws.set_option(t);
          p->ws.read_message_max(FRAME_CAP);
          co_await p->ws.async_accept(msg, use_awaitable);
          // Started only after the handshake, since no frame may be sent before it. From here on,
          // frames go out through push.
          asio::co_spawn(io_, writer(p), asio::detached);
          if (req.path == protocol::api::path::QUEUE) {
            co_await queue_session(p);
          } else {
            // Named first: GCC 12 mishandles temporaries inside a co_await expression.
            std::string code;
            if (auto it = req.query.find(protocol::api::query::CODE); it != req.query.end()) code = it->second;
            co_await relay_session(p, code, peer);
          }
          co_return;
        }
        // Runs to its end without suspending, so no other session's code runs in the middle of a
        // request. A configured delay is waited out below, after the request has taken effect.
        Response res = api_.handle(req);
        if (res.delay_ms > 0) {
          asio::steady_timer late(io_, std::chrono::milliseconds(res.delay_ms));
          beast::error_code ec;
          co_await late.async_wait(asio::redirect_error(use_awaitable, ec));
        }
        // send_file writes its own header with "Connection: close", so the connection is not
        // reused after it.
        if (!res.file.empty()) {
          co_await send_file(stream, req, res.file);
          co_return;
        }
        bool keep = co_await write_response(stream, msg, res, req);
        if (!keep) break;
      }
      beast::error_code ec;
      stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    } catch (const std::exception&) {
      // The client left or sent something unreadable; nothing to answer.
    }
  }

  awaitable<bool> write_response(beast::tcp_stream& stream, const http::request<http::string_body>& msg,
                                 const Response& r, const Request& req) {
    http::response<http::string_body> res{http::status(r.status), msg.version()};
    res.set(http::field::server, "legendes-server");
    res.set(http::field::content_type, r.content_type);
    // set replaces a field of the same name, so an entry in r.headers wins over the server name
    // and content type given above.
    for (const auto& [k, v] : r.headers) res.set(k, v);
    res.keep_alive(msg.keep_alive());
    res.body() = r.body;
    // Must follow the body, from which it computes Content-Length.
    res.prepare_payload();
    log(req.method, req.path, r.status);
    co_await http::async_write(stream, res, use_awaitable);
    co_return res.keep_alive();
  }

  // A pack file with byte ranges, and the download faults.
  awaitable<void> send_file(beast::tcp_stream& stream, const Request& req, const std::string& path) {
    // A copy, so a fault switch changed during the download does not affect a transfer already
    // begun.
    Faults f = api_.faults();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) co_return;
    // Closes the descriptor on each way out, including the exception thrown by a failed write.
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    // on_disk is what can be read, size is what the client is told. They differ only under the
    // overrun fault: 1000 bytes on disk with an overrun of 10 are announced as 1010.
    const int64_t on_disk = ::lseek(fd, 0, SEEK_END);
  int64_t size = on_disk + std::max<int64_t>(0, f.overrun);
    int64_t start = 0, end = size - 1;
    int status = 200;
    // Understands "bytes=a-" and "bytes=a-b" only. A suffix such as "bytes=-500" (dash at 0), a
    // list of ranges or a malformed number leaves ok false, and the whole file goes out with
    // status 200.
    if (!f.ignore_range && req.range.rfind("bytes=", 0) == 0) {
      std::string spec = req.range.substr(6);
      size_t dash = spec.find('-');
      char* e1 = nullptr;
      long long a = std::strtoll(spec.c_str(), &e1, 10);
      bool ok = dash != std::string::npos && dash > 0 && e1 == spec.c_str() + dash && a >= 0;
      long long b = end;
      if (ok && dash + 1 < spec.size()) {
        char* e2 = nullptr;
        b = std::strtoll(spec.c_str() + dash + 1, &e2, 10);
        ok = *e2 == 0 && b >= a;
      }
      if (ok) {
        // With a size of 1000, a start of 1000 gets 416, while 999 gets the last byte.
        if (a >= size) {
          std::string head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(size) +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          log(req.method, req.path, 416);
          co_await asio::async_write(stream, asio::buffer(head), use_awaitable);
          co_return;
        }
        // For a size of 1000, "bytes=900-5000" gives start 900, end 999 and a length of 100. The
        // wrong_range fault begins at byte 0 yet keeps status 206, and Content-Range then states
        // that start.
        start = f.wrong_range ? 0 : a;
        end = std::min<int64_t>(b, size - 1);
        status = 206;
      }
    }
    // Both ends are inclusive, hence the + 1.
    int64_t len = size > 0 ? end - start + 1 : 0;
    std::string head = std::string("HTTP/1.1 ") + (status == 206 ? "206 Partial Content" : "200 OK") +
                     "\r\nContent-Type: application/octet-stream\r\nAccept-Ranges: bytes\r\n" +
                     (f.chunked ? std::string("Transfer-Encoding: chunked") : "Content-Length: " + std::to_string(len)) +
                     "\r\n";
    if (status == 206)
      head += "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" + std::to_string(size) +
              "\r\n";
    head += "Connection: close\r\n\r\n";
    log(req.method, req.path, status);
    stream.expires_after(std::chrono::seconds(60));
    co_await asio::async_write(stream, asio::buffer(head), use_awaitable);
    std::vector<char> chunk(CHUNK);
    // The middle byte of the file is the one the wrong_hash fault alters. It is a file offset, so
    // a range that does not contain it arrives unchanged.
    int64_t sent = 0, flip = on_disk / 2;
    while (sent < len) {
      int64_t limit = len - sent;
      int64_t cut = -1;
      // Both limits count bytes sent in this response, not file offsets, and the smaller one wins:
      // truncate_after 1000 with stall_after 400 stops at 400. A negative value turns a limit off.
      if (f.truncate_after >= 0) cut = f.truncate_after;
      if (f.stall_after >= 0 && (cut < 0 || f.stall_after < cut)) cut = f.stall_after;
      if (cut >= 0) {
        if (sent >= cut) break;
        // Shortens the last piece so that sending stops exactly at the cut rather than at the end
        // of a chunk.
        limit = std::min(limit, cut - sent);
      }
      size_t n = size_t(std::min<int64_t>(limit, int64_t(CHUNK)));
      int64_t at = start + sent;
      ssize_t got = ssize_t(n);
      if (at < on_disk) {
        // Asks for nothing past the real end: with 1000 bytes on disk and at = 900, at most 100
        // are read, and the zero padding begins on the next pass. pread may return fewer bytes
        // than asked, so got, not n, drives the rest of the loop.
        got = ::pread(fd, chunk.data(), size_t(std::min<int64_t>(int64_t(n), on_disk - at)), off_t(at));
        // The header is already out, so a read error can only show as a body that ends too early.
        if (got <= 0) co_return;
      } else {
        std::fill_n(chunk.data(), n, '\0');  // past the file: the overrun fault
      }
      if (f.wrong_hash && flip >= at && flip < at + got) chunk[size_t(flip - at)] ^= 0x5A;
      stream.expires_after(std::chrono::seconds(60));
      char size_line[24];
      // A chunk starts with its length in hexadecimal: a full piece of 262144 bytes is announced
      // as "40000".
      int line_len = std::snprintf(size_line, sizeof size_line, "%zx\r\n", size_t(got));
      std::array<asio::const_buffer, 3> framed{asio::buffer(size_line, size_t(line_len)),
                                               asio::buffer(chunk.data(), size_t(got)), asio::buffer("\r\n", 2)};
      if (f.chunked) {
        co_await asio::async_write(stream, framed, use_awaitable);
      } else {
        co_await asio::async_write(stream, asio::buffer(chunk.data(), size_t(got)), use_awaitable);
      }
      sent += got;
    }
    // The closing zero-length chunk is sent only after a complete body, so a client can tell that
    // a shortened chunked transfer did not finish.
    if (f.chunked && sent == len) co_await asio::async_write(stream, asio::buffer("0\r\n\r\n", 5), use_awaitable);
    // Picks out the case where the loop stopped at the stall limit rather than at the truncation.
    // If both limits are equal, the stall wins.
    if (sent < len && f.stall_after >= 0 && (f.truncate_after < 0 || f.stall_after <= f.truncate_after)) {
      // Hold the connection open without a byte until the client gives up.
      asio::steady_timer t(io_);
      t.expires_after(std::chrono::seconds(120));
      beast::error_code ec;
      stream.expires_never();
      co_await t.async_wait(asio::redirect_error(use_awaitable, ec));
    }
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  }

  // Reads until the first text "hello" frame; "" when the socket ends or hello is late.
  awaitable<std::string> await_hello(std::shared_ptr<WsPeer> p) {
    auto deadline = std::make_shared<asio::steady_timer>(io_);
    // Shared with the timer's handler for the case where the deadline has expired and its handler
    // is already queued when the hello arrives. cancel comes too late then, and this flag prevents
    // the drop.
    auto got = std::make_shared<bool>(false);
    deadline->expires_after(std::chrono::seconds(api_.config().hello_timeout_s));
    deadline->async_wait([p, got](beast::error_code ec) {
      if (!ec && !*got) p->drop();
    });
    beast::flat_buffer buf;
    beast::error_code ec;
    for (;;) {
      // async_read appends to the buffer, so the previous message has to go first.
      buf.clear();
      co_await p->ws.async_read(buf, asio::redirect_error(use_awaitable, ec));
      if (ec) co_return std::string();
      // Binary frames and texts that are not a hello are skipped without extending the deadline.
      if (p->ws.got_binary()) continue;
      std::optional<std::string> token = hello_token(beast::buffers_to_string(buf.data()));
      if (!token) continue;
      *got = true;
      deadline->cancel();
      co_return *token;
    }
  }

  using FrameHandler = std::function<bool(const beast::flat_buffer&, bool binary)>;

  // Reads frames until the socket ends or the handler says stop (pings and closes are
  // handled by Beast); without a handler the frames are dropped. A pointer, not a temporary:
  // GCC 12 mishandles temporaries in co_await expressions.
  awaitable<void> read_frames(std::shared_ptr<WsPeer> p, const FrameHandler* on_frame) {
    beast::flat_buffer buf;
    beast::error_code ec;
    while (!p->dead) {
      buf.clear();
      co_await p->ws.async_read(buf, asio::redirect_error(use_awaitable, ec));
      if (ec) break;
      if (on_frame && !(*on_frame)(buf, p->ws.got_binary())) break;
    }
    // However the loop ended, the writer is told to stop, and frames still queued are not sent.
    p->dead = true;
    p->wake.cancel();
  }
  // Used once a close is queued, or while a client waits in the queue. Beast answers pings and
  // processes the close handshake only while a read is pending.
  awaitable<void> drain(std::shared_ptr<WsPeer> p) { co_await read_frames(p, nullptr); }

  // Empty both when the token is not accepted and when its account has no stored profile.
  std::optional<Profile> authorize(const std::string& token) {
    auto acc = api_.online_account(token);
    if (!acc) return std::nullopt;
    return api_.store().profile(*acc);
  }

  // Pairs the newcomer with the first usable waiting client, or puts it in the list. Between the
  // hello and the match or the push_back there is no co_await on the accepted path, so two
  // newcomers cannot pick the same client or miss each other.
  awaitable<void> queue_session(std::shared_ptr<WsPeer> p) {
    std::string token = co_await await_hello(p);
    if (token.empty()) co_return;
    auto prof = authorize(token);
    if (!prof) {
      p->close(websocket::close_code(protocol::CLOSE_UNAUTHORIZED), protocol::reason::UNAUTHORIZED);
      co_await drain(p);
      co_return;
    }
    p->account = prof->id;
    p->name = prof->name;
    std::shared_ptr<WsPeer> other;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      auto w = it->lock();
      // Ended clients are passed over here and not erased; their own sessions take them off the
      // list.
      if (!w || w->dead || w->closing) continue;
      // An account is not matched with itself, except in test mode, where one account may play
      // both sides.
      if (w->account == p->account && !api_.config().test_mode) continue;
      other = w;
      // erase invalidates the iterator, so the loop must end right after it.
      waiting_.erase(it);
      break;
    }
    if (other) {
      Room r;
      r.code = api_.new_room_code();
      r.slot[0] = other->account;  // first come is the host
      r.slot[1] = p->account;
      r.created = now_s();
      // The room is stored before either client learns its code, because relay_session looks that
      // code up in the store.
      if (!api_.store().insert_room(r)) {
        for (auto* x : {p.get(), other.get()}) {
          x->text({{protocol::KIND, protocol::msg::ERROR}, {protocol::field::REASON, protocol::reason::SERVER}});
          x->close(websocket::close_code::normal, "");
        }
      } else {
        other->text({{protocol::KIND, protocol::msg::MATCH}, {protocol::field::OPPONENT, {{protocol::field::NAME, p->name}}}, {protocol::field::CODE, r.code}});
        p->text({{protocol::KIND, protocol::msg::MATCH}, {protocol::field::OPPONENT, {{protocol::field::NAME, other->name}}}, {protocol::field::CODE, r.code}});
        other->close(websocket::close_code::normal, "");
        p->close(websocket::close_code::normal, "");
      }
      // Only the newcomer is read here. The other client's session is still in its own drain
      // further down.
      co_await drain(p);
      co_return;
    }
    waiting_.push_back(p);
    auto timer = std::make_shared<asio::steady_timer>(io_);
    timer->expires_after(std::chrono::seconds(api_.config().queue_timeout_s));
    std::weak_ptr<WsPeer> weak = p;
    // The handler owns a pointer to its timer and a weak one to the client. It acts only if the
    // client is still listed: one that was matched has been erased and gets no timeout.
    timer->async_wait([this, weak, timer](beast::error_code ec) {
      auto q = weak.lock();
      if (ec || !q) return;
      for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (it->lock() == q) {
          waiting_.erase(it);
          q->close(websocket::close_code(protocol::CLOSE_TIMEOUT), protocol::reason::TIMEOUT);
          break;
        }
    });
    co_await drain(p);
    timer->cancel();
    // Removes this client, if it was not matched or timed out already, along with entries whose
    // client no longer exists.
    std::erase_if(waiting_, [&](const std::weak_ptr<WsPeer>& w) { return w.expired() || w.lock() == p; });
  }

  // Gives the reason twice, in an error message and in the close frame. Only the unauthorized case
  // has a close code of its own.
  void refuse(const std::shared_ptr<WsPeer>& p, const std::string& reason) {
    p->text({{protocol::KIND, protocol::msg::ERROR}, {protocol::field::REASON, reason}});
    p->close(reason == protocol::reason::UNAUTHORIZED ? websocket::close_code(protocol::CLOSE_UNAUTHORIZED) : websocket::close_code::normal, reason);
  }

  awaitable<void> relay_session(std::shared_ptr<WsPeer> p, std::string code, std::string addr) {
    std::string token = co_await await_hello(p);
    if (token.empty()) co_return;
    auto prof = authorize(token);
    if (!prof) {
      refuse(p, protocol::reason::UNAUTHORIZED);
      co_await drain(p);
      co_return;
    }
    int per_min = api_.config().rate_per_minute;
    // Two limits share one rate, one for the token and one for the address. The token is hashed,
    // so it does not appear in the limiter's keys, and the address is not asked about when the
    // token is already over its limit.
    if (!api_.limiter().allow("join:" + sha256_hex(token), per_min) || !api_.limiter().allow("join@" + addr, per_min)) {
      refuse(p, protocol::reason::BUSY);
      co_await drain(p);
      co_return;
    }
    p->account = prof->id;
    p->name = prof->name;
    auto room = api_.store().room(code);
    // A used room counts as full only while rooms_ still holds its session. Once that is gone, the
    // next test reports it as no room.
    if (room && room->used && rooms_.count(code)) {
      refuse(p, protocol::reason::FULL);  // its session is running
      co_await drain(p);
      co_return;
    }
    // The age test is strict: a room aged 900 s can still be joined, one aged 901 s cannot.
    if (!room || room->used || (room->creator && now_s() - room->created > ROOM_TTL_S)) {
      refuse(p, protocol::reason::NO_ROOM);
      co_await drain(p);
      co_return;
    }
    // Creates the entry for the first client to arrive. The reference is used only up to
    // relay_frames, since the other session may erase the entry while that one waits.
    RoomSession& rs = rooms_[code];
    bool test = api_.config().test_mode;
    int slot = -1;
    if (room->creator) {
      // The creator hosts whatever the order of arrival; the first other account is the guest.
      int want = p->account == room->creator ? 0 : 1;
      // A second slot already held by another account keeps this one out; 0 there means no guest
      // is recorded yet.
      if (want == 1 && room->slot[1] && room->slot[1] != p->account) want = -1;
      // In test mode the creator's second connection takes the guest seat, so one account can fill
      // both.
      if (want >= 0 && rs.live[want] && test && !rs.live[1 - want] && p->account == room->creator) want = 1 - want;
      if (want >= 0 && !rs.live[want]) slot = want;
    } else if (p->account == room->slot[0] || p->account == room->slot[1]) {
      // A matched pair: whoever connects first hosts.
      for (int k = 0; k < 2 && slot < 0; ++k)
        if (!rs.live[k] && (test || !rs.live[1 - k] || rs.live[1 - k]->account != p->account)) slot = k;
    }
    // Takes back the entry that rooms_[code] may have just created, so a refused client leaves no
    // empty session behind.
    if (slot < 0) {
      if (!rs.live[0] && !rs.live[1]) rooms_.erase(code);
      refuse(p, protocol::reason::FULL);
      co_await drain(p);
      co_return;
    }
    rs.live[slot] = p;
    p->slot = slot;
    if (rs.live[0] && rs.live[1]) {
      // The seats as really taken are written back, because Store::credit finds the winner by
      // slot. For a matched pair stored as accounts 7 and 9, if 9 connects first the room becomes
      // 9 and 7.
      room->slot[0] = rs.live[0]->account;
      room->slot[1] = rs.live[1]->account;
      room->used = true;  // one session a room
      api_.store().update_room(*room);
      rs.linked = true;
      for (int k = 0; k < 2; ++k)
        rs.live[k]->text({{protocol::KIND, protocol::msg::READY}, {protocol::field::SLOT, k}, {protocol::field::PEER, {{protocol::field::NAME, rs.live[1 - k]->name}}}});
    }
    co_await relay_frames(p, code);
    // While frames were relayed the other session may have erased the room or emptied this seat,
    // so the entry is looked up again and the seat released only if p still holds it.
    auto it = rooms_.find(code);
    if (it != rooms_.end() && it->second.live[slot] == p) {
      RoomSession& s = it->second;
      s.live[slot] = nullptr;
      auto other = s.live[1 - slot];
      // Emptying both seats here means the other client's session, when it ends in turn, finds
      // nothing left to release and sends no second notice. A room that was never linked has
      // nobody to tell.
      if (s.linked && other) {
        other->text({{protocol::KIND, protocol::msg::PEER_LEFT}});
        other->close(websocket::close_code::normal, "");
        s.live[1 - slot] = nullptr;
      }
      if (!s.live[0] && !s.live[1]) rooms_.erase(it);
    }
  }

  // Forwards binary frames to the other client once linked, delayed per direction.
  awaitable<void> relay_frames(std::shared_ptr<WsPeer> p, const std::string& code) {
    // Returning true keeps the read loop going, even for a frame that is not forwarded; false ends
    // it. Captures are copies, so the handler does not depend on the caller's variables.
    FrameHandler forward = [this, p, code](const beast::flat_buffer& buf, bool binary) {
      if (!binary) return true;  // text after hello means nothing here
      auto it = rooms_.find(code);
      if (it == rooms_.end() || !it->second.linked) return true;  // nothing travels before "ready"
      auto other = it->second.live[1 - p->slot];
      if (!other) return true;
      // A reference, unlike the copy in send_file: drop_socket is cleared through it, so one
      // setting cuts one connection, that of the next client whose frame gets this far.
      Faults& f = api_.faults();
      if (f.drop_socket) {
        f.drop_socket = false;
        p->drop();
        return false;
      }
      std::string frame = beast::buffers_to_string(buf.data());
      // Loss, delay and jitter are chosen by the sender's slot, so each direction has its own. The
      // draw runs from 0 to 99: a loss of 30 drops the frame for 0 to 29.
      const int k = p->slot;
      // A lossy link loses only what the game sends again or can do without.
      if (f.relay_loss_pct[k] > 0 && unreliable_packet(frame) && int(rng_() % 100u) < f.relay_loss_pct[k]) return true;
      if (!other->fits(frame.size())) {
        // The other side stopped reading: it goes, and this side hears that its peer left.
        other->evict("slow");
        // With its seat emptied, the evicted client's session will find nothing to release, and
        // the sender's session removes the room when it ends.
        it->second.live[1 - p->slot] = nullptr;
        p->text({{protocol::KIND, protocol::msg::PEER_LEFT}});
        p->close(websocket::close_code::normal, "");
        // Reading goes on so that the close handshake with this client can complete.
        return true;
      }
      if (p->slot == 0) {
        // Results are taken only for matches the host really started.
        if (auto seq = start_seq(frame)) api_.store().note_start(code, *seq);
      }
      // Both bounds are included: a delay of 100 with a jitter of 20 gives 100 to 120 ms. push
      // then raises a due time that would overtake an earlier frame.
      int jitter = f.relay_jitter_ms[k] > 0 ? int(rng_() % unsigned(f.relay_jitter_ms[k] + 1)) : 0;
      auto due = Clock::now() + std::chrono::milliseconds(std::max(0, f.relay_delay_ms[k]) + jitter);
      other->push(Out{true, std::move(frame), due, false, {}});
      return true;
    };
    // forward lives in this coroutine's frame, which stays suspended here, so the pointer remains
    // valid while read_frames uses it.
    co_await read_frames(p, &forward);
  }

  Api& api_;
  asio::io_context& io_;
  std::mt19937 rng_;  // relay loss and jitter only
  // Clients waiting for an opponent, oldest first. The weak pointers leave ownership to the
  // session and writer coroutines.
  std::deque<std::weak_ptr<WsPeer>> waiting_;
  // Rooms that have a client connected, by code. The lasting record of a room is in the store.
  std::unordered_map<std::string, RoomSession> rooms_;
};

}  // namespace

int run_server(Config& cfg) {
  Store store(cfg.db_path);
  if (!store.ok()) return 1;
  asio::io_context io(1);
  tcp::acceptor acceptor(io);
  beast::error_code ec;
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), uint16_t(cfg.port));
  acceptor.open(ep.protocol(), ec);
  // Each step runs only if those before it succeeded, so ec holds the first failure. Reusing the
  // address allows a restart on the same port while old connections are still in TIME_WAIT.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(ep, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::fprintf(stderr, "[server] port %d indisponible : %s\n", cfg.port, ec.message().c_str());
    return 1;
  }
  // Read back before base_url is built, so that the URL carries the real port when 0 was asked
  // for.
  cfg.port = acceptor.local_endpoint().port();
  cfg.base_url = "http://127.0.0.1:" + std::to_string(cfg.port);
  Api api(cfg, store);
  Server server(api, io);
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) { io.stop(); });
  asio::co_spawn(io, server.listen(std::move(acceptor)), asio::detached);
  // Flushed at once so that a parent process reading a pipe gets the port without delay. The
  // socket already listens, so a client may connect before io.run starts; the logs go to stderr.
  std::printf("PORT=%d\n", cfg.port);
  std::fflush(stdout);
  std::fprintf(stderr, "[server] à l'écoute sur %s (%zu paquets%s)\n", cfg.base_url.c_str(), api.packs().size(),
               cfg.test_mode ? ", mode test" : "");
  io.run();
  return 0;
}

}  // namespace stand_in
