/*
 * Computes SHA-256 digests as hexadecimal and draws random bytes, through OpenSSL. Both hash
 * functions go through init, update and final in that order and share finish() for the last step.
 * A failed hash gives an empty string, which cannot be mistaken for a digest, since even empty
 * input hashes to 64 characters.
 */
#include "engine/io/digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace eng::crypto {
namespace {
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

std::string finish(EVP_MD_CTX* ctx) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx, md, &len) != 1) return "";
  return to_hex(std::string_view(reinterpret_cast<const char*>(md), len));
}
}  // namespace

std::string to_hex(std::string_view bytes) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned char keeps c >> 4 within 0 to 15, where a negative char would index outside DIGITS.
  // 0xAF gives "af".
  for (unsigned char c : bytes) {
    out += DIGITS[c >> 4];
    out += DIGITS[c & 15];
  }
  return out;
}

std::string sha256_hex(std::string_view bytes) {
  MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return "";
  if (EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) return "";
  return finish(ctx.get());
}

std::string sha256_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  MdCtx ctx(EVP_MD_CTX_new());
  std::string result;
  if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1) {
    std::vector<char> buf(size_t(1) << 20);
    bool ok = true;
    for (;;) {
      const ssize_t got = ::read(fd, buf.data(), buf.size());
      // A signal interrupted the read before any data arrived, so it is tried again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) { ok = false; break; }
      if (got == 0) break;
      if (EVP_DigestUpdate(ctx.get(), buf.data(), size_t(got)) != 1) { ok = false; break; }
    }
    // After an error the digest would cover just part of the file, so result stays empty.
    if (ok) result = finish(ctx.get());
  }
  ::close(fd);
  return result;
}

std::optional<std::string> random_bytes(size_t count) {
  std::string out(count, '\0');
  if (count == 0) return out;
  // RAND_bytes() takes an int, so a larger count would not survive the cast below.
  if (count > size_t(INT32_MAX)) return std::nullopt;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(count)) != 1) return std::nullopt;
  return out;
}

}  // namespace eng::crypto
