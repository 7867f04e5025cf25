// The proxy a transfer gets from the desktop's settings: GNOME's proxy settings, held in a key
// file for the test, read through GIO's proxy resolver as on a user's desktop.
#include "platform/curl/DesktopProxy.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/EnvironmentGuard.h"
#include "tests/support/LateProxyResolver.h"
#include "tests/support/MainLoop.h"
#include "tests/support/ScratchFolder.h"

namespace {

struct ObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsPtr = std::unique_ptr<GSettings, ObjectDeleter>;

using namespace std::chrono_literals;

// What one lookup answered: the proxy, whether it timed out, and how many answers came.
struct Answer {
  std::string proxy;
  bool timedOut = false;
  int count = 0;
};

std::unique_ptr<platform::DesktopProxyLookup> ask(GProxyResolver* resolver, const std::string& url,
                                                  std::chrono::milliseconds deadline,
                                                  Answer& answer) {
  return platform::DesktopProxyLookup::start(resolver, url, deadline,
                                             [&answer](const std::string& proxy, bool timedOut) {
                                               answer.proxy = proxy;
                                               answer.timedOut = timedOut;
                                               ++answer.count;
                                             });
}

// The desktop's proxy for url, asked of GIO's resolver as a transfer asks it.
std::string desktopProxyFor(const std::string& url) {
  GProxyResolver* resolver = platform::desktopProxyResolver();
  if (!resolver) return "no resolver";
  Answer answer;
  auto lookup = ask(resolver, url, 10s, answer);
  EXPECT_TRUE(testsupport::runMainLoopUntil([&] { return answer.count > 0; })) << url;
  EXPECT_FALSE(answer.timedOut) << url;
  return answer.proxy;
}

const char* const kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                       "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// GIO picks its settings backend and proxy resolver once per process, so the desktop is set up
// once, before either is made, and each test changes the settings through GSettings.
class DesktopProxy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = new testsupport::ScratchFolder("zanth-desktop");
    environment = new testsupport::EnvironmentGuard;
    environment->set("GSETTINGS_BACKEND", "keyfile");
    environment->set("XDG_CONFIG_HOME", scratch->root());
    environment->set("XDG_CURRENT_DESKTOP", "GNOME");
    for (const char* name : kProxyVariables) environment->unset(name);
  }
  static void TearDownTestSuite() {
    delete environment;
    delete scratch;
  }

  // Every test starts from the settings' defaults: mode none, local hosts ignored.
  void SetUp() override {
    for (const char* suffix : {"", ".http", ".https", ".socks"}) {
      SettingsPtr settings(
          g_settings_new((std::string("org.gnome.system.proxy") + suffix).c_str()));
      GSettingsSchema* schema = nullptr;
      g_object_get(settings.get(), "settings-schema", &schema, nullptr);
      gchar** keys = g_settings_schema_list_keys(schema);
      for (gchar** key = keys; *key; ++key) g_settings_reset(settings.get(), *key);
      g_strfreev(keys);
      g_settings_schema_unref(schema);
    }
    settle();
  }

  // The resolver learns of changes from the main loop.
  static void settle() {
    g_settings_sync();
    testsupport::runMainLoopFor(std::chrono::milliseconds(50));
  }

  // Sets one key of the GNOME proxy settings (schema suffix "" for the main group).
  static void set(const std::string& suffix, const char* key, GVariant* value) {
    SettingsPtr settings(g_settings_new(("org.gnome.system.proxy" + suffix).c_str()));
    ASSERT_TRUE(g_settings_set_value(settings.get(), key, value)) << suffix << " " << key;
    settle();
  }
  static void manual(const std::string& suffix, const char* host, int port) {
    set("", "mode", g_variant_new_string("manual"));
    set(suffix, "host", g_variant_new_string(host));
    set(suffix, "port", g_variant_new_int32(port));
  }

  static testsupport::ScratchFolder* scratch;
  static testsupport::EnvironmentGuard* environment;
};
testsupport::ScratchFolder* DesktopProxy::scratch = nullptr;
testsupport::EnvironmentGuard* DesktopProxy::environment = nullptr;

}  // namespace

TEST_F(DesktopProxy, SettingsGiveTheProxyPerAddress) {
  const std::string http = "http://download.quillor.example/installer";
  const std::string https = "https://download.quillor.example/installer";
  EXPECT_EQ(desktopProxyFor(http), "") << "mode none";

  manual(".http", "proxy.corp.example", 3128);
  EXPECT_EQ(desktopProxyFor(http), "http://proxy.corp.example:3128");
  EXPECT_EQ(desktopProxyFor("http://127.0.0.1:8000/installer"), "")
      << "the default ignore list holds the loopback addresses";

  set("", "ignore-hosts",
      g_variant_new_strv(std::vector<const gchar*>{"*.quillor.example"}.data(), 1));
  EXPECT_EQ(desktopProxyFor(http), "") << "an ignored host goes direct";
  set("", "ignore-hosts", g_variant_new_strv(nullptr, 0));

  // Credentials of the settings travel in the proxy's address, where libcurl takes them from.
  set(".http", "use-authentication", g_variant_new_boolean(true));
  set(".http", "authentication-user", g_variant_new_string("alice"));
  set(".http", "authentication-password", g_variant_new_string("s3cret"));
  EXPECT_EQ(desktopProxyFor(http), "http://alice:s3cret@proxy.corp.example:3128");

  set("", "use-same-proxy", g_variant_new_boolean(false));
  manual(".https", "tls-proxy.corp.example", 3129);
  EXPECT_EQ(desktopProxyFor(https), "http://tls-proxy.corp.example:3129");

  // GNOME's SOCKS setting comes as socks://, which libcurl does not know: it becomes SOCKS 5
  // with host names resolved by the proxy, as GIO's own SOCKS client does.
  set(".http", "host", g_variant_new_string(""));
  manual(".socks", "socks.corp.example", 1080);
  EXPECT_EQ(desktopProxyFor(http), "socks5h://socks.corp.example:1080");

  set("", "mode", g_variant_new_string("none"));
  EXPECT_EQ(desktopProxyFor(http), "") << "mode none again";
}

TEST_F(DesktopProxy, AnyProxyVariableLeavesTheChoiceToTheEnvironment) {
  EXPECT_FALSE(platform::environmentNamesProxy());
  testsupport::EnvironmentGuard guard;
  guard.set("HTTP_PROXY", "http://proxy.corp.example:3128");  // libcurl reads only http_proxy
  guard.set("https_proxy", "");
  EXPECT_FALSE(platform::environmentNamesProxy());
  for (const char* name : kProxyVariables) {
    guard.set(name, "proxy.corp.example");
    EXPECT_TRUE(platform::environmentNamesProxy()) << name;
    guard.unset(name);
  }
}

// A resolver that answers after the deadline, or a lookup destroyed first: one answer at most,
// none after the lookup is destroyed, and a question given up is cancelled for the resolver.
// (SettingsGiveTheProxyPerAddress has answers in time.)
TEST(DesktopProxyLookup, AnswersOnceWithinItsDeadlineAndCancelsWhatItLeaves) {
  const std::string url = "http://download.quillor.example/installer";
  GProxyResolver* resolver = G_PROXY_RESOLVER(testsupport::newLateProxyResolver(200ms));
  auto* late = reinterpret_cast<testsupport::LateProxyResolver*>(resolver);

  Answer tooLate;
  const auto start = std::chrono::steady_clock::now();
  auto outOfTime = ask(resolver, url, 50ms, tooLate);
  ASSERT_TRUE(testsupport::runMainLoopUntil([&] { return tooLate.count > 0; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms) << "the deadline was not kept";
  EXPECT_TRUE(tooLate.timedOut);
  EXPECT_EQ(tooLate.proxy, "") << "a lookup out of time goes direct";

  Answer left;
  auto destroyed = ask(resolver, url, 5s, left);
  testsupport::runMainLoopFor(20ms);
  destroyed.reset();
  testsupport::runMainLoopFor(400ms);  // past both answers
  EXPECT_EQ(tooLate.count, 1) << "the late answer came after the deadline's";
  EXPECT_EQ(left.count, 0) << "an answer came after the lookup was destroyed";
  EXPECT_EQ(late->lookups, 2);
  EXPECT_EQ(late->cancels, 2) << "the questions given up were not cancelled";
  g_object_unref(resolver);
}

// GIO ends the process when GNOME's proxy schema cannot be found, whatever the desktop: such a
// machine has no desktop proxy, and no resolver is made. Each desktop runs in a fresh process,
// since GIO finds its schemas and makes its resolver once per process.
TEST(DesktopProxyWithoutSchemas, GoesDirectInsteadOfEndingTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* desktop : {"GNOME", "KDE", ""}) {
    EXPECT_EXIT(
        {
          testsupport::ScratchFolder folder("zanth-desktop");
          if (*desktop) {
            ::setenv("XDG_CURRENT_DESKTOP", desktop, 1);
          } else {
            ::unsetenv("XDG_CURRENT_DESKTOP");
          }
          ::unsetenv("GSETTINGS_BACKEND");
          ::unsetenv("GSETTINGS_SCHEMA_DIR");
          ::setenv("XDG_CONFIG_HOME", folder.root().c_str(), 1);
          ::setenv("XDG_DATA_DIRS", folder.root().c_str(), 1);
          std::exit(platform::desktopProxyResolver() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "desktop \"" << desktop << "\"";
  }
}
