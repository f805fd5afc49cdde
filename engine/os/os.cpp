#include "engine/os/os.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <net/if.h>
#include <netinet/in.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "engine/core/log.h"

namespace eng::os {
namespace {
std::vector<std::string> g_args;
std::set<std::string, std::less<>> g_features;
std::atomic<bool> g_quit{false};
UrlOpener g_opener;

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}
}  // namespace

void set_args(int argc, const char* const* argv) {
  std::vector<std::string> list;
  for (int i = 1; i < argc; ++i) {
    if (argv[i]) list.emplace_back(argv[i]);
  }
  set_args(std::move(list));
}

void set_args(std::vector<std::string> list) {
  list.erase(std::remove(list.begin(), list.end(), std::string("--")), list.end());
  g_args = std::move(list);
}

const std::vector<std::string>& args() { return g_args; }

bool has_arg(std::string_view name) {
  return std::find(g_args.begin(), g_args.end(), name) != g_args.end();
}

std::optional<std::string> arg_value(std::string_view prefix) {
  for (auto it = g_args.rbegin(); it != g_args.rend(); ++it) {
    if (std::string_view(*it).substr(0, prefix.size()) == prefix) return it->substr(prefix.size());
  }
  return std::nullopt;
}

bool has_feature(std::string_view name) { return g_features.find(name) != g_features.end(); }

void set_feature(std::string_view name, bool on) {
  if (on) g_features.emplace(name);
  else if (auto it = g_features.find(name); it != g_features.end()) g_features.erase(it);
}

void clear_features() { g_features.clear(); }

void request_quit() { g_quit.store(true); }
bool quit_requested() { return g_quit.load(); }
void cancel_quit() { g_quit.store(false); }

bool is_web_url(std::string_view url) {
  std::string_view rest;
  if (starts_with_nocase(url, "https://")) rest = url.substr(8);
  else if (starts_with_nocase(url, "http://")) rest = url.substr(7);
  else return false;
  // A host must follow; the browser gets the address as one argument, so spaces and control
  // characters (which could split or disguise it) are refused rather than escaped.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

void tune_allocator() {
#if defined(__GLIBC__)
  // A fixed threshold: glibc otherwise raises it each time a big block is freed, and later
  // pictures then come from the heap and stay there as holes. Two arenas: the loading threads'
  // freed memory otherwise stays in arenas of their own.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 2);
#endif
}

bool open_url(const std::string& url) {
  if (!is_web_url(url)) {
    log_error("os", "adresse refusée pour le navigateur");
    return false;
  }
  if (g_opener) return g_opener(url);
  if (SDL_OpenURL(url.c_str()) != 0) {
    log_error("os", std::string("ouverture du navigateur impossible : ") + SDL_GetError());
    return false;
  }
  return true;
}

void set_url_opener(UrlOpener opener) { g_opener = std::move(opener); }

std::vector<std::string> local_ipv4_addresses() {
  std::vector<std::string> out;
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (struct ifaddrs* it = list; it; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    if ((it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
    const auto* sin = reinterpret_cast<const struct sockaddr_in*>(it->ifa_addr);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) continue;
    // 127.x on a non-loopback interface is still not reachable from the network.
    if ((ntohl(sin->sin_addr.s_addr) >> 24) == 127) continue;
    if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
  }
  freeifaddrs(list);
  return out;
}

std::string engine_name() { return "Moteur Légendes"; }

std::string engine_version() {
  SDL_version v;
  SDL_GetVersion(&v);
  return "0.1 (SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch) + ")";
}

std::string system_name() {
  if (has_feature("web")) return "Web";
  const char* p = SDL_GetPlatform();
  return p && *p ? p : "inconnu";
}

std::string device_model() { return ""; }

}  // namespace eng::os
