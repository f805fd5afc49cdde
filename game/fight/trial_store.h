#pragma once
// The completed combo trials on disk: combo_trials.cfg in the user data folder, section "done",
// one key per trial name with the value true.
#include <set>
#include <string>

namespace game::fight {
class TrialRunner;
}

namespace game::fight::trial_store {

inline constexpr const char* FILE_NAME = "combo_trials.cfg";
inline constexpr const char* SECTION = "done";

// combo_trials.cfg in the user data folder.
std::string default_path();
// Every key of the section counts, whatever its value; a missing or unreadable file gives none.
std::set<std::string> load(const std::string& path = default_path());
// Writes the whole file atomically; names in the file that `done` lacks (a newer game's trials)
// are kept. False, with a log line, when it could not be written: the old file stays.
bool save(const std::set<std::string>& done, const std::string& path = default_path());
// How many of the names are trials of the list (the list's "%d défis réussis sur %d").
int completed_count(const std::set<std::string>& done);
// For the overlay's setup: the runner's completed trials from the file, and its save hook
// writing them back there.
void connect(TrialRunner& runner, const std::string& path = default_path());

}  // namespace game::fight::trial_store
