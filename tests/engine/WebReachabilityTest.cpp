/*
 * Checks how Reachability decides whether the network is usable: by finding a default route in the
 * text of the system's IPv4 and IPv6 route tables, or by seeing that the backend is on the
 * loopback host. The route tests pass in both the table and the list of interfaces that are up, so
 * they do not depend on the machine. The last test goes through Application, where an override
 * outranks the installed probe.
 */
#include <gtest/gtest.h>

#include "engine/web/Reachability.h"

namespace engine {
namespace {

class WebReachabilityTest : public ::testing::Test {
 protected:
  // Host, probe and override are static and would otherwise carry over into the next test.
  void TearDown() override {
    Reachability::SetBackendHost("");
    Application::SetReachabilityProbe(nullptr);
    Application::ClearReachabilityOverride();
  }
};

// Column heads as in Linux's /proc/net/route. Fields are separated by tabs, and the rows below
// follow this order.
constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST_F(WebReachabilityTest, DefaultRouteV4) {
  const std::vector<std::string> up = {"eth0", "wlan0"};
  struct Case {
    const char* name;
    std::string table;
    bool expected;
  };
  // A row counts only if destination and mask are zero, its interface is in the up list and its
  // flags allow it: 0002 lacks the up bit of 0003, and 0201 has that bit but also marks a reject
  // route.
  const std::vector<Case> cases = {
      {"default via eth0", std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
       true},
      {"only a local subnet",
       std::string(kRouteHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {"default through an interface that is down",
       std::string(kRouteHeader) + "eth1\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"default route not up",
       std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"reject route", std::string(kRouteHeader) + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n",
       false},
      {"empty file", "", false},
      {"header only", kRouteHeader, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Reachability::HasDefaultRouteV4(c.table, up), c.expected) << c.name;
}

TEST_F(WebReachabilityTest, DefaultRouteV6) {
  const std::vector<std::string> up = {"wlan0"};
  const std::string any(32, '0');
  const std::string hop = "fe800000000000000000000000000001";
  // Builds one row in the order destination, prefix length, source, source prefix, next hop, three
  // counters, flags, interface. The prefix length is hex, so "40" below means 64 bits.
  auto line = [&](const std::string& dest, const char* prefix, const char* flags, const char* iface) {
    return dest + " " + prefix + " " + any + " 00 " + hop + " 00000400 00000001 00000000 " + flags + " " + iface + "\n";
  };
  EXPECT_TRUE(Reachability::HasDefaultRouteV6(line(any, "00", "00450003", "wlan0"), up));
  EXPECT_FALSE(Reachability::HasDefaultRouteV6(line(any, "00", "00200200", "lo"), up)) << "unreachable route on lo";
  EXPECT_FALSE(Reachability::HasDefaultRouteV6(line("fe800000000000000000000000000000", "40", "00000001", "wlan0"), up))
      << "link-local only";
  EXPECT_FALSE(Reachability::HasDefaultRouteV6(line(any, "00", "00450003", "eth9"), up));
}

TEST_F(WebReachabilityTest, LoopbackBackendIsAlwaysReachable) {
  struct Case {
    const char* backend;
    const char* host;
  };
  // Scheme, port and path are cut off to get the host. Brackets around an IPv6 address go when it
  // comes from a URL but stay when it is given bare.
  const std::vector<Case> cases = {
      {"127.0.0.1", "127.0.0.1"}, {"http://127.0.0.1:8765", "127.0.0.1"}, {"https://localhost/api", "localhost"},
      {"[::1]", "[::1]"},         {"http://[::1]:9000/", "::1"},
  };
  for (const auto& c : cases) {
    Reachability::SetBackendHost(c.backend);
    EXPECT_EQ(Reachability::backendHost(), c.host);
    EXPECT_EQ(Reachability::Probe(), NetworkReachability::ReachableViaLocalAreaNetwork) << c.backend;
  }
}

TEST_F(WebReachabilityTest, InstalledProbeAnswersUnlessOverridden) {
  // A loopback backend gives a known answer whatever routes the machine has.
  Reachability::SetBackendHost("http://localhost:8080");
  Reachability::InstallDesktopProbe();
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Application::SetReachabilityOverride(NetworkReachability::NotReachable);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace engine
