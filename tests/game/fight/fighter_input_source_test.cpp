/*
 * Checks how FighterInput turns the state of an input map into held and pressed answers that
 * change only when it is polled. A fake map counts the presses of each action and remembers, for
 * each consumer, how many it has already handed out, so every input collects its own fresh
 * presses. The tests create an input, move keys on the fake, poll, and then ask under the
 * canonical p1_ names, whichever player's keys are read. An input has to exist before a press for
 * that press to count. The last test replaces poll() with a subclass that fills the same tables
 * without any map.
 */
#include "game/fight/fighter_input.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using game::fight::ActionSource;
using game::fight::FighterInput;

namespace {

// The input map as the engine offers it: held now, and presses counted per consumer.
class FakeActions : public ActionSource {
 public:
  explicit FakeActions(std::set<std::string> actions) : actions_(std::move(actions)) {}

  void down(const std::string& a) {
    // Only the change from up to down counts, so calling down() on a key that is already held adds
    // no press.
    if (!held_[a]) ++presses_[a];
    held_[a] = true;
  }
  void up(const std::string& a) { held_[a] = false; }
  void tap(const std::string& a) {
    down(a);
    up(a);
  }

  bool exists(std::string_view a) const override { return actions_.count(std::string(a)) > 0; }
  bool is_held(std::string_view a) const override {
    auto it = held_.find(std::string(a));
    return it != held_.end() && it->second;
  }
  ConsumerId new_consumer() override {
    ConsumerId id = next_++;
    // A new consumer starts with all presses so far marked as seen. Without this, a press made
    // before it existed would come out as fresh on its first question.
    for (const auto& [name, count] : presses_) seen_[{name, id}] = count;
    live_.insert(id);
    return id;
  }
  // The seen counts stay behind, which does no harm because ids only go up and are never given out
  // again.
  void drop_consumer(ConsumerId id) override { live_.erase(id); }
  int presses_since(std::string_view a, ConsumerId consumer) override {
    ++questions_;
    // A dropped or unknown consumer gets no presses, but the question has already been counted.
    if (!live_.count(consumer)) return 0;
    std::string key(a);
    int total = presses_[key];
    int& seen = seen_[{key, consumer}];
    // The difference is what this consumer has not heard of yet: with a total of 3 and 1 seen it
    // gets 2, and asking again gives 0. Other consumers' counts are untouched.
    int fresh = total - seen;
    seen = total;
    return fresh;
  }
  int questions() const { return questions_; }
  std::size_t live_consumers() const { return live_.size(); }

 private:
  std::set<std::string> actions_;
  std::map<std::string, bool> held_;
  std::map<std::string, int> presses_;
  // Keyed by action and consumer together; this is what keeps one reader from using up another's
  // press.
  std::map<std::pair<std::string, ConsumerId>, int> seen_;
  std::set<ConsumerId> live_;
  ConsumerId next_ = 1;
  int questions_ = 0;
};

std::set<std::string> both_players() {
  std::set<std::string> names;
  for (std::string_view a : FighterInput::ACTIONS) {
    // substr(3) cuts the "p1_" off the canonical name, so "p1_lp" yields both "p1_lp" and "p2_lp".
    names.insert("p1_" + std::string(a.substr(3)));
    names.insert("p2_" + std::string(a.substr(3)));
  }
  return names;
}

TEST(FighterInput, CanonicalActionsAreTheOnlineBitOrder) {
  const char* expected[] = {"p1_left", "p1_right", "p1_up", "p1_down", "p1_lp",
                            "p1_mp",   "p1_hp",    "p1_lk", "p1_mk",   "p1_hk"};
  for (int i = 0; i < FighterInput::ACTION_COUNT; ++i) {
    EXPECT_EQ(FighterInput::ACTIONS[static_cast<std::size_t>(i)], expected[i]);
    // The position in ACTIONS is the index, so reordering the list changes the meaning of every
    // bit word built from it. Any other name gives -1.
    EXPECT_EQ(FighterInput::action_index(expected[i]), i);
  }
  EXPECT_EQ(FighterInput::action_index("p2_lp"), -1);
  EXPECT_EQ(FighterInput::action_index(""), -1);
}

TEST(FighterInput, NeverPolledOrWithoutDevicesEverythingIsUp) {
  auto actions = std::make_shared<FakeActions>(both_players());
  // The key is already down, so only the missing poll can keep never_polled from reporting it.
  actions->down("p1_lp");
  FighterInput never_polled("p1_", actions);
  FighterInput no_device("p1_", nullptr);  // a device-less source
  no_device.poll(nullptr);
  for (std::string_view a : FighterInput::ACTIONS) {
    EXPECT_FALSE(never_polled.held(a));
    EXPECT_FALSE(never_polled.pressed(a));
    EXPECT_FALSE(no_device.held(a));
    EXPECT_FALSE(no_device.pressed(a));
  }
  EXPECT_FALSE(never_polled.held("anything"));
}

TEST(FighterInput, PlayerTwoIsReportedUnderCanonicalNames) {
  auto actions = std::make_shared<FakeActions>(both_players());
  FighterInput p2("p2_", actions);
  EXPECT_EQ(p2.real_action("p1_lk"), "p2_lk");
  actions->down("p2_lk");
  actions->down("p2_left");
  actions->down("p1_hp");  // player 1's key is not player 2's
  p2.poll(nullptr);
  EXPECT_TRUE(p2.held("p1_lk"));
  EXPECT_TRUE(p2.pressed("p1_lk"));
  EXPECT_TRUE(p2.held("p1_left"));
  EXPECT_FALSE(p2.held("p1_hp"));
  EXPECT_FALSE(p2.held("p2_lk"));  // only canonical names are answered
}

TEST(FighterInput, PressLatchBetweenPolls) {
  // The two expectations are read only for "poll" steps; on the other steps their values are
  // ignored.
  struct Step {
    const char* what;  // "down", "up", "tap" or "poll"
    bool held;         // expected after a poll
    bool pressed;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"held across two ticks is pressed on the first only",
       {{"down", false, false}, {"poll", true, true}, {"poll", true, false}, {"up", false, false}, {"poll", false, false}}},
      {"a tap between two ticks is held and pressed for one tick",
       {{"tap", false, false}, {"poll", true, true}, {"poll", false, false}}},
      {"a frame running two ticks does not report one press twice",
       {{"down", false, false}, {"poll", true, true}, {"poll", true, false}}},
      {"two taps between ticks are one press",
       {{"tap", false, false}, {"tap", false, false}, {"poll", true, true}, {"poll", false, false}}},
      {"release then press again is a new press",
       {{"down", false, false}, {"poll", true, true}, {"up", false, false}, {"down", false, false}, {"poll", true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh map and input for each case, so no latched press carries over to the next.
    auto actions = std::make_shared<FakeActions>(both_players());
    FighterInput in("p1_", actions);
    int poll = 0;
    for (const Step& s : c.steps) {
      std::string what = s.what;
      if (what == "down") actions->down("p1_mk");
      if (what == "up") actions->up("p1_mk");
      if (what == "tap") actions->tap("p1_mk");
      if (what == "poll") {
        in.poll(nullptr);
        ++poll;
        // After a tap the key is already up again when the poll comes, yet held must be true for
        // that one tick. Held therefore means down now or pressed since the last poll; otherwise a
        // quick tap would be lost.
        EXPECT_EQ(in.held("p1_mk"), s.held) << "poll " << poll;
        EXPECT_EQ(in.pressed("p1_mk"), s.pressed) << "poll " << poll;
      }
    }
  }
}

TEST(FighterInput, EachSourceHasItsOwnLatch) {
  // Two fighters on one keyboard (or a menu reading the same action) never steal each other's press.
  auto actions = std::make_shared<FakeActions>(both_players());
  FighterInput a("p1_", actions);
  FighterInput b("p1_", actions);
  EXPECT_NE(a.consumer_id(), b.consumer_id());
  actions->tap("p1_lp");
  // With a shared count this poll would use up the tap, and b would find nothing.
  a.poll(nullptr);
  b.poll(nullptr);
  EXPECT_TRUE(a.pressed("p1_lp"));
  EXPECT_TRUE(b.pressed("p1_lp"));
}

TEST(FighterInput, ASourceSetAsideForgetsWhatWentDownMeanwhile) {
  auto actions = std::make_shared<FakeActions>(both_players());
  FighterInput player("p1_", actions);
  player.poll_for_tick(nullptr, 1);
  actions->tap("p1_lp");
  player.poll_for_tick(nullptr, 2);
  EXPECT_TRUE(player.pressed("p1_lp"));
  // Ticks 3 to 9 are read from another source; the player taps and holds meanwhile.
  actions->tap("p1_lp");
  actions->down("p1_mk");
  // Going from tick 2 to tick 10 shows that the source was not read in between, so presses
  // gathered meanwhile are thrown away and only keys still down are reported. Consecutive tick
  // numbers, as in 1 to 2 and 10 to 11, keep them.
  player.poll_for_tick(nullptr, 10);
  EXPECT_FALSE(player.pressed("p1_lp"));
  EXPECT_FALSE(player.held("p1_lp"));
  EXPECT_FALSE(player.pressed("p1_mk"));
  EXPECT_TRUE(player.held("p1_mk"));  // still down: held, but no new press
  // From then on presses count again.
  actions->tap("p1_lp");
  player.poll_for_tick(nullptr, 11);
  EXPECT_TRUE(player.pressed("p1_lp"));
}

TEST(FighterInput, PressesBeforeTheSourceExistedDoNotCount) {
  auto actions = std::make_shared<FakeActions>(both_players());
  actions->tap("p1_lp");  // the menu's confirm
  {
    FighterInput in("p1_", actions);
    EXPECT_EQ(actions->live_consumers(), 1u);
    in.poll(nullptr);
    EXPECT_FALSE(in.pressed("p1_lp"));
    EXPECT_FALSE(in.held("p1_lp"));
  }
  EXPECT_EQ(actions->live_consumers(), 0u);  // dropped with the source
}

// Opposite directions are passed on as they are; this level does not cancel them out.
TEST(FighterInput, LeftAndRightTogetherAreBothHeld) {
  auto actions = std::make_shared<FakeActions>(both_players());
  FighterInput in("p1_", actions);
  actions->down("p1_left");
  actions->down("p1_right");
  in.poll(nullptr);
  EXPECT_TRUE(in.held("p1_left"));
  EXPECT_TRUE(in.held("p1_right"));
}

TEST(FighterInput, ActionsMissingFromTheInputMapReadAsUp) {
  auto actions = std::make_shared<FakeActions>(std::set<std::string>{"p1_left"});
  FighterInput in("p1_", actions);
  // The fake registers this press although the action is not in its map, so reading it as up shows
  // that exists() was consulted.
  actions->down("p1_lp");
  actions->down("p1_left");
  in.poll(nullptr);
  EXPECT_FALSE(in.held("p1_lp"));
  EXPECT_TRUE(in.held("p1_left"));
  EXPECT_EQ(actions->questions(), 1);  // only the existing action was asked
}

// A subclass fills the tables itself, the way the computer opponent or the network input does.
class ScriptedInput : public FighterInput {
 public:
  ScriptedInput() : FighterInput("p1_", nullptr) {}
  int word = 0;  // bit i = ACTIONS[i] held
  void poll(const game::fight::Fighter*) override {
    clear();
    for (int i = 0; i < ACTION_COUNT; ++i) {
      bool now = (word >> i) & 1;
      set_held(ACTIONS[static_cast<std::size_t>(i)], now);
      // A press is a bit set now and clear at the previous poll. With the word at 18 (bits 4 and
      // 1), the first poll reports both as pressed; the second finds the same word in previous_
      // and reports them only as held.
      set_pressed(ACTIONS[static_cast<std::size_t>(i)], now && !((previous_ >> i) & 1));
    }
    set_held("p2_lp", true);  // not canonical: ignored
    // Stored after the loop, because every action is compared with the word of the previous poll.
    previous_ = word;
  }

 private:
  int previous_ = 0;
};

TEST(FighterInput, SubclassesOverridePollOnly) {
  ScriptedInput in;
  in.word = 1 << 4 | 1 << 1;  // lp and right
  in.poll(nullptr);
  EXPECT_TRUE(in.held("p1_lp"));
  EXPECT_TRUE(in.pressed("p1_lp"));
  EXPECT_TRUE(in.held("p1_right"));
  in.poll(nullptr);
  EXPECT_TRUE(in.held("p1_lp"));
  EXPECT_FALSE(in.pressed("p1_lp"));
  in.word = 0;
  in.poll(nullptr);
  EXPECT_FALSE(in.held("p1_lp"));
  EXPECT_FALSE(in.held("p2_lp"));
}

}  // namespace
