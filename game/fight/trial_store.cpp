#include "game/fight/trial_store.h"

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/user_data.h"
#include "game/fight/sim/combo_trials.h"
#include "game/fight/sim/trial_runner.h"

namespace game::fight::trial_store {

std::string default_path() { return eng::user_data::path(FILE_NAME); }

static std::set<std::string> names_in(const eng::ConfigFile& cf) {
  std::set<std::string> out;
  for (const std::string& k : cf.get_section_keys(SECTION)) out.insert(k);
  return out;
}

std::set<std::string> load(const std::string& path) {
  if (path.empty() || !eng::fs::is_file(path)) return {};
  eng::ConfigFile cf;
  // A damaged file keeps what could be read; an unreadable one gives nothing.
  cf.load(path);
  return names_in(cf);
}

bool save(const std::set<std::string>& done, const std::string& path) {
  if (path.empty()) {
    eng::log_error("trials", "pas de dossier pour " + std::string(FILE_NAME));
    return false;
  }
  // The record only grows: what is already on disk stays, names no trial bears included.
  std::set<std::string> all = load(path);
  all.insert(done.begin(), done.end());
  eng::ConfigFile cf;
  for (const std::string& name : all) cf.set_value(SECTION, name, true);
  if (!cf.save(path)) {
    eng::log_error("trials", "défis réussis non enregistrés dans " + path);
    return false;
  }
  return true;
}

int completed_count(const std::set<std::string>& done) {
  int n = 0;
  for (const auto& t : combo_trials::TRIALS)
    if (done.count(std::string(t.name))) ++n;
  return n;
}

void connect(TrialRunner& runner, const std::string& path) {
  runner.completed = load(path);
  // A failed write is logged only; the next success writes again.
  runner.save = [path](const std::set<std::string>& done) { save(done, path); };
}

}  // namespace game::fight::trial_store
