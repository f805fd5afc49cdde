#pragma once
// SHA-256 and secure random bytes (OpenSSL).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng::crypto {

// Lower-case hexadecimal of bytes.
std::string to_hex(std::string_view bytes);

// SHA-256 of bytes, lower-case hexadecimal.
std::string sha256_hex(std::string_view bytes);
// SHA-256 of a file read in chunks (packs are large); "" when it cannot be read.
std::string sha256_file(const std::string& path);

// count bytes from the system's cryptographic generator; nullopt when it fails.
std::optional<std::string> random_bytes(size_t count);

}  // namespace eng::crypto
