/*
 * Turns pack plans into zip archives on disk and a JSON catalogue describing them. build_all sends
 * each plan in order to build_patch or build_character, which check it, fill a Built record and
 * hand their entries to write_zip. The collected records then go to write_catalog. Errors travel
 * back as strings, "" meaning success; the first one ends the run before the catalogue is written,
 * while packs already finished stay in the output folder.
 */
#include "pack_builder.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace packtool {

namespace fs = std::filesystem;

namespace {

// The id becomes both a folder name and part of the output file name, so separators and dots are
// refused: "a/b" and ".." both fail.
bool good_id(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Underscore is not allowed here, so the last "_v" in a pack's file name always marks where the
// version starts.
bool good_version(const std::string& s) {
  if (s.empty() || s.size() > 32) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

// A zip whose entries are (path inside, bytes); fixed times so the same input gives the same file.
std::string write_zip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return "cannot create " + path;
  // libzip does not copy these buffers and reads them only in zip_close, so the bytes must live
  // until then. The reserve matters too: a reallocation would move short strings and leave earlier
  // sources pointing at freed memory.
  std::vector<std::string> keep;
  keep.reserve(entries.size());
  for (const auto& [name, bytes] : entries) {
    keep.push_back(bytes);
    zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
    if (!src) {
      zip_discard(z);
      return "zip source failed";
    }
    const zip_int64_t i = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (i < 0) {
      // The archive owns the source only once the add succeeds; after a failure it must be freed
      // here.
      zip_source_free(src);
      zip_discard(z);
      return "cannot add " + name;
    }
    zip_file_set_mtime(z, zip_uint64_t(i), 315532800, 0);
  }
  if (zip_close(z) != 0) {
    // A failed zip_close leaves the archive open, so it still has to be released.
    zip_discard(z);
    return "cannot write " + path;
  }
  return "";
}

std::string read_all(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string file_name(const PackPlan& s) { return s.id + "_v" + s.version + ".pck"; }

}  // namespace

std::string build_character(const std::string& res_root, const PackPlan& plan, const std::string& out_dir, Built& out) {
  // "game" passes good_id but is reserved for patches.
  if (!good_id(plan.id) || plan.id == "game" || !good_version(plan.version)) return "bad id or version: " + plan.id;
  const std::string rel = "assets/characters/" + plan.id;
  const fs::path dir = fs::path(res_root) / rel;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "no character folder " + dir.string();
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    entries.emplace_back(rel + "/" + fs::relative(e.path(), dir).generic_string(), read_all(e.path()));
  }
  // Directory iteration order is unspecified; sorting by path keeps the archive's entry order
  // repeatable.
  std::sort(entries.begin(), entries.end());
  if (entries.empty()) return "empty character folder " + dir.string();
  fs::create_directories(out_dir, ec);
  // Filled before the zip is written, so out describes a finished pack only when "" is returned.
  out = {plan.id, plan.version, (fs::path(out_dir) / file_name(plan)).string(), rel + "/idle", plan.required};
  return write_zip(out.file, entries);
}

std::string build_patch(const PackPlan& plan, const std::string& out_dir, Built& out) {
  if (plan.id != "game" || plan.version.empty() ||
      !std::all_of(plan.version.begin(), plan.version.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "a patch is \"game\" with a whole number";
  // Version "12" gives the probe config/patch_v12 and an entry config/patch_v12.json holding
  // {"patch":12}.
  const std::string probe = "config/patch_v" + plan.version;
  const nlohmann::json record = {{"patch", std::stoi(plan.version)}};
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  out = {plan.id, plan.version, (fs::path(out_dir) / file_name(plan)).string(), probe, plan.required};
  return write_zip(out.file, {{probe + ".json", record.dump() + "\n"}});
}

std::string write_catalog(const std::vector<Built>& packs, const std::string& out_dir) {
  nlohmann::json list = nlohmann::json::array();
  for (const Built& b : packs)
    list.push_back({{"id", b.id}, {"version", b.version}, {"probe", b.probe}, {"required", b.required}});
  std::ofstream f(fs::path(out_dir) / "catalog.json");
  f << nlohmann::json{{"packs", list}}.dump(1) << "\n";
  return f ? "" : "cannot write the catalogue";
}

std::string build_all(const std::string& res_root, const std::vector<PackPlan>& plans, const std::string& out_dir) {
  std::vector<Built> built;
  for (const PackPlan& s : plans) {
    Built b;
    const std::string err = s.id == "game" ? build_patch(s, out_dir, b) : build_character(res_root, s, out_dir, b);
    if (!err.empty()) return err;
    built.push_back(b);
  }
  return write_catalog(built, out_dir);
}

}  // namespace packtool
