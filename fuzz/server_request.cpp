// What the stand-in server reads from an HTTP client, without a socket: any method, target
// (path and query), Authorization and Range header and body, into the API router.
// Input: four lines (method, target, Authorization, Range), then the body. In the header
// lines "@ONLINE" and "@CONTENT" stand for a good token of each kind, and in the body "@ROOM"
// stands for the code of a room whose session ran, so the fuzzer reaches past the token checks.
// The store is made afresh every few thousand inputs so its memory stays bounded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/api.h"
#include "support/fuzz_support.h"

namespace {

struct World {
  stand_in::Config cfg;
  std::unique_ptr<stand_in::Store> store;
  std::unique_ptr<stand_in::Api> api;
  std::string online, content, room;
  int uses = 0;

  void reset() {
    api.reset();
    store = std::make_unique<stand_in::Store>(":memory:");
    cfg.base_url = "http://127.0.0.1:1";
    cfg.test_mode = true;
    cfg.rate_per_minute = 1000000;
    api = std::make_unique<stand_in::Api>(cfg, *store);
    auto prof = store->account_for_device(std::string(64, 'a'));
    FUZZ_CHECK(prof.has_value());
    online = store->issue_token("online", prof->id);
    content = store->issue_token("content", 0);
    stand_in::Room r;
    r.code = "ABCDE";
    r.creator = prof->id;
    r.slot[0] = prof->id;
    r.slot[1] = prof->id + 1;
    r.used = true;
    store->insert_room(r);
    store->note_start(r.code, 0);
    room = r.code;
    uses = 0;
  }
};

std::string take_line(std::string_view& in) {
  size_t nl = in.find('\n');
  std::string line(in.substr(0, nl));
  in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
  return line;
}

void substitute(std::string& s, std::string_view mark, const std::string& with) {
  for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + with.size()))
    s.replace(at, mark.size(), with);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (!world.api || ++world.uses > 5000) world.reset();
  if (size > stand_in::BODY_CAP + 4096) return 0;  // the transport refuses longer requests
  std::string_view in(reinterpret_cast<const char*>(data), size);
  stand_in::Request req;
  req.method = take_line(in);
  std::string target = take_line(in);
  req.authorization = take_line(in);
  req.range = take_line(in);
  req.body = std::string(in);
  substitute(req.authorization, "@ONLINE", world.online);
  substitute(req.authorization, "@CONTENT", world.content);
  substitute(req.body, "@ROOM", world.room);
  size_t q = target.find('?');
  req.path = target.substr(0, q);
  if (q != std::string::npos) req.query = stand_in::parse_query(target.substr(q + 1));
  req.peer = "127.0.0.1";
  stand_in::Response res = world.api->handle(req);
  FUZZ_CHECK(res.status >= 200 && res.status < 600);
  // Every JSON answer is one object the game can read.
  if (res.file.empty() && res.content_type == "application/json") {
    auto back = eng::json_util::parse(res.body);
    FUZZ_CHECK(back && back->is_object());
  }
  return 0;
}
