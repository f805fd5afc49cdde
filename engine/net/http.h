#pragma once
// HTTP on libcurl's multi interface: requests are started at once and advanced by poll(),
// which the owner calls once a frame (HttpService does it from the tree). Results arrive as
// Completions that coroutines await. Certificates and host names are always checked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/task.h"

namespace eng::net {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  double timeout_s = 12.0;
  double connect_timeout_s = 15.0;
  // A PEM file of CAs to trust instead of the system bundle (tests use their own CA).
  std::string ca_file;
};

struct HttpResponse {
  // -1 when nothing travelled (no connection, time-out, refused URL).
  int status = -1;
  std::string body;
  // The parsed body; null when it is not JSON.
  nlohmann::json json;
  std::string error;
};

// A ranged download appended to a file: `Range: bytes=<size of file>-` is the only header.
// 206 appends when its Content-Range starts where the file ends (else nothing is written and
// the error says so), 200 empties the file first, any other status leaves it untouched. A
// symbolic link at the path is never followed.
struct DownloadRequest {
  std::string url;
  std::string path;
  // The file never grows beyond this (0: no cap).
  int64_t max_size = 0;
  double connect_timeout_s = 15.0;
  // Gives up after this long without a byte of body.
  double idle_timeout_s = 20.0;
  // (bytes in the file, max_size) after each batch of body.
  std::function<void(int64_t, int64_t)> on_progress;
  // As HttpRequest::ca_file.
  std::string ca_file;
  // And after this long in all, however slowly bytes trickle in (the bytes stay, so the next
  // attempt resumes); 0: no deadline.
  double deadline_s = 600.0;
};

struct DownloadResult {
  int status = -1;
  // Bytes written by this attempt, and the file's size after it.
  int64_t received = 0;
  int64_t file_size = 0;
  std::string error;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  Completion<HttpResponse> request(HttpRequest req);
  // A JSON exchange: Accept always, Content-Type with a body, Bearer when the token is set.
  Completion<HttpResponse> request_json(const std::string& method, const std::string& url,
                                        const nlohmann::json* body = nullptr, const std::string& token = {},
                                        double timeout_s = 12.0);
  Completion<DownloadResult> download(DownloadRequest req);

  // Advances every transfer without blocking and completes the finished ones.
  void poll();
  // Waits up to timeout_ms for activity, then polls (for tools and tests without a loop).
  void wait(int timeout_ms);
  std::size_t active() const;

  struct Transfer;

 private:
  void finish(Transfer* t, int curl_code);
  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

// A tree service that polls its client every frame, paused or not.
class HttpService : public Node {
 public:
  explicit HttpService(std::string name = "Http");
  HttpClient& client() { return client_; }
  void process(double delta) override;

 private:
  HttpClient client_;
};

// Percent-encodes everything but the unreserved characters.
std::string url_encode(std::string_view s);

}  // namespace eng::net
