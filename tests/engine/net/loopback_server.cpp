/*
 * Issues short-lived certificates with OpenSSL and runs a small HTTP and WebSocket server for the
 * client tests. The constructor binds a free loopback port, queues the accept coroutine and then
 * starts one thread that runs the io_context. Every accepted connection gets its own session
 * coroutine, which does the TLS handshake if asked, answers HTTP requests and hands an upgrade
 * request over to the echo loop. All coroutines share that one thread, so they need no locks; the
 * ping counter is atomic because the test thread reads it.
 */
#include "loopback_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdlib>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace net_test {

namespace {

// One deleter with an overload per OpenSSL type lets Owned release each of them with its own free
// function.
struct Deleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  void operator()(X509* x) const { X509_free(x); }
  void operator()(BIO* b) const { BIO_free(b); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what);
}

Owned<BIO> memory() { return Owned<BIO>(BIO_new(BIO_s_mem())); }

std::string text_of(BIO* b) {
  // The pointer refers to memory the BIO owns, so the bytes are copied into the string before the
  // BIO goes away.
  char* data = nullptr;
  long n = BIO_get_mem_data(b, &data);
  return std::string(data, size_t(n));
}

void extend(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context names issuer and subject because values such as "hash" and "keyid" are worked out
  // from those certificates.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext && X509_add_ext(cert, ext, -1), "extension");
  // X509_add_ext stores a copy, so this one still has to be freed here.
  X509_EXTENSION_free(ext);
}

// A fresh P-256 key and a certificate for it valid from an hour ago for a day; the issuer
// signs it (nullptr: self-signed).
Pem issue(const std::string& cn, const Pem* issuer, bool is_ca, const std::string& alt_names) {
  // The counter is shared by all calls, so two certificates issued under the same CA name still
  // differ in serial number.
  static std::atomic<long> serial{1};
  Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
  Owned<X509> cert(X509_new());
  check(key && cert, "key");
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key.get());
  // This points into the certificate itself, so adding an entry changes the subject in place.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1,
                             0);
  Owned<X509> issuer_cert;
  Owned<EVP_PKEY> issuer_key;
  // The issuer arrives as PEM text and is parsed back into a certificate and key; check() throws
  // if either cannot be read.
  if (issuer) {
    auto b = memory();
    BIO_puts(b.get(), issuer->cert.c_str());
    issuer_cert.reset(PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr));
    auto k = memory();
    BIO_puts(k.get(), issuer->key.c_str());
    issuer_key.reset(PEM_read_bio_PrivateKey(k.get(), nullptr, nullptr, nullptr));
    check(issuer_cert && issuer_key, "issuer");
  }
  // Without an issuer the certificate names itself as issuer and is signed with its own key.
  X509* signer = issuer ? issuer_cert.get() : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // The hash is taken from the public key, which therefore has to be set already. A CA needs this
  // identifier too, because "keyid" below copies it from the issuer.
  extend(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (is_ca) {
    extend(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    extend(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    extend(cert.get(), signer, NID_authority_key_identifier, "keyid");
    extend(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    extend(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    extend(cert.get(), signer, NID_subject_alt_name, alt_names.c_str());
  }
  // Signing comes after the last change because the signature covers the names, dates, key and
  // extensions.
  check(X509_sign(cert.get(), issuer ? issuer_key.get() : key.get(), EVP_sha256()) > 0, "sign");
  Pem out;
  auto c = memory();
  check(PEM_write_bio_X509(c.get(), cert.get()), "write");
  out.cert = text_of(c.get());
  auto k = memory();
  // No cipher is given, so the key is written unencrypted and the server can load it without a
  // password.
  check(PEM_write_bio_PrivateKey(k.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr), "write key");
  out.key = text_of(k.get());
  return out;
}

}  // namespace

Pem make_ca(const std::string& common_name) { return issue(common_name, nullptr, true, {}); }

Pem make_server_cert(const Pem& ca, const std::string& alt_names) {
  return issue("serveur de test", &ca, false, alt_names);
}

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

struct LoopbackServer::Impl {
  // Declared before the acceptor, which is built on it and must be destroyed first.
  asio::io_context io{1};
  asio::ssl::context tls{asio::ssl::context::tls_server};
  bool use_tls = false;
  tcp::acceptor acceptor{io};
  int port = 0;
  std::atomic<int> pings{0};
  std::thread thread;

  asio::awaitable<void> accept() {
    for (;;) {
      beast::error_code ec;
      // redirect_error puts a failure into ec instead of throwing, so an accept error simply ends
      // the loop.
      tcp::socket s = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
      if (use_tls) {
        // The session runs detached and owns its stream, so accepting goes on meanwhile and the
        // connection ends with the coroutine.
        asio::co_spawn(io, session(TlsStream(std::move(s), tls)), asio::detached);
      } else {
        asio::co_spawn(io, session(beast::tcp_stream(std::move(s))), asio::detached);
      }
    }
  }

  template <class Stream>
  asio::awaitable<void> session(Stream stream) {
    beast::error_code ec;
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;  // the client refused the certificate
    }
    // The buffer outlives one request because a read may already take in bytes of the next.
    beast::flat_buffer buf;
    for (;;) {
      http::request<http::string_body> req;
      co_await http::async_read(stream, buf, req, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
      if (websocket::is_upgrade(req)) {
        // The stream is moved into the WebSocket, so this session must return after the echo and
        // not read from it again.
        websocket::stream<Stream> ws(std::move(stream));
        // The upgrade request has already been read from the socket, so it is passed along for the
        // handshake to use.
        co_await echo(ws, req);
        co_return;
      }
      http::response<http::string_body> res{http::status::ok, req.version()};
      res.set(http::field::content_type, "application/json");
      res.keep_alive(req.keep_alive());
      // A reply nested far deeper than any JSON the game reads.
      res.body() = req.target() == "/nested" ? std::string(70000, '[') + std::string(70000, ']') : R"({"ok":true})";
      // Sets Content-Length from the body, so it has to follow the assignment above.
      res.prepare_payload();
      co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
      if (ec || !res.keep_alive()) co_return;
    }
  }

  template <class Ws>
  asio::awaitable<void> echo(Ws& ws, const http::request<http::string_body>& req) {
    beast::error_code ec;
    // Beast sends the pongs itself; the callback only counts.
    ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind == websocket::frame_type::ping) ++pings;
    });
    co_await ws.async_accept(req, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    for (;;) {
      beast::flat_buffer in;
      co_await ws.async_read(in, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
      if (!ws.got_binary() && beast::buffers_to_string(in.data()) == "silence") {
        // Pings are answered only while a read is pending: none is from now on.
        asio::steady_timer hold(io, std::chrono::minutes(5));
        // The wait keeps this coroutine, and so the open socket, alive without a read. Stopping
        // the io_context ends it early, so a test need not sit out the five minutes.
        co_await hold.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        co_return;
      }
      // A binary frame yields no text here, so it is echoed and not taken for a command.
      const std::string text = ws.got_binary() ? std::string() : beast::buffers_to_string(in.data());
      if (text.rfind("flood ", 0) == 0) {
        // As fast as the socket takes them, whether or not the client reads.
        const std::string frame(1000, 'f');
        ws.binary(true);
        // The count starts after the six characters of "flood ": "flood 3000" sends 3000 frames.
        // Text that is no number gives 0 and sends none; a failed write ends the loop.
        for (int n = std::atoi(text.c_str() + 6); n > 0 && !ec; --n)
          co_await ws.async_write(asio::buffer(frame), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        continue;
      }
      // The reply keeps the kind of the frame received, text or binary.
      ws.binary(ws.got_binary());
      co_await ws.async_write(in.data(), asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
    }
  }
};

LoopbackServer::LoopbackServer(const std::optional<Pem>& tls) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  if (tls) {
    m.use_tls = true;
    m.tls.use_certificate_chain(asio::buffer(tls->cert));
    m.tls.use_private_key(asio::buffer(tls->key), asio::ssl::context::pem);
  }
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  m.acceptor.open(ep.protocol());
  m.acceptor.bind(ep);
  m.acceptor.listen();
  // Port 0 was bound, so the real number is known only from the bound socket.
  m.port = m.acceptor.local_endpoint().port();
  // Queued before the thread starts, because run() returns at once when it has no work.
  asio::co_spawn(m.io, m.accept(), asio::detached);
  m.thread = std::thread([&m] { m.io.run(); });
}

LoopbackServer::~LoopbackServer() {
  // run() must return before join() can, and the thread must be joined before Impl, which it uses,
  // is destroyed.
  impl_->io.stop();
  impl_->thread.join();
}

int LoopbackServer::port() const { return impl_->port; }
int LoopbackServer::pings() const { return impl_->pings.load(); }

bool pump(eng::net::WsClient& ws, const std::function<bool()>& pred) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pred() && std::chrono::steady_clock::now() < until) ws.poll_for(5);
  // Asked once more because the last poll before the limit may have fulfilled the condition.
  return pred();
}

}  // namespace net_test
