/*
 * Checks the process-wide state behind eng::os: arguments, feature flags, the quit flag, the URL
 * opener and the local address list. That state outlives a single case, so the cases that change
 * it put it back, by emptying the arguments, clearing the features, cancelling the quit request
 * and setting a null opener. A new case has to do the same, or it changes what a later one in the
 * same process sees.
 */
#include "engine/os/os.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

namespace {
namespace os = eng::os;

TEST(Os, UserArguments) {
  const char* argv[] = {"legendes", "touch", "--server=http://a", "--", "--force-packs", "--server=http://b",
                        "--frames=30"};
  // Seven entries come back as five: the program name and the bare "--" are dropped, and arguments
  // from both sides of the separator stay in order.
  os::set_args(7, argv);
  EXPECT_EQ(os::args(), (std::vector<std::string>{"touch", "--server=http://a", "--force-packs",
                                                  "--server=http://b", "--frames=30"}));
  EXPECT_TRUE(os::has_arg("touch"));
  EXPECT_TRUE(os::has_arg("--force-packs"));
  EXPECT_FALSE(os::has_arg("mobile"));
  EXPECT_FALSE(os::has_arg("--server"));  // whole arguments only
  EXPECT_EQ(os::arg_value("--server=").value_or(""), "http://b");  // the last one wins
  EXPECT_EQ(os::arg_value("--frames=").value_or(""), "30");
  EXPECT_FALSE(os::arg_value("--scene=").has_value());
  // An argument that ends at its "=" is present with an empty value; "absent" would appear only if
  // the lookup had found nothing.
  os::set_args({"--user-data="});
  EXPECT_EQ(os::arg_value("--user-data=").value_or("absent"), "");
  os::set_args({});
}

TEST(Os, FeaturesAndQuit) {
  for (const char* f : {"phone", "web", "editor"}) EXPECT_FALSE(os::has_feature(f)) << f;
  os::set_feature("phone", true);
  EXPECT_TRUE(os::has_feature("phone"));
  EXPECT_FALSE(os::has_feature("web"));
  os::set_feature("phone", false);
  EXPECT_FALSE(os::has_feature("phone"));
  os::set_feature("web", true);
  os::clear_features();
  EXPECT_FALSE(os::has_feature("web"));

  EXPECT_FALSE(os::quit_requested());
  os::request_quit();
  EXPECT_TRUE(os::quit_requested());
  os::cancel_quit();
  EXPECT_FALSE(os::quit_requested());
}

TEST(Os, OnlyWebAddressesReachTheBrowser) {
  std::vector<std::string> opened;
  // Records instead of starting a browser. It reports success each time, so a false from open_url
  // below comes from the address check and not from the opener.
  os::set_url_opener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case { std::string url; bool ok; };
  const Case cases[] = {
      {"https://accounts.example.com/o/auth?state=x&y=%20", true},
      {"HTTP://127.0.0.1:8080/api", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"http:///path", false},
      {"https://host/a b", false},
      {"https://host/\n--new-window", false},
      {"ftp://host/file", false},
      {"httpsx://host", false},
      {"", false},
      {" https://host", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::is_web_url(c.url), c.ok) << c.url;
    EXPECT_EQ(os::open_url(c.url), c.ok) << c.url;
  }
  // Refused addresses must not reach the opener at all, and accepted ones arrive unchanged, with
  // the upper-case scheme as it was given.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://accounts.example.com/o/auth?state=x&y=%20",
                                              "HTTP://127.0.0.1:8080/api"}));
  os::set_url_opener(nullptr);
}

TEST(Os, LocalAddressesAreIpv4WithoutLoopback) {
  for (const std::string& addr : os::local_ipv4_addresses()) {
    in_addr parsed;
    ASSERT_EQ(inet_pton(AF_INET, addr.c_str(), &parsed), 1) << addr;
    EXPECT_NE(addr.rfind("127.", 0), 0u) << addr;
  }
}

}  // namespace
