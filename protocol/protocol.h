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

}  // namespace protocol
