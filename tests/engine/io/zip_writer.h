#pragma once
// Writes zip archives with stored (uncompressed) entries through libzip: enough to build content
// packs in tests without shipping binary fixtures.
#include <zip.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace test_io {

class ZipWriter {
 public:
  void add(std::string name, std::string data) { entries_.emplace_back(std::move(name), std::move(data)); }

  // The whole archive. Throws when libzip refuses (the test then fails with its reason).
  std::string bytes() const {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> buffer(zip_source_buffer_create(nullptr, 0, 0, &error),
                                                                 zip_source_free);
    if (!buffer) fail("zip_source_buffer_create", &error);
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive) fail("zip_open_from_source", &error);
    // The archive frees the source on close; the bytes are read from it afterwards.
    zip_source_keep(buffer.get());
    for (const auto& [name, data] : entries_) {
      zip_source_t* entry = zip_source_buffer(archive, data.data(), data.size(), 0);
      const zip_int64_t index = entry ? zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
      if (index < 0) {
        if (entry) zip_source_free(entry);
        std::string why = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("zip_file_add " + name + ": " + why);
      }
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
      std::string why = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error("zip_close: " + why);
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer.get(), &st) != 0 || zip_source_open(buffer.get()) != 0)
      fail("zip_source_open", zip_source_error(buffer.get()));
    std::string out(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = zip_source_read(buffer.get(), out.data(), out.size());
    zip_source_close(buffer.get());
    if (got != static_cast<zip_int64_t>(out.size())) fail("zip_source_read", zip_source_error(buffer.get()));
    return out;
  }

  void save(const std::string& path) const { std::ofstream(path, std::ios::binary) << bytes(); }

 private:
  [[noreturn]] static void fail(const char* what, zip_error_t* error) {
    std::string why = std::string(what) + ": " + zip_error_strerror(error);
    zip_error_fini(error);
    throw std::runtime_error(why);
  }

  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace test_io
