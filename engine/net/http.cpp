/*
 * Runs HTTP transfers on one libcurl multi handle and writes downloads to disk as they arrive.
 * request() and download() each build a Transfer, give curl pointers into it and keep it in
 * transfers_. Bytes then move only when poll() drives curl, which calls the header and body
 * callbacks with that Transfer. Once curl reports a transfer done, poll() takes it off the list
 * and finish() turns its gathered state into the result the caller holds. Failures travel in that
 * result as a status and an error text. No lock guards the list, so calls on one client must not
 * overlap.
 */
#include "engine/net/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/core/log.h"
#include "engine/io/json_util.h"

namespace eng::net {

// State of one exchange while curl works on it. curl keeps raw pointers to this object, its header
// list and its request body, so it lives on the heap and the vector of unique_ptrs can grow
// without moving it. Plain requests complete through reply, downloads through done.
struct HttpClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string request_body;
  std::string response_body;
  bool is_download = false;
  Completion<HttpResponse> reply;
  Completion<DownloadResult> done;
  DownloadRequest dl;
  int fd = -1;
  bool decided = false;  // the download's status has been seen
  bool writing = false;  // 200 or 206: the body goes to the file
  // Starts as the size found on disk and is measured again once the file is open, while received
  // counts this attempt alone. Resuming at 900 and writing 100 ends with 1000 and 100.
  int64_t file_size = 0;
  int64_t received = 0;
  // Set when max_size cut the body short. finish() uses it to ignore the write error curl reports
  // after the callback returns 0.
  bool capped = false;
  bool write_failed = false;
  int64_t asked_from = 0;       // the Range the request asked for
  std::string content_range;    // of the last response head
  bool range_mismatch = false;

  // The easy handle goes first because it still refers to the header list. A descriptor is still
  // open here only when finish() never ran.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// 16 << 20 is 16,777,216 bytes, used both for the raw reply and as the size limit given to the
// JSON parser.
constexpr size_t MAX_REPLY_BYTES = size_t(16) << 20;

// curl_global_init() must come before other curl use, and the once_flag lets several clients be
// built, even from different threads, with a single initialisation.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning a count other than len makes curl abort the transfer with a write error, so an
// oversized reply reaches the caller as status -1 and no body.
size_t on_reply_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<HttpClient::Transfer*>(user);
  size_t len = size * n;
  // A JSON reply has no business being this large; stop reading rather than fill memory.
  if (t->response_body.size() + len > MAX_REPLY_BYTES) return 0;
  t->response_body.append(data, len);
  return len;
}

// "bytes <from>-<to>/<total or *>" whose first byte is `from`.
bool range_starts_at(const std::string& value, int64_t from) {
  // With from = 500, "bytes 500-999/1000" matches "500-" at offset 6. The dash is part of the
  // comparison so that 50 does not match 500. An empty value, meaning no Content-Range header
  // arrived, fails the prefix test.
  static const std::string unit = "bytes ";
  if (value.rfind(unit, 0) != 0) return false;
  const std::string want = std::to_string(from) + "-";
  return value.compare(unit.size(), want.size(), want) == 0;
}

// curl passes one header line per call, with its line ending and no terminating zero, hence the
// string_view with an explicit length. Clearing at each status line keeps a range from an interim
// response from being credited to the final one.
size_t on_download_head(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<HttpClient::Transfer*>(user);
  std::string_view line(data, size * n);
  if (line.rfind("HTTP/", 0) == 0) t->content_range.clear();  // a new response head
  static constexpr std::string_view name = "content-range:";
  if (line.size() > name.size()) {
    bool match = true;
    // Header names are case-insensitive, so the line is lowered byte by byte against a lower-case
    // name. The uint8_t cast matters because tolower() is undefined for negative values.
    for (size_t i = 0; i < name.size() && match; ++i) match = char(std::tolower(uint8_t(line[i]))) == name[i];
    if (match) {
      std::string_view v = line.substr(name.size());
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.remove_suffix(1);
      t->content_range = std::string(v);
    }
  }
  return size * n;
}

size_t on_download_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<HttpClient::Transfer*>(user);
  size_t len = size * n;
  // The status is judged once, on the first body bytes, when the whole response head has been
  // read. The file is opened only here, so an error page never touches it.
  if (!t->decided) {
    t->decided = true;
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code == 206 && !range_starts_at(t->content_range, t->asked_from)) {
      // Bytes from elsewhere in the file would corrupt it where they were appended.
      t->range_mismatch = true;
      return 0;
    }
    if (code == 206 || code == 200) {
      // O_TRUNC is absent because a 206 must keep the bytes already there; a 200 carries the whole
      // file and empties it explicitly below. O_NOFOLLOW makes open() fail on a symbolic link,
      // which ends as a write failure.
      t->fd = ::open(t->dl.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
      if (t->fd < 0) {
        t->write_failed = true;
        return 0;
      }
      if (code == 200) {
        if (::ftruncate(t->fd, 0) != 0) {
          t->write_failed = true;
          return 0;
        }
        t->file_size = 0;
      }
      // Puts the write position at the end and takes the real size, so both the append and the cap
      // start from the file as it is now.
      t->file_size = ::lseek(t->fd, 0, SEEK_END);
      t->writing = true;
    }
  }
  if (!t->writing) return len;  // an error page: read and drop
  size_t take = len;
  if (t->dl.max_size > 0) {
    // With max_size 1000, file_size 900 and a 300-byte block, room is 100: 100 bytes are written,
    // capped is set and the return of 0 stops curl. A file already at or over the cap gives room 0
    // and nothing is written.
    int64_t room = std::max<int64_t>(0, t->dl.max_size - t->file_size);
    if (int64_t(take) > room) {
      take = size_t(room);
      t->capped = true;
    }
  }
  size_t off = 0;
  // write() may accept fewer bytes than asked, so the loop goes on from off until the whole share
  // is on disk.
  while (off < take) {
    ssize_t w = ::write(t->fd, data + off, take - off);
    if (w <= 0) {
      t->write_failed = true;
      return 0;
    }
    off += size_t(w);
  }
  t->file_size += int64_t(take);
  t->received += int64_t(take);
  if (t->dl.on_progress) t->dl.on_progress(t->file_size, t->dl.max_size);
  return t->capped ? 0 : len;
}

// Rounds up so that a tiny positive limit such as 0.0004 s becomes 1 ms. Rounding to 0 would
// change its meaning, since curl takes 0 as no total limit, or as its default for connecting.
long millis(double s) { return s <= 0 ? 0L : long(std::ceil(s * 1000.0)); }

void common_options(CURL* e, const std::string& url, double connect_timeout_s, const std::string& ca_file) {
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed: a 3xx status goes back to the caller like any other, and
  // credentials in the headers stay with the URL they were given for.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(connect_timeout_s));
}

}  // namespace

HttpClient::HttpClient() {
  global_init();
  multi_ = curl_multi_init();
}

// Each easy handle must leave the multi handle before it is cleaned up, and the multi handle goes
// last. Clearing transfers_ is what runs the Transfer destructors.
HttpClient::~HttpClient() {
  for (auto& t : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

Completion<HttpResponse> HttpClient::request(HttpRequest req) {
  auto t = std::make_unique<Transfer>();
  // Copied out before the Transfer moves into the list. finish() sets the Transfer's own copy, so
  // the two must stand for the same result.
  Completion<HttpResponse> reply = t->reply;
  t->easy = curl_easy_init();
  if (!t->easy || !multi_) {
    reply.set(HttpResponse{-1, {}, nullptr, "curl indisponible"});
    return reply;
  }
  CURL* e = t->easy;
  // Connecting never gets longer than the whole exchange: the defaults of 15 s and 12 s give 12 s.
  common_options(e, req.url, std::min(req.connect_timeout_s, req.timeout_s), req.ca_file);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(req.timeout_s));
  for (const auto& h : req.headers) t->headers = curl_slist_append(t->headers, h.c_str());
  // curl adds "Expect: 100-continue" to larger bodies; the reply would wait a second.
  t->headers = curl_slist_append(t->headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  // curl does not copy POSTFIELDS, so the body is moved into the Transfer before its pointer is
  // taken. The explicit size allows zero bytes inside the body.
  t->request_body = std::move(req.body);
  if (req.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (req.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  }
  if (req.method != "GET" && req.method != "HEAD") {
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request_body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->request_body.size()));
  }
  // Without NOBODY curl would wait for a body that a HEAD reply announces but does not send.
  if (req.method == "HEAD") curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_reply_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    reply.set(HttpResponse{-1, {}, nullptr, "curl refuse la requête"});
    return reply;
  }
  transfers_.push_back(std::move(t));
  return reply;
}

Completion<HttpResponse> HttpClient::request_json(const std::string& method, const std::string& url,
                                                  const nlohmann::json* body, const std::string& token,
                                                  double timeout_s) {
  HttpRequest req;
  req.method = method;
  req.url = url;
  req.timeout_s = timeout_s;
  req.headers.push_back("Accept: application/json");
  if (body) {
    req.headers.push_back("Content-Type: application/json");
    req.body = body->dump();
  }
  if (!token.empty()) req.headers.push_back("Authorization: Bearer " + token);
  return request(std::move(req));
}

Completion<DownloadResult> HttpClient::download(DownloadRequest req) {
  auto t = std::make_unique<Transfer>();
  t->is_download = true;
  Completion<DownloadResult> done = t->done;
  t->easy = curl_easy_init();
  if (!t->easy || !multi_) {
    done.set(DownloadResult{-1, 0, 0, "curl indisponible"});
    return done;
  }
  struct stat st {};
  // A missing path, a symbolic link or anything else that is not a regular file counts as 0 bytes,
  // so the request asks for everything from "bytes=0-".
  int64_t have = ::lstat(req.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
  t->file_size = have;
  t->dl = std::move(req);
  CURL* e = t->easy;
  common_options(e, t->dl.url, t->dl.connect_timeout_s, t->dl.ca_file);
  // A stalled body, or a server that never answers, ends the attempt; the bytes stay.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Together with the limit of 1 byte per second this is the idle time-out. It takes whole
  // seconds, and 0 would switch the check off, so 0.2 becomes 1.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(std::ceil(t->dl.idle_timeout_s))));
  if (t->dl.deadline_s > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(t->dl.deadline_s));
  // Large reads: fewer writes and progress calls per megabyte.
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 262144L);
  t->asked_from = have;
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_download_head);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  std::string range = "Range: bytes=" + std::to_string(have) + "-";
  t->headers = curl_slist_append(t->headers, range.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_download_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    done.set(DownloadResult{-1, 0, have, "curl refuse la requête"});
    return done;
  }
  transfers_.push_back(std::move(t));
  return done;
}

// Called by poll() after the handle has left the multi handle but before it is cleaned up, because
// the status is still read from it.
void HttpClient::finish(Transfer* t, int curl_code) {
  long code = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
  if (t->is_download) {
    DownloadResult r;
    r.status = code > 0 ? int(code) : -1;
    r.received = t->received;
    r.file_size = t->file_size;
    // The specific causes come first: a callback that returned 0 also leaves curl with a generic
    // write error, which would hide them. A capped download reports no error, while the HTTP
    // status is kept in every case where one arrived.
    if (t->range_mismatch) {
      r.error = "plage reçue différente de la plage demandée";
    } else if (t->write_failed) {
      r.error = "écriture impossible";
    } else if (curl_code != CURLE_OK && !t->capped) {
      r.error = curl_easy_strerror(CURLcode(curl_code));
    }
    // The file is closed before the result is published, so whoever acts on the result finds it
    // complete.
    if (t->fd >= 0) {
      ::close(t->fd);
      t->fd = -1;
    }
    t->done.set(std::move(r));
    return;
  }
  HttpResponse r;
  if (curl_code != CURLE_OK || code <= 0) {
    // A reply cut short counts as no reply.
    r.status = -1;
    r.error = curl_easy_strerror(CURLcode(curl_code));
  } else {
    r.status = int(code);
    r.body = std::move(t->response_body);
    // Bounded: a reply nested deep enough to break the copies on its way to the caller is no JSON.
    r.json = json_util::parse_or_null(r.body, {MAX_REPLY_BYTES, json_util::MAX_DEPTH});
  }
  t->reply.set(std::move(r));
}

void HttpClient::poll() {
  if (!multi_ || transfers_.empty()) return;
  auto* m = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(m, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* e = msg->easy_handle;
    // The message belongs to curl and does not survive removing the handle, so the handle and the
    // result code are copied first.
    int result = msg->data.result;
    curl_multi_remove_handle(m, e);
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [e](const auto& t) { return t->easy == e; });
    if (it == transfers_.end()) continue;
    // Taken out of the list before finish() runs, so a completion that starts another request can
    // grow transfers_ without disturbing this transfer or the loop.
    std::unique_ptr<Transfer> t = std::move(*it);
    transfers_.erase(it);
    finish(t.get(), result);
  }
}

void HttpClient::wait(int timeout_ms) {
  // With nothing in flight this returns at once instead of sleeping for timeout_ms.
  if (multi_ && !transfers_.empty()) {
    int fds = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, timeout_ms, &fds);
  }
  poll();
}

std::size_t HttpClient::active() const { return transfers_.size(); }

HttpService::HttpService(std::string name) : Node(std::move(name)) { set_process_mode(ProcessMode::ALWAYS); }

void HttpService::process(double) { client_.poll(); }

std::string url_encode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Iterating as unsigned char keeps bytes above 127 positive, so both hex indexes stay within 0
  // to 15. The UTF-8 bytes C3 A9 become "%C3%A9". A slash is encoded too, so this suits one
  // component, not a whole URL.
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace eng::net
