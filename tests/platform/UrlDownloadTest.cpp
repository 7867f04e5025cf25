#include "platform/UrlDownload.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UrlAddress.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/Files.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gzip.h"
#include "tests/support/LateProxyResolver.h"
#include "tests/support/MainLoop.h"
#include "tests/support/TestBytes.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FixtureServer;
using testsupport::gunzipped;
using testsupport::pattern;
using testsupport::readFile;
using testsupport::writeFile;

// Records every callback as a line and saves into folder; options steer its answers.
class RecordingDelegate : public platform::UrlDownloadDelegate {
 public:
  explicit RecordingDelegate(std::string folder) : folder_(std::move(folder)) {}

  std::string willSendRequest(platform::UrlDownload&, const std::string& url,
                              const platform::UrlResponse& response) override {
    events.push_back("redirect " + std::to_string(response.statusCode));
    redirectTargets.push_back(url);
    return url;
  }
  void didReceiveResponse(platform::UrlDownload& download,
                          const platform::UrlResponse& answer) override {
    events.push_back("response");
    response = answer;
    if (destroyOnResponse) owned.reset();
    (void)download;
  }
  bool shouldDecodeSourceDataOfMIMEType(platform::UrlDownload&,
                                        const std::string& mimeType) override {
    events.push_back("decode? " + mimeType);
    return decode;
  }
  void decideDestinationWithSuggestedFilename(platform::UrlDownload& download,
                                              const std::string& filename) override {
    events.push_back("destination " + filename);
    download.setDestination(destinationOverride.value_or(folder_ + "/" + filename), false);
  }
  void didCreateDestination(platform::UrlDownload&, const std::string& path) override {
    events.push_back("created");
    createdPath = path;
  }
  void didReceiveDataOfLength(platform::UrlDownload&, std::uint32_t length) override {
    if (events.empty() || events.back() != "data") events.push_back("data");
    bytes += length;
  }
  void downloadDidFinish(platform::UrlDownload&) override {
    events.push_back("finish");
    ended = true;
  }
  void didFailWithError(platform::UrlDownload&, const platform::Error& failure) override {
    events.push_back("fail " + std::to_string(failure.code));
    error = failure;
    ended = true;
  }
  void willRetryAfterError(platform::UrlDownload&, const platform::Error& failure, int retry,
                           int retries, std::chrono::milliseconds pause) override {
    events.push_back("retry " + std::to_string(retry) + "/" + std::to_string(retries) + " " +
                     std::to_string(failure.code));
    pauses.push_back(pause);
    if (onRetry) onRetry();
  }
  void willIgnoreDesktopProxy(platform::UrlDownload&, const std::string& url,
                              const std::string& reason) override {
    events.push_back("direct " + reason);
    (void)url;
  }

  std::vector<std::string> events;
  std::vector<std::string> redirectTargets;
  std::vector<std::chrono::milliseconds> pauses;
  platform::UrlResponse response;
  std::string createdPath;
  std::uint64_t bytes = 0;
  std::optional<platform::Error> error;
  bool ended = false;
  bool decode = false;
  bool destroyOnResponse = false;
  std::optional<std::string> destinationOverride;
  std::function<void()> onRetry;
  std::unique_ptr<platform::UrlDownload> owned;

 private:
  std::string folder_;
};

using namespace std::chrono_literals;

// The transfer's own limits with retry pauses a hundredth of the program's, so a body that
// breaks off is tried again at once.
platform::UrlDownloadLimits quick() {
  platform::UrlDownloadLimits limits;
  limits.durations.retryPauses = {10ms, 20ms, 40ms};
  return limits;
}

class UrlDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    folder = server.root() + "/../saved";
    fs::create_directories(folder);
    writeFile(server.root() + "/installer", content);
  }

  // Downloads url into the test folder and runs the loop until the transfer ends.
  std::unique_ptr<RecordingDelegate> fetch(const std::string& url,
                                           std::function<void(RecordingDelegate&)> setup = {},
                                           const platform::UrlDownloadLimits& limits = quick()) {
    auto delegate = std::make_unique<RecordingDelegate>(folder);
    if (setup) setup(*delegate);
    delegate->owned = platform::UrlDownload::create(url, *delegate, limits);
    EXPECT_TRUE(delegate->owned) << url;
    if (!delegate->owned) return delegate;
    EXPECT_TRUE(delegate->events.empty()) << "a callback came inside create for " << url;
    EXPECT_TRUE(testsupport::runMainLoopUntil([&] { return delegate->ended; })) << url;
    return delegate;
  }

  std::vector<std::string> savedFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  FixtureServer server;
  std::string folder;
  const std::string content = pattern(200000);
};

TEST_F(UrlDownloadTest, SavesTheFileWithEveryCallbackInOrder) {
  auto d = fetch(server.url("/installer"));
  std::vector<std::string> expected = {
      "response", "decode? application/octet-stream", "destination installer", "created", "data",
      "finish"};
  EXPECT_EQ(d->events, expected);
  EXPECT_EQ(d->createdPath, folder + "/installer");
  EXPECT_EQ(d->bytes, content.size());
  EXPECT_EQ(d->response.statusCode, 200);
  EXPECT_EQ(d->response.expectedContentLength, static_cast<std::int64_t>(content.size()));
  EXPECT_EQ(readFile(d->createdPath), content);
}

TEST_F(UrlDownloadTest, ReachesAnyHostThroughTheProxyFromTheEnvironment) {
  ::setenv("http_proxy", server.proxyUrl().c_str(), 1);
  auto d = fetch("http://download.quillor.example/installer");
  ::unsetenv("http_proxy");
  EXPECT_EQ(d->events.back(), "finish");
  EXPECT_EQ(readFile(d->createdPath), content);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/installer"});
}

// The desktop's proxy is asked without blocking the loop: a resolver that gives no answer in time
// is passed over (the delegate hears of it) and the request goes direct; a cancel while it is
// asked ends the transfer at once, with no request sent.
TEST_F(UrlDownloadTest, DesktopProxyThatAnswersLateIsPassedOver) {
  testsupport::EnvironmentGuard env;
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"}) {
    env.unset(name);
  }
  GProxyResolver* resolver = G_PROXY_RESOLVER(testsupport::newLateProxyResolver(300ms));
  platform::UrlDownloadLimits limits = quick();
  limits.proxyResolver = resolver;
  limits.durations.proxyLookup = 100ms;
  auto d = fetch(server.url("/installer"), {}, limits);
  EXPECT_EQ(d->events.front(), "direct no answer within 0.1 s, going direct");
  EXPECT_EQ(d->events.back(), "finish");
  EXPECT_EQ(readFile(d->createdPath), content);

  RecordingDelegate cancelled(folder);
  cancelled.owned = platform::UrlDownload::create(server.url("/installer"), cancelled, limits);
  testsupport::runMainLoopFor(20ms);
  cancelled.owned->cancel();
  testsupport::runMainLoopFor(400ms);  // past the resolver's answer
  EXPECT_TRUE(cancelled.events.empty()) << "a callback came after the cancel";
  EXPECT_EQ(server.requests().size(), 1u) << "a request went out after the cancel";
  const auto* late = reinterpret_cast<testsupport::LateProxyResolver*>(resolver);
  EXPECT_EQ(late->lookups, 2);
  EXPECT_EQ(late->cancels, 2) << "a lookup given up or cancelled went on for the resolver";
  g_object_unref(resolver);
}

// A proxy that asks for credentials gets those in its address (the desktop's settings put them
// there too); without them, or with wrong ones, its 407 stands.
TEST_F(UrlDownloadTest, ProxyCredentialsComeFromTheProxyAddress) {
  testsupport::EnvironmentGuard env;
  const std::string url = "http://download.quillor.example/_proxy-auth=alice%3As3cret/installer";
  const std::string proxy = "127.0.0.1:" + std::to_string(server.port());
  env.set("http_proxy", "http://alice:s3cret@" + proxy);
  auto accepted = fetch(url);
  EXPECT_EQ(accepted->events.back(), "finish")
      << (accepted->error ? accepted->error->localizedDescription : "");
  EXPECT_EQ(readFile(accepted->createdPath), content);
  for (const std::string& without : {"http://" + proxy, "http://alice:wrong@" + proxy}) {
    env.set("http_proxy", without);
    auto refused = fetch(url);
    ASSERT_TRUE(refused->error) << without;
    EXPECT_EQ(refused->error->code, platform::url_error::kUserAuthenticationRequired) << without;
  }
  // The same for the tunnel to an https server.
  env.set("https_proxy", "http://" + proxy);
  auto tunnel = fetch("https://download.quillor.example/installer");
  ASSERT_TRUE(tunnel->error);
  EXPECT_EQ(tunnel->error->code, platform::url_error::kUserAuthenticationRequired);
}

TEST_F(UrlDownloadTest, FollowsRedirectsButNotLoopsOrOtherSchemes) {
  auto chain = fetch(server.url("/_redirect=3/installer"));
  EXPECT_EQ(chain->events.back(), "finish");
  EXPECT_EQ(chain->redirectTargets.size(), 3u);
  EXPECT_EQ(chain->response.url, server.url("/_redirect=0/installer"));
  EXPECT_EQ(readFile(chain->createdPath), content);

  auto loop = fetch(server.url("/_loop/installer"));
  ASSERT_TRUE(loop->error);
  EXPECT_EQ(loop->error->code, platform::url_error::kHttpTooManyRedirects);
  EXPECT_EQ(loop->redirectTargets.size(), 20u) << "at most 20 redirects are followed";

  auto ftp = fetch(server.url("/_redirect-to=ftp%3A%2F%2F127.0.0.1%2Finstaller/installer"));
  ASSERT_TRUE(ftp->error);
  EXPECT_EQ(ftp->error->code, platform::url_error::kUnsupportedUrl);
  EXPECT_EQ(ftp->error->domain, platform::kUrlErrorDomain);
  EXPECT_TRUE(savedFiles().size() == 1) << "only the chained download made a file";
}

TEST_F(UrlDownloadTest, HttpErrorsFailBeforeAnyFileExists) {
  const struct {
    int status;
    long code;
  } cases[] = {{404, -1100}, {410, -1100}, {401, -1013}, {407, -1013}, {500, -1011}, {403, -1011}};
  for (const auto& c : cases) {
    auto d = fetch(server.url("/_status=" + std::to_string(c.status) + "/installer"));
    ASSERT_TRUE(d->error) << c.status;
    EXPECT_EQ(d->error->code, c.code) << c.status;
    EXPECT_EQ(d->error->domain, platform::kUrlErrorDomain) << c.status;
    EXPECT_EQ(d->events, std::vector<std::string>{"fail " + std::to_string(c.code)}) << c.status;
  }
  EXPECT_TRUE(savedFiles().empty());
}

TEST_F(UrlDownloadTest, NeverReplacesAnExistingFileOrFollowsALink) {
  writeFile(folder + "/installer", "old");
  fs::create_symlink(server.root() + "/victim", folder + "/installer-1");
  auto d = fetch(server.url("/installer"));
  EXPECT_EQ(d->createdPath, folder + "/installer-2");
  EXPECT_EQ(readFile(folder + "/installer"), "old");
  EXPECT_FALSE(fs::exists(server.root() + "/victim")) << "the link was followed";
  EXPECT_EQ(readFile(d->createdPath), content);
}

TEST_F(UrlDownloadTest, SuggestsAPlainFileName) {
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {"/_name=report.bin/installer", "report.bin"},
      {"/_name=..%2F..%2Fetc%2Fevil/installer", "evil"},
      {"/_name=..%5C..%5Cwin/installer", "win"},
      {"/_name=../installer", "installer"},
      {"/_name=/installer", "installer"},
      {"/_name=a%01b%7F/installer", "ab"},
      {"/_name=a%3Bb.bin/installer", "a;b.bin"},
  };
  for (const auto& c : cases) {
    auto d = fetch(server.url(c.path));
    EXPECT_EQ(d->response.suggestedFilename, c.name) << c.path;
    EXPECT_EQ(fs::path(d->createdPath).parent_path(), fs::path(folder)) << c.path;
  }
}

TEST_F(UrlDownloadTest, GunzipsOnlyWhenTheDelegateAsks) {
  const std::string text = pattern(700000);
  writeFile(server.root() + "/doc", text);
  auto decoded = fetch(server.url("/_gzip/_type=application%2Fx-gzip/doc"),
                       [](RecordingDelegate& d) { d.decode = true; });
  EXPECT_EQ(decoded->events.back(), "finish");
  EXPECT_EQ(decoded->events[1], "decode? application/x-gzip");
  EXPECT_EQ(readFile(decoded->createdPath), text);

  auto raw = fetch(server.url("/_gzip/_type=Application%2FX-Gzip/doc"));
  EXPECT_EQ(raw->events[1], "decode? Application/X-Gzip");
  EXPECT_EQ(gunzipped(readFile(raw->createdPath)), text) << "saved as received";
  EXPECT_EQ(raw->bytes, static_cast<std::uint64_t>(raw->response.expectedContentLength));

  // A body that is not gzip at all cannot be decoded.
  auto broken = fetch(server.url("/_type=application%2Fgzip/installer"),
                      [](RecordingDelegate& d) { d.decode = true; });
  ASSERT_TRUE(broken->error);
  EXPECT_EQ(broken->error->code, platform::url_error::kCannotDecodeContentData);
}

TEST_F(UrlDownloadTest, BodyFramingEdgeCases) {
  auto noLength = fetch(server.url("/_nolength/installer"));
  EXPECT_EQ(noLength->events.back(), "finish");
  EXPECT_EQ(noLength->response.expectedContentLength, -1);
  EXPECT_EQ(readFile(noLength->createdPath), content);

  auto truncated = fetch(server.url("/_truncate/installer"));
  ASSERT_TRUE(truncated->error);
  EXPECT_EQ(truncated->error->code, platform::url_error::kNetworkConnectionLost);
  EXPECT_FALSE(truncated->createdPath.empty()) << "the destination existed before the failure";

  // Bytes past the announced length are not part of the response.
  auto longer = fetch(server.url("/_longer/installer"));
  EXPECT_EQ(longer->events.back(), "finish");
  EXPECT_EQ(readFile(longer->createdPath), content.substr(0, content.size() / 2));
}

TEST_F(UrlDownloadTest, TransfersThatCannotBeMadeOrCannotConnect) {
  RecordingDelegate delegate(folder);
  EXPECT_FALSE(platform::UrlDownload::create("ftp://127.0.0.1/installer", delegate));
  EXPECT_FALSE(platform::UrlDownload::create("file:///etc/passwd", delegate));
  EXPECT_FALSE(platform::UrlDownload::create("not a url", delegate));

  server.stop();  // nothing listens on the port any more
  auto refused = fetch(server.url("/installer"));
  ASSERT_TRUE(refused->error);
  EXPECT_EQ(refused->error->code, platform::url_error::kCannotConnectToHost);
  EXPECT_EQ(refused->events, std::vector<std::string>{"fail -1004"}) << "retried a dead server";
}

// Each way a connection fails, as libcurl reports it, becomes the URL error a caller expects.
// This program trusts only the fixture's test CA for TLS: every refused certificate below is
// refused by verification as the product runs it.
TEST_F(UrlDownloadTest, ConnectionAndTlsFailuresBecomeUrlErrors) {
  const std::string pki = ZANTH_FIXTURE_PKI_DIR;
  FixtureServer selfSigned, wrongHost, expired;
  ASSERT_TRUE(selfSigned.startTls(pki + "/tls-self-signed.pem", pki + "/tls.key.pem"));
  ASSERT_TRUE(wrongHost.startTls(pki + "/tls-wrong-host.pem", pki + "/tls.key.pem"));
  ASSERT_TRUE(expired.startTls(pki + "/tls-expired.pem", pki + "/tls.key.pem"));
  // A label longer than 63 bytes cannot be put in a DNS query, so the name fails without any
  // name server being asked (a short .invalid name would go to the configured one).
  const std::string unresolvable = "http://" + std::string(70, 'x') + ".invalid/installer";
  const std::string certificateInvalid = "The certificate for this server is invalid. (";
  const struct {
    std::string what;
    std::string url;
    long code;
    std::string description;
  } cases[] = {
      {"unknown host", unresolvable, platform::url_error::kCannotFindHost,
       "A server with the specified hostname could not be found."},
      {"reset after the first bytes", server.url("/_reset=1000/installer"),
       platform::url_error::kNetworkConnectionLost, "The network connection was lost. ("},
      {"untrusted (self-signed) certificate", selfSigned.url("/installer"),
       platform::url_error::kServerCertificateUntrusted, certificateInvalid},
      {"trusted certificate for another host", wrongHost.url("/installer"),
       platform::url_error::kServerCertificateUntrusted, certificateInvalid},
      {"expired certificate", expired.url("/installer"),
       platform::url_error::kServerCertificateUntrusted, certificateInvalid},
      {"server without TLS", "https://127.0.0.1:" + std::to_string(server.port()) + "/installer",
       platform::url_error::kSecureConnectionFailed,
       "An SSL error has occurred and a secure connection to the server cannot be made. ("},
  };
  for (const auto& c : cases) {
    auto d = fetch(c.url);
    ASSERT_TRUE(d->error) << c.what;
    EXPECT_EQ(d->error->code, c.code) << c.what;
    EXPECT_EQ(d->error->localizedDescription.rfind(c.description, 0), 0u)
        << c.what << ": " << d->error->localizedDescription;
  }
  EXPECT_TRUE(selfSigned.requests().empty() && wrongHost.requests().empty() &&
              expired.requests().empty())
      << "a request went to a server whose certificate was refused";
}

// A download address that moves to HTTPS, as download hosts do to reach their content network.
TEST_F(UrlDownloadTest, RedirectFromHttpToTrustedHttpsSucceeds) {
  const std::string pki = ZANTH_FIXTURE_PKI_DIR;
  FixtureServer secure;
  ASSERT_TRUE(secure.startTls(pki + "/tls-server.pem", pki + "/tls.key.pem"));
  writeFile(secure.root() + "/installer", content);
  const std::string target = secure.url("/installer");
  auto d = fetch(server.url("/_redirect-to=" + testsupport::switchValue(target) + "/installer"));
  EXPECT_EQ(d->events.back(), "finish");
  EXPECT_EQ(d->redirectTargets, std::vector<std::string>{target});
  EXPECT_EQ(d->response.url, target);
  EXPECT_EQ(readFile(d->createdPath), content);
  EXPECT_EQ(secure.requests(), std::vector<std::string>{"/installer"});
}

TEST_F(UrlDownloadTest, FileErrorsAreReportedAsFileErrors) {
  auto missingFolder = fetch(server.url("/installer"), [&](RecordingDelegate& d) {
    d.destinationOverride = folder + "/no/such/folder/installer";
  });
  ASSERT_TRUE(missingFolder->error);
  EXPECT_EQ(missingFolder->error->code, platform::url_error::kCannotCreateFile);

  // A file size limit makes writes fail the way a full disk does.
  struct rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {10000, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto full = fetch(server.url("/installer"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  ASSERT_TRUE(full->error);
  EXPECT_EQ(full->error->code, platform::url_error::kCannotWriteToFile);
}

TEST_F(UrlDownloadTest, CancelAndDestructionStopEveryCallback) {
  auto delegate = std::make_unique<RecordingDelegate>(folder);
  delegate->owned =
      platform::UrlDownload::create(server.url("/_drip=20000,200/installer"), *delegate);
  ASSERT_TRUE(testsupport::runMainLoopUntil([&] { return delegate->bytes > 0; }));
  delegate->owned->cancel();
  const auto eventsAtCancel = delegate->events;
  testsupport::runMainLoopFor(std::chrono::milliseconds(600));
  EXPECT_EQ(delegate->events, eventsAtCancel);
  EXPECT_LT(delegate->bytes, content.size());

  // The delegate destroys the transfer in a callback: nothing follows and nothing breaks.
  auto destroyed = std::make_unique<RecordingDelegate>(folder);
  destroyed->destroyOnResponse = true;
  destroyed->owned = platform::UrlDownload::create(server.url("/installer"), *destroyed);
  ASSERT_TRUE(testsupport::runMainLoopUntil([&] { return !destroyed->owned; }));
  testsupport::runMainLoopFor(std::chrono::milliseconds(300));
  EXPECT_EQ(destroyed->events, std::vector<std::string>{"response"});
}

// A body that breaks off goes on where it stopped when the answer named a validator, and starts
// again into the same file when it named none, refused ranges, or the file changed meanwhile. The
// delegate sees one download whose received lengths add up to the file.
TEST_F(UrlDownloadTest, BrokenOffBodyIsResumedOrStartedAgain) {
  const std::string next = pattern(150001).substr(1);
  writeFile(server.root() + "/installer.next", next);
  const std::vector<std::string> oneDownload = {"response",
                                                "decode? application/octet-stream",
                                                "destination installer",
                                                "created",
                                                "data",
                                                "retry 1/3 -1005",
                                                "data",
                                                "finish"};
  const struct {
    const char* what;
    std::string switches;
    std::string rangeAsked;  // the second request's Range, "" for none
    const std::string& result;
  } cases[] = {
      {"ranges on offer", "/_ranges/_reset-once=60000", "bytes=60000-", content},
      {"no validator", "/_reset-once=60000", "", content},
      {"file changed", "/_ranges/_changes/_reset-once=60000", "bytes=60000-", next},
      // Accept-Ranges is advice: a validator is enough to ask, and only "none" is heeded.
      {"validator without Accept-Ranges", "/_ranges/_accept-ranges=/_reset-once=60000",
       "bytes=60000-", content},
      {"Accept-Ranges: none", "/_ranges/_accept-ranges=none/_reset-once=60000", "", content},
  };
  for (const auto& c : cases) {
    const auto before = server.requests().size();
    auto d = fetch(server.url(c.switches + "/installer"));
    EXPECT_EQ(d->events, oneDownload) << c.what;
    EXPECT_TRUE(readFile(d->createdPath) == c.result) << c.what << ": the file is not intact";
    EXPECT_EQ(d->bytes, std::max(c.result.size(), std::size_t{60000})) << c.what;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), before + 2) << c.what;
    const std::string second =
        c.switches + "/installer" + (c.rangeAsked.empty() ? "" : " range=" + c.rangeAsked);
    EXPECT_EQ(requests.back(), second) << c.what;
    fs::remove(d->createdPath);
  }
}

// A 200 answer to a ranged request starts the body over, and from then on that answer says how
// to continue: here the changed file refuses ranges, so the third attempt asks for all of it.
TEST_F(UrlDownloadTest, RestartedBodyContinuesAsItsNewAnswerSays) {
  const std::string next = pattern(150001).substr(1);
  writeFile(server.root() + "/installer.next", next);
  const std::string path = "/_ranges/_changes=none/_reset-once=60000/_resets=2/installer";
  auto d = fetch(server.url(path));
  EXPECT_EQ(d->events.back(), "finish");
  EXPECT_TRUE(readFile(d->createdPath) == next) << "the file is not the changed one, intact";
  EXPECT_EQ(server.requests(),
            (std::vector<std::string>{path, path + " range=bytes=60000-", path}));
}

// Every attempt breaks off: the failure is the one of the last attempt, after the pauses the
// limits name.
TEST_F(UrlDownloadTest, BodyThatKeepsBreakingOffFailsAfterThreeRetries) {
  platform::UrlDownloadLimits limits;
  limits.durations.retryPauses = {100ms, 200ms, 300ms};
  const auto start = std::chrono::steady_clock::now();
  auto d = fetch(server.url("/_reset=60000/installer"), {}, limits);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
  EXPECT_EQ(d->pauses, (std::vector<std::chrono::milliseconds>{100ms, 200ms, 300ms}));
  ASSERT_TRUE(d->error);
  EXPECT_EQ(d->error->code, platform::url_error::kNetworkConnectionLost);
  const std::vector<std::string> tail = {"retry 1/3 -1005", "retry 2/3 -1005", "retry 3/3 -1005",
                                         "fail -1005"};
  EXPECT_EQ(std::vector<std::string>(d->events.end() - 4, d->events.end()), tail);
  EXPECT_EQ(server.requests().size(), 4u);
  EXPECT_EQ(d->bytes, 60000u) << "the same bytes again are no progress";
}

// A 4xx answer to a retry ends the transfer; a cancel in the pause ends it at once.
TEST_F(UrlDownloadTest, NoRetryAfterAClientErrorOrACancel) {
  auto gone = fetch(server.url("/_reset-once=60000/installer"), [&](RecordingDelegate& d) {
    d.onRetry = [&] { writeFile(server.root() + "/installer.switches", "_status=404"); };
  });
  ASSERT_TRUE(gone->error);
  EXPECT_EQ(gone->error->code, platform::url_error::kFileDoesNotExist);
  EXPECT_EQ(gone->events.back(), "fail -1100");
  EXPECT_EQ(server.requests().size(), 2u);
  fs::remove(server.root() + "/installer.switches");

  RecordingDelegate cancelled(folder);
  cancelled.onRetry = [&] { cancelled.owned->cancel(); };
  cancelled.owned =
      platform::UrlDownload::create(server.url("/_reset=60000/installer"), cancelled, quick());
  ASSERT_TRUE(testsupport::runMainLoopUntil(
      [&] { return !cancelled.events.empty() && cancelled.events.back().rfind("retry", 0) == 0; }));
  testsupport::runMainLoopFor(std::chrono::milliseconds(300));
  EXPECT_EQ(cancelled.events.back(), "retry 1/3 -1005") << "a callback came after the cancel";
  EXPECT_EQ(server.requests().size(), 3u) << "an attempt was made after the cancel";
}

// The watches with short durations: idle after 1 s, under 1 KiB/s over a 4 s window. The four
// transfers run side by side.
TEST_F(UrlDownloadTest, StalledAndCrawlingTransfersTimeOutWhileSlowOnesFinish) {
  platform::UrlDownloadLimits limits;
  limits.durations.idle = 1s;
  limits.durations.slowTransferWindow = 4s;
  writeFile(server.root() + "/slow", "0123456789ab");
  writeFile(server.root() + "/brisk", pattern(16000));
  RecordingDelegate stalled(folder), slow(folder), crawling(folder), brisk(folder);
  auto stalledDownload =
      platform::UrlDownload::create(server.url("/_stall/installer"), stalled, limits);
  // A byte every 250 ms: far below 1 KiB/s, yet never idle, and over before a whole window.
  auto slowDownload = platform::UrlDownload::create(server.url("/_drip=1,250/slow"), slow, limits);
  // Some 500 bytes a second, never idle: under 1 KiB/s.
  auto crawlingDownload =
      platform::UrlDownload::create(server.url("/_drip=50,100/installer"), crawling, limits);
  // 2560 bytes a second for about 6 s: slow, but above the limit in every window.
  auto briskDownload =
      platform::UrlDownload::create(server.url("/_drip=256,100/brisk"), brisk, limits);
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&] { return std::chrono::steady_clock::now() - start; };
  ASSERT_TRUE(testsupport::runMainLoopUntil([&] { return stalled.ended; }, 5s));
  ASSERT_TRUE(stalled.error);
  EXPECT_EQ(stalled.error->code, platform::url_error::kTimedOut);
  EXPECT_GE(since(), 990ms);
  EXPECT_FALSE(slow.ended) << "the slow transfer is still going after the stalled one failed";
  ASSERT_TRUE(testsupport::runMainLoopUntil([&] { return slow.ended; }, 5s));
  EXPECT_EQ(slow.events.back(), "finish");
  EXPECT_EQ(readFile(slow.createdPath), "0123456789ab");

  ASSERT_TRUE(testsupport::runMainLoopUntil([&] { return crawling.ended; }, 8s));
  EXPECT_GE(since(), 3990ms);
  ASSERT_TRUE(crawling.error);
  EXPECT_EQ(crawling.error->code, platform::url_error::kTimedOut);
  EXPECT_GT(crawling.bytes, 1000u) << "the crawling transfer was not moving";
  ASSERT_TRUE(testsupport::runMainLoopUntil([&] { return brisk.ended; }, 20s));
  EXPECT_EQ(brisk.events.back(), "finish") << "a transfer above 1 KiB/s timed out";
  EXPECT_EQ(readFile(brisk.createdPath), pattern(16000));
}

// The caller's time for the whole transfer ends it, whether the server is silent or moving.
TEST_F(UrlDownloadTest, WholeTransferTimeLimit) {
  platform::UrlDownloadLimits limits;
  limits.maxDuration = std::chrono::milliseconds(1500);
  for (const std::string path : {"/_stall/installer", "/_drip=1000,50/installer"}) {
    const auto start = std::chrono::steady_clock::now();
    auto d = fetch(server.url(path), {}, limits);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(d->error) << path;
    EXPECT_EQ(d->error->code, platform::url_error::kTimedOut) << path;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1450)) << path;
    EXPECT_LT(elapsed, std::chrono::seconds(5)) << path;
  }
  // Within its time, a transfer is not touched.
  limits.maxDuration = std::chrono::seconds(10);
  EXPECT_EQ(fetch(server.url("/installer"), {}, limits)->events.back(), "finish");
}

// A redirect is followed as soon as its headers are in: its body, however long it is announced
// and however slowly it comes, is never waited for.
TEST_F(UrlDownloadTest, RedirectBodyIsNotRead) {
  const auto start = std::chrono::steady_clock::now();
  auto d = fetch(server.url("/_redirect-hold/installer"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(d->events.front(), "redirect 302");
  EXPECT_EQ(d->events.back(), "finish");
  EXPECT_EQ(readFile(d->createdPath), content);
}

// The caller's maximum length holds for the body as saved: announced, counted as it arrives,
// and counted after gunzip; a gzip body that inflates a thousandfold is refused whatever the
// limit. What was saved stays within the limit.
TEST_F(UrlDownloadTest, BodiesOverTheLimitFail) {
  writeFile(server.root() + "/zeros", std::string(16 * 1024 * 1024, '\0'));
  const std::function<void(RecordingDelegate&)> decode = [](RecordingDelegate& d) {
    d.decode = true;
  };
  const std::uint64_t size = content.size();
  const struct {
    const char* what;
    std::string path;
    std::uint64_t limit;
    bool decode;
    bool fileMade;
  } cases[] = {
      {"announced", "/installer", size - 1, false, false},
      {"counted", "/_nolength/installer", size - 1, false, true},
      {"counted after gunzip", "/_gzip/_type=application%2Fgzip/installer", size - 1, true, true},
      {"inflated a thousandfold", "/_gzip/_type=application%2Fgzip/zeros", UINT64_MAX, true, true},
  };
  for (const auto& c : cases) {
    platform::UrlDownloadLimits limits;
    limits.maxLength = c.limit;
    auto d = fetch(server.url(c.path), c.decode ? decode : nullptr, limits);
    ASSERT_TRUE(d->error) << c.what;
    EXPECT_EQ(d->error->code, platform::url_error::kDataLengthExceedsMaximum) << c.what;
    EXPECT_EQ(d->error->localizedDescription, "resource exceeds maximum size") << c.what;
    EXPECT_EQ(!d->createdPath.empty(), c.fileMade) << c.what;
    if (c.fileMade) {
      EXPECT_LE(fs::file_size(d->createdPath), std::min<std::uint64_t>(c.limit, 2 << 20)) << c.what;
    }
  }
  // Exactly at the limit, decoded or not, is within it.
  platform::UrlDownloadLimits exact;
  exact.maxLength = size;
  EXPECT_EQ(fetch(server.url("/_nolength/installer"), {}, exact)->events.back(), "finish");
  auto gunzipped = fetch(server.url("/_gzip/_type=application%2Fgzip/installer"), decode, exact);
  EXPECT_EQ(gunzipped->events.back(), "finish");
  EXPECT_EQ(readFile(gunzipped->createdPath), content);
}

}  // namespace

// A local mirror's files, where the caller allows file: URLs: read as any download, a file
// standing as a 200 of its size, and a missing file or a folder failing as a 404 does. A
// redirect never leads to a file, and without the caller's leave no file: transfer is made.
TEST_F(UrlDownloadTest, FileUrlsAreReadOnlyWhereTheLimitsAllowThem) {
  platform::UrlDownloadLimits local;
  local.allowFileUrl = true;
  const std::string mirror = "file://" + server.root();
  writeFile(server.root() + "/empty", "");

  auto d = fetch(mirror + "/installer", {}, local);
  EXPECT_EQ(d->events, (std::vector<std::string>{"response", "decode? ", "destination installer",
                                                 "created", "data", "finish"}));
  EXPECT_EQ(d->response.statusCode, 200);
  EXPECT_EQ(d->response.expectedContentLength, static_cast<std::int64_t>(content.size()));
  EXPECT_TRUE(readFile(d->createdPath) == content) << "the file's bytes were not saved";

  auto empty = fetch(mirror + "/empty", {}, local);
  EXPECT_EQ(empty->events, (std::vector<std::string>{"response", "decode? ", "destination empty",
                                                     "created", "finish"}));
  EXPECT_EQ(readFile(empty->createdPath), "");

  for (const std::string missing : {"/nothing-here", "/"}) {
    auto failed = fetch(mirror + missing, {}, local);
    EXPECT_EQ(failed->events, std::vector<std::string>{"fail -1100"}) << missing;
  }
  platform::UrlDownloadLimits small = local;
  small.maxLength = content.size() - 1;
  auto tooLarge = fetch(mirror + "/installer", {}, small);
  EXPECT_EQ(tooLarge->events,
            std::vector<std::string>{
                "fail " + std::to_string(platform::url_error::kDataLengthExceedsMaximum)});
  std::vector<std::string> saved = savedFiles();
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, (std::vector<std::string>{"empty", "installer"}))
      << "only the two read made a file";

  std::string encodedRoot = server.root();
  for (std::size_t at; (at = encodedRoot.find('/')) != std::string::npos;) {
    encodedRoot.replace(at, 1, "%2F");
  }
  auto redirected =
      fetch(server.url("/_redirect-to=file%3A%2F%2F" + encodedRoot + "%2Finstaller/installer"), {},
            local);
  ASSERT_TRUE(redirected->error);
  EXPECT_EQ(redirected->error->code, platform::url_error::kUnsupportedUrl);

  RecordingDelegate delegate(folder);
  EXPECT_FALSE(platform::UrlDownload::create(mirror + "/installer", delegate));
  EXPECT_FALSE(
      platform::UrlDownload::create("file://elsewhere.example/installer", delegate, local));
}

TEST(UrlAddress, LoggedAddressCarriesNoUserNameOrPassword) {
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"http://alice:s3cr3t@mirror.example/zanth/installer",
       "http://mirror.example/zanth/installer"},
      {"https://alice@mirror.example:8443/x", "https://mirror.example:8443/x"},
      {"http://:s3cr3t@proxy.example:3128", "http://proxy.example:3128/"},
      {"socks5h://bob:pa%40ss@proxy.example:1080", "socks5h://proxy.example:1080/"},
      {"http://alice;AUTH=x:s3cr3t@mirror.example/", "http://mirror.example/"},
      // Not parsed by curl: cut by its punctuation.
      {"http://alice:s3 cr3t@mir ror/x@y", "http://mir ror/x@y"},
      // Nothing to remove: as given, letter for letter.
      {"HTTP://Mirror.Example:80/zanth", "HTTP://Mirror.Example:80/zanth"},
      {"file:///srv/zanth/installer", "file:///srv/zanth/installer"},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::addressForLog(c.url), c.logged) << c.url;
}
