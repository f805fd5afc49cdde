#pragma once
// Files on the real disk (the user data folder): whole-file reads and atomic writes, the
// operations that resumable downloads need (append, resize, size, rename over, free space),
// directory listing and removal. Failures are values (false, -1, nullopt), never exceptions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::fs {

bool exists(const std::string& path);
bool is_file(const std::string& path);
bool is_dir(const std::string& path);

// Names of the entries of a folder (files and folders), sorted; empty when it cannot be read.
std::vector<std::string> list_dir(const std::string& dir);

// Makes the folder and its parents; true when it exists afterwards.
bool make_dirs(const std::string& dir);
// Moves a file, replacing the destination (same file system).
bool rename_file(const std::string& from, const std::string& to);
// True when the file is gone afterwards (also when it was never there).
bool remove_file(const std::string& path);
// Removes a folder and everything under it; symbolic links are removed, not followed.
// Refuses "" and "/". True when it is gone afterwards.
bool remove_tree(const std::string& dir);

// Bytes free for an unprivileged user on the file system of path; -1 when it cannot tell.
int64_t free_space(const std::string& path);
// Size in bytes of a regular file; -1 when missing.
int64_t file_size(const std::string& path);

// Appends to a file, creating it when missing.
bool append_bytes(const std::string& path, std::string_view data);
// Cuts or zero-extends a file to size bytes, creating it when missing.
bool resize_file(const std::string& path, int64_t size);

// Whole content of a regular file; nullopt when missing, unreadable or over max_bytes.
std::optional<std::string> read_file(const std::string& path, int64_t max_bytes = int64_t(256) << 20);

// Replaces the file as a whole: a temporary file in the same folder is written, flushed to
// disk and renamed over the target, so a crash leaves the old file or the new one, never a
// mix. Secret files (tokens) are created readable by the owner only (0600).
bool write_file_atomic(const std::string& path, std::string_view data, bool secret = false);

}  // namespace eng::fs
