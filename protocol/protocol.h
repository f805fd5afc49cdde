#pragma once
// What the game and the game server say to each other: room codes, name limits, the messages of
// the queue and relay sockets and why a socket closes. Both sides include this one header, so a
// change here changes both.
#include <cstddef>
#include <string_view>

// Names are plain C strings so that they compare with, and pass as, std::string and JSON keys.

namespace protocol {

// Room codes are typed on a keypad: capitals and digits, none that reads as another (I, L, O, 0, 1).
inline constexpr std::string_view ROOM_CHARS = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t ROOM_CODE_LEN = 5;

// A player's pseudo, in characters.
inline constexpr int NAME_MIN_CHARS = 3;
inline constexpr int NAME_MAX_CHARS = 16;

// Text frames are JSON objects whose KIND field names the message.
inline constexpr const char* KIND = "t";
namespace msg {
inline constexpr const char* HELLO = "hello";          // client first: {token}
inline constexpr const char* MATCH = "match";          // queue: {opponent: {name}, code}
inline constexpr const char* READY = "ready";          // relay: {slot, peer: {name}}
inline constexpr const char* PEER_LEFT = "peer_left";  // relay: the other side went away
inline constexpr const char* ERROR = "error";          // {e: a reason below}
inline constexpr const char* START = "start";          // host, relayed: {seq, ...}
}  // namespace msg
namespace field {
inline constexpr const char* TOKEN = "token";
inline constexpr const char* REASON = "e";
inline constexpr const char* SLOT = "slot";
inline constexpr const char* PEER = "peer";
inline constexpr const char* OPPONENT = "opponent";
inline constexpr const char* NAME = "name";
inline constexpr const char* CODE = "code";
inline constexpr const char* SEQ = "seq";
}  // namespace field

// The link's own packets inside the relay's binary frames are lists whose first element is one
// of these tags. The local network sends inputs, pings and pongs unreliably: inputs go again in
// the next packets and a lost ping is one sample fewer; checks and messages go once.
namespace packet {
inline constexpr const char* INPUTS = "i";
inline constexpr const char* CHECK = "c";
inline constexpr const char* PING = "p";
inline constexpr const char* PONG = "q";
}  // namespace packet

// Why the server refuses or closes: the reason of an error message and of the close frame.
namespace reason {
inline constexpr const char* UNAUTHORIZED = "unauthorized";
inline constexpr const char* TIMEOUT = "timeout";  // nobody to pair with in time
inline constexpr const char* FULL = "full";
inline constexpr const char* BUSY = "busy";  // too many tries in a minute
inline constexpr const char* NO_ROOM = "no_room";
inline constexpr const char* SERVER = "server";
}  // namespace reason
// Close codes of the application range that go with those reasons.
inline constexpr int CLOSE_TIMEOUT = 4000;
inline constexpr int CLOSE_UNAUTHORIZED = 4001;

// The HTTP side: the paths both ask for and answer, and the JSON fields of requests and replies.
namespace api {
namespace path {
// The online account and its rooms.
inline constexpr const char* LOGIN = "/api/online/login";  // {device_key} -> {token, profile}
inline constexpr const char* ME = "/api/online/me";        // profile fields -> {profile}
inline constexpr const char* ROOM = "/api/online/room";    // -> {code}
inline constexpr const char* RESULT = "/api/online/result";  // {code, seq, winner} -> {status}
// The two sockets: the quick-match queue and a room's relay (?code=).
inline constexpr const char* QUEUE = "/api/online/queue";
inline constexpr const char* RELAY = "/api/online/ws";
// Linking a Google account to the device's player.
inline constexpr const char* GOOGLE_START = "/api/auth/google/start";    // {mode} -> {url, state}
inline constexpr const char* GOOGLE_STATUS = "/api/auth/google/status";  // ?state= -> {status, ...}
inline constexpr const char* AUTH_ME = "/api/auth/me";                   // -> {google: {linked, email}}
// Content packs: a guest token, the catalogue (?base=) and a signed download link (?id=).
inline constexpr const char* CONTENT_LOGIN = "/api/login";  // {guest} -> {token}
inline constexpr const char* CATALOG = "/api/catalog";      // -> {packs: [...]}
inline constexpr const char* LINK = "/api/link";            // -> {url}
}  // namespace path
namespace query {
inline constexpr const char* CODE = "code";
inline constexpr const char* STATE = "state";
inline constexpr const char* BASE = "base";
inline constexpr const char* ID = "id";
inline constexpr const char* VARIANT = "variant";  // which build's packs: "desktop" or "lite"
}  // namespace query
namespace field {
inline constexpr const char* ERROR = "error";  // why a request was refused
inline constexpr const char* STATUS = "status";
inline constexpr const char* TOKEN = protocol::field::TOKEN;
inline constexpr const char* DEVICE_KEY = "device_key";
inline constexpr const char* PROFILE = "profile";
inline constexpr const char* CODE = protocol::field::CODE;
inline constexpr const char* SEQ = protocol::field::SEQ;
inline constexpr const char* WINNER = "winner";
inline constexpr const char* MODE = "mode";
inline constexpr const char* URL = "url";
inline constexpr const char* STATE = "state";
inline constexpr const char* EMAIL = "email";
inline constexpr const char* HOW = "how";  // "linked" or "restored"
inline constexpr const char* GOOGLE = "google";
inline constexpr const char* LINKED = "linked";
inline constexpr const char* GUEST = "guest";
inline constexpr const char* PACKS = "packs";
}  // namespace field
// Linking a Google account: how the game opens the page, and the status the game polls for.
namespace google {
inline constexpr const char* MODE_APP = "app";
inline constexpr const char* MODE_WEB = "web";  // the browser build: the page sends the player back
inline constexpr const char* PENDING = "pending";
inline constexpr const char* DONE = "done";
inline constexpr const char* LINKED = "linked";      // how: this player now has the Google account
inline constexpr const char* RESTORED = "restored";  // how: the device went back to the account's player
}  // namespace google
// The two builds whose packs differ.
namespace variant {
inline constexpr const char* DESKTOP = "desktop";
inline constexpr const char* LITE = "lite";
}  // namespace variant
// A player's profile, as the server keeps it and the game shows it.
namespace profile {
inline constexpr const char* NAME = protocol::field::NAME;
inline constexpr const char* COUNTRY = "country";
inline constexpr const char* AVATAR = "avatar";
inline constexpr const char* FAV_CHAR = "fav_char";
inline constexpr const char* MATCHES = "matches";
inline constexpr const char* WINS = "wins";
}  // namespace profile
// One entry of the catalogue.
namespace pack {
inline constexpr const char* ID = "id";
inline constexpr const char* VERSION = "version";
inline constexpr const char* SHA256 = "sha256";
inline constexpr const char* SIZE = "size";
inline constexpr const char* PROBE = "probe";
inline constexpr const char* REQUIRED = "required";
}  // namespace pack
}  // namespace api

}  // namespace protocol
