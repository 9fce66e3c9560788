// Downloading and installing an update against the local cloud service: retries and refused
// answers, the package check, the deb and rpm installers through the stub sudo, dpkg and rpm
// (the password only on sudo's standard input), the AppImage replacement, and the refusals that
// come before any traffic.
#include <sys/stat.h>

#include "core/runtime.h"  // before the Asio headers (it brings <utility> first)

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "local_cloud.h"
#include "system_test.h"

#include "core/app_handle.h"
#include "gateway/system/package_download.h"
#include "gateway/system/update_check.h"
#include "gateway/system/update_install.h"
#include "gateway/system/update_source.h"

namespace {

namespace fs = std::filesystem;
using systest::LocalCloud;
using systest::package_bytes;

constexpr const char* kPassword = "s3cret-Pa55 word";

// The application handle as install_update sees it: what it was asked, in order.
class RecordingApp : public core::AppHandle {
 public:
  // The lock is needed because the command body runs on the runtime while the test thread may be
  // reading.
  void emit(const std::string& event, const core::Json& payload) override {
    std::lock_guard lock(mutex);
    events.emplace_back(event, payload);
  }
  // Ending the process is only noted as a step, so the test process lives on to examine it.
  void exit(int status) override { add("exit " + std::to_string(status)); }
  void restart() override { add("restart"); }
  void add(std::string s) {
    std::lock_guard lock(mutex);
    steps.push_back(std::move(s));
  }
  // Lets one test run several installations and compare the steps of each from an empty list.
  void reset() {
    std::lock_guard lock(mutex);
    steps.clear();
    events.clear();
  }
  // Returns a copy taken under the lock, so the caller can compare it without holding the mutex.
  std::vector<std::string> asked() {
    std::lock_guard lock(mutex);
    return steps;
  }
  std::mutex mutex;
  std::vector<std::string> steps;
  std::vector<std::pair<std::string, core::Json>> events;
};

class UpdateInstallTest : public systest::SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    set_env("TIDARO_API", cloud().url());
    // Downloads land in this directory, which starts empty; temp_entries depends on that to tell
    // what an installation left behind.
    set_env("TMPDIR", (root / "tmp").string());
    // Removes the variable, so a value inherited from the surrounding environment cannot name a
    // real file as the one to replace.
    set_env("APPIMAGE", std::nullopt);
    fs::create_directories(root / "tmp");
    cloud().control("DELETE", "fail");
    gateway::forget_offered_package();
    use_stubs({"sudo", "dpkg", "rpm"});
    // Taken last, so requests counted from here on belong to this test, although the service's log
    // is shared.
    since = cloud().last_seq();
  }
  static const LocalCloud& cloud() { return LocalCloud::get(); }

  // A manifest offering `name` (registered with `bytes` and `answers`) for this machine's kind,
  // then the check that install_update relies on.
  std::string offer(const std::string& kind, const std::string& name, const std::string& bytes,
                    const core::Json& answers = core::Json::array()) {
    as_machine(kind);
    const std::string path = cloud().add_release(name, bytes, answers);
    // Anything other than "deb" or "rpm" falls to the AppImage key, matching as_machine, which
    // then leaves no package manager to be found.
    const char* key = kind == "deb" ? "deb_url" : kind == "rpm" ? "rpm_url" : "appimage_url";
    cloud().set_manifest({{"version", "9.9.9"}, {key, path}});
    // Version 9.9.9 against 1.4.2 is an update, so this call records the offer that install is
    // later compared with. The returned path is relative, as in the manifest.
    EXPECT_TRUE(gateway::check_for_update("1.4.2"));
    return path;
  }

  core::Outcome install(const std::string& url, const std::string& password, const std::string& kind) {
    // Counted afresh for each call, so a test reads the stops of its latest installation.
    gateway_stops = 0;
    auto body = gateway::install_update_command([this] { ++gateway_stops; });
    // The invocation holds a pointer to app, and the body's callback captures this fixture; both
    // stay valid because run_async returns only once the outcome is there.
    core::Invocation call{"install_update",
                          core::Args(core::Json{{"downloadUrl", url}, {"password", password}, {"packageType", kind}}), &app};
    return systest::run_async(body, std::move(call));
  }

  // Lists the top level only: a download directory with its package inside counts as one entry.
  std::vector<fs::path> temp_entries() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(root / "tmp")) out.push_back(e.path());
    return out;
  }

  // Nothing anywhere holds the password: not the stub programs' log, not our log.
  void expect_password_nowhere() {
    EXPECT_EQ(read(stub_log).find(kPassword), std::string::npos);
    for (const auto& r : logs()) EXPECT_EQ(r.text.find(kPassword), std::string::npos) << r.text;
  }

  RecordingApp app;
  // Atomic because the callback can run on a runtime thread while the test thread resets or reads
  // it.
  std::atomic<int> gateway_stops{0};
  int since = 0;  // the cloud's log before this test
};

TEST_F(UpdateInstallTest, DebAndRpmGoThroughSudoWithThePasswordOnStandardInputThenRestart) {
  struct Case {
    const char* kind;
    const char* package;
    const char* installer;  // the command sudo runs, before the file
    const char* file;
  };
  for (const auto& c : {Case{"deb", "tidaro_9.9.9_amd64.deb", "dpkg -i ", "/tidaro_update.deb"},
                        Case{"rpm", "tidaro-9.9.9.x86_64.rpm", "rpm -i --force ", "/tidaro_update.rpm"}}) {
    SCOPED_TRACE(c.kind);
    // The log and the recorded steps are emptied between the two cases; otherwise the rpm round
    // would also see the deb round's two calls and its restart.
    fs::remove(stub_log);
    app.reset();
    const auto url = offer(c.kind, c.package, package_bytes(c.package));
    // The stub sudo accepts this password, so success shows that it arrived through the pipe.
    set_env("STUB_SUDO_PASSWORD", kPassword);
    const auto r = install(url, kPassword, c.kind);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, "installed");
    const auto calls = stub_calls();
    ASSERT_EQ(calls.size(), 2u);
    // With -S sudo reads the password from standard input, and with -k it ignores cached
    // credentials. The directory name has a varying part after "tidaro-update-", so only the start
    // and the end of the line are compared.
    EXPECT_EQ(calls[0].rfind("sudo -S -k " + std::string(c.installer) + (root / "tmp").string() + "/tidaro-update-", 0), 0u)
        << calls[0];
    EXPECT_TRUE(calls[0].ends_with(c.file)) << calls[0];
    // The stub sudo runs the rest of its command line, which logs a second call. For deb, "sudo -S
    // -k dpkg -i FILE" is followed by "dpkg -i FILE", with the same path.
    EXPECT_EQ(calls[1], calls[0].substr(std::string("sudo -S -k ").size()));
    EXPECT_EQ(gateway_stops, 1);
    EXPECT_EQ(app.asked(), std::vector<std::string>{"restart"});
    EXPECT_TRUE(logged(spdlog::level::info, std::string("install: ") + c.kind + " 安装成功"));
    EXPECT_TRUE(logged(spdlog::level::info, "install_update: restarting..."));
    EXPECT_TRUE(temp_entries().empty()) << "the download and its directory are removed after success";
    expect_password_nowhere();
    ASSERT_FALSE(app.events.empty());
    EXPECT_EQ(app.events.back().first, "update:progress");
    // The last progress event must report the full size, so a display fed by these events ends
    // complete.
    EXPECT_EQ(app.events.back().second.at("received"), app.events.back().second.at("total"));
  }
}

TEST_F(UpdateInstallTest, AWrongPasswordIsTheInstallersErrorAndNothingRestarts) {
  const auto url = offer("rpm", "tidaro-9.9.9.x86_64.rpm", package_bytes("tidaro-9.9.9.x86_64.rpm"));
  // The stub expects a different password from the one install sends, so sudo refuses and its
  // standard error follows the prefix.
  set_env("STUB_SUDO_PASSWORD", "the right one");
  const auto r = install(url, kPassword, "rpm");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "安装失败: [sudo] password for tester: Sorry, try again.\nsudo: 1 incorrect password attempt\n");
  // One logged call means rpm itself was not reached. The path is built from the directory that
  // remains, so at(0) also requires that the download was kept.
  EXPECT_EQ(stub_calls(), std::vector<std::string>{"sudo -S -k rpm -i --force " + temp_entries().at(0).string() +
                                                   "/tidaro_update.rpm"});
  EXPECT_EQ(gateway_stops, 1) << "the gateway was stopped before the installer and stays stopped";
  EXPECT_TRUE(app.asked().empty());
  EXPECT_EQ(temp_entries().size(), 1u) << "the downloaded package stays after a failed installer";
  expect_password_nowhere();
}

TEST_F(UpdateInstallTest, APackageManagerRefusalCarriesItsStandardError) {
  const auto url = offer("deb", "tidaro_9.9.9_amd64.deb", package_bytes("tidaro_9.9.9_amd64.deb"));
  // sudo succeeds here and dpkg answers with status 1; its standard error must come through
  // unchanged, the final line break included.
  set_env("STUB_DPKG_RC", "1");
  set_env("STUB_DPKG_ERR", "dpkg: dependency problems prevent configuration\n");
  const auto r = install(url, "", "deb");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "安装失败: dpkg: dependency problems prevent configuration\n");
}

TEST_F(UpdateInstallTest, SudoMissingIsAStartFailure) {
  const auto url = offer("deb", "tidaro_9.9.9_amd64.deb", package_bytes("tidaro_9.9.9_amd64.deb"));
  // PATH holds only the stubs, so removing this one leaves no sudo to start. The error then begins
  // with the package manager's name, unlike the text for an installer that ran and failed.
  fs::remove(bin / "sudo");
  const auto r = install(url, "x", "deb");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("dpkg 安装失败: ", 0), 0u) << r.error().text;
}

TEST_F(UpdateInstallTest, AnHtmlPageInsteadOfAPackageIsRefusedBeforeAnythingIsWrittenOrStopped) {
  // The page arrives as an ordinary successful answer, so only the look at its first bytes stops
  // it. "<!DOCTYP" gives 3C 21 44 4F 43 54 59 50, the eight bytes quoted in the error.
  const auto url = offer("deb", "page.deb", "<!DOCTYPE html><html><body>404</body></html>");
  const auto r = install(url, "x", "deb");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text,
            "下载包格式不对（deb 的魔数不匹配，前 8 字节: 3C 21 44 4F 43 54 59 50）——已中止安装，未交给安装器");
  // Zero stops shows the order: the package is examined before the gateway is stopped, so a bad
  // download does not interrupt a running gateway.
  EXPECT_EQ(gateway_stops, 0);
  EXPECT_TRUE(stub_calls().empty());
  EXPECT_TRUE(temp_entries().empty());
}

TEST_F(UpdateInstallTest, OnlyTheLastChecksOfferForThisMachineIsInstalled) {
  // Before any check.
  auto r = install("/releases/x.deb", "x", "deb");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "请先检查更新，再安装更新");

  const auto url = offer("deb", "tidaro_9.9.9_amd64.deb", package_bytes("tidaro_9.9.9_amd64.deb"));
  // Holds the same bytes as the offered package, so the address alone sets it apart.
  const auto elsewhere = cloud().add_release("other.deb", package_bytes("tidaro_9.9.9_amd64.deb"));
  // Each pair breaks one part of the offer: another path, the right path with a wrong kind
  // (twice), the right path on another host, and no path at all.
  for (const auto& [u, kind] : std::vector<std::pair<std::string, std::string>>{
           {elsewhere, "deb"}, {url, "rpm"}, {url, "AppImage"}, {"http://127.0.0.1:1" + url, "deb"}, {"", "deb"}}) {
    r = install(u, "x", kind);
    ASSERT_FALSE(r) << u << " " << kind;
    EXPECT_EQ(r.error().text, "只能安装检查更新时为本机提供的安装包，请重新检查更新") << u << " " << kind;
  }
  // The same package written absolutely is the same address.
  r = install(cloud().url() + url, "", "deb");
  // Succeeding after five refusals shows that a refused request does not use up the offer.
  EXPECT_TRUE(r) << r.error().text;
  EXPECT_EQ(cloud().requests_of(elsewhere, since), 0);
}

TEST_F(UpdateInstallTest, APasswordWithALineBreakIsRefused) {
  const auto url = offer("deb", "tidaro_9.9.9_amd64.deb", package_bytes("tidaro_9.9.9_amd64.deb"));
  // sudo reads one line as the password, so whatever follows a break would be left in its input. A
  // break is refused in the middle as well as at the end.
  for (const char* password : {"pass\nrm -rf /", "pass\r", "a\n"}) {
    const auto r = install(url, password, "deb");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "密码不能包含换行符");
  }
  // The refusal comes before the download, so the service has seen no request for the package.
  EXPECT_EQ(cloud().requests_of(url, since), 0);
}

TEST_F(UpdateInstallTest, PlainHttpOnlyWhenTheBaseIsHttp) {
  // The base comes first, the package address second. An https package passes with either kind of
  // base, a plain http one only with an http base, and other schemes are refused.
  EXPECT_TRUE(gateway::package_url_allowed("http://127.0.0.1:18800", "http://127.0.0.1:18800/a.deb"));
  EXPECT_TRUE(gateway::package_url_allowed("http://127.0.0.1:18800", "https://cdn.example.com/a.deb"));
  EXPECT_TRUE(gateway::package_url_allowed("https://api.example.com", "https://cdn.example.com/a.deb"));
  EXPECT_FALSE(gateway::package_url_allowed("https://api.example.com", "http://cdn.example.com/a.deb"));
  EXPECT_FALSE(gateway::package_url_allowed("https://api.example.com", "ftp://cdn.example.com/a.deb"));
  EXPECT_FALSE(gateway::package_url_allowed("https://api.example.com", "file:///etc/passwd"));
}

TEST_F(UpdateInstallTest, AddressesResolveAgainstTheBase) {
  // An address with a lower-case scheme is kept; anything else is appended to the base as plain
  // text. Hence the doubled slash after a base ending in one, the upper-case scheme glued on, and
  // the bare base for an empty address.
  EXPECT_EQ(gateway::resolve_package_url("https://a.example", "/r/x.deb"), "https://a.example/r/x.deb");
  EXPECT_EQ(gateway::resolve_package_url("https://a.example/", "/r/x.deb"), "https://a.example//r/x.deb");
  EXPECT_EQ(gateway::resolve_package_url("https://a.example", "https://cdn/x.deb"), "https://cdn/x.deb");
  EXPECT_EQ(gateway::resolve_package_url("https://a.example", "HTTPS://cdn/x.deb"), "https://a.exampleHTTPS://cdn/x.deb");
  EXPECT_EQ(gateway::resolve_package_url("https://a.example", ""), "https://a.example");
}

TEST_F(UpdateInstallTest, OneInstallationAtATime) {
  const auto url = offer("deb", "tidaro_9.9.9_amd64.deb", package_bytes("tidaro_9.9.9_amd64.deb"),
                         core::Json::array({{{"delay_ms", 1500}}}));
  // Runs on its own thread because install blocks; the 1500 ms delay of the first answer keeps
  // this installation in progress while the second is tried.
  auto first = std::async(std::launch::async, [&] { return install(url, "", "deb"); });
  // Once the request has reached the service, the first installation surely holds the slot.
  // Starting the second without this wait could let it win.
  ASSERT_TRUE(testenv::eventually([&] { return cloud().requests_of(url, since) == 1; }));
  const auto second = install(url, "", "deb");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text, "已有更新正在安装，请稍候");
  EXPECT_TRUE(first.get());
  // The offer is still valid after a success, and the one delayed answer has been used, so the
  // same address installs again.
  EXPECT_TRUE(install(url, "", "deb")) << "the slot is free again";
}

TEST_F(UpdateInstallTest, AppImageReplacesTheRunningFileThroughAFreshCopyThenStartsIt) {
  const fs::path dir = root / "apps";
  const fs::path target = dir / "Tidaro.AppImage";
  write(target, "old image");
  // A second name for the same inode: writing into the target would change this file too, while
  // putting a new file under the target's name leaves it alone.
  fs::create_hard_link(target, root / "old-inode");  // what a running program still executes
  fs::permissions(target, fs::perms::owner_all);
  const fs::path marker = root / "started.txt";
  set_env("APPIMAGE", target.string());
  set_env("TINY_MARKER", marker.string());
  const std::string image = package_bytes("Tidaro-9.9.9.AppImage");
  // A stale copy of ours, as a link to a file that must not be written through.
  write(root / "victim", "keep");
  // The name carries the process id, and the installer runs in this same process, so it meets
  // exactly this link. If it opened the existing name for writing, the image would land in
  // "victim".
  fs::create_symlink(root / "victim", dir / (".tidaro-update-" + std::to_string(getpid()) + ".tmp"));

  const auto url = offer("appimage", "Tidaro-9.9.9.AppImage", image);
  const auto r = install(url, "ignored", "appimage");
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(*r, "installed");
  EXPECT_EQ(read(target), image);
  // The new file must be executable by its owner, or it could not be started.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_EQ(read(root / "old-inode"), "old image") << "the old file was replaced, not rewritten";
  EXPECT_EQ(read(root / "victim"), "keep");
  // The link target, the old inode and the marker lie in root, outside this directory, so the
  // image must be its sole entry.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path(), target) << "no copy left behind";
  // The new image is started as a separate program, so the application is asked to exit, not to
  // restart.
  EXPECT_EQ(app.asked(), std::vector<std::string>{"exit 0"});
  EXPECT_TRUE(logged(spdlog::level::info, "install_appimage: 已覆盖 " + target.string()));
  // The file appears before its line is written: wait for the whole line.
  ASSERT_TRUE(testenv::eventually([&] { return fs::exists(marker) && read(marker).ends_with('\n'); }))
      << "the new AppImage was started";
  EXPECT_EQ(read(marker), "tiny program 9.9.9 started\n");
  EXPECT_TRUE(stub_calls().empty()) << "no sudo for an AppImage";
}

TEST_F(UpdateInstallTest, AppImageWithoutAppImageVariableOnlyMakesTheDownloadExecutable) {
  // SetUp removed APPIMAGE, so there is no running file to replace. The installation still
  // succeeds and asks for the exit.
  const auto url = offer("appimage", "Tidaro-9.9.9.AppImage", package_bytes("Tidaro-9.9.9.AppImage"));
  const auto r = install(url, "", "appimage");
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_TRUE(logged(spdlog::level::warn, "install_appimage: 未检测到 APPIMAGE 环境变量（非 AppImage 运行），仅 chmod +x"));
  EXPECT_EQ(app.asked(), std::vector<std::string>{"exit 0"});
}

// download_file on its own, with short pauses between attempts.
class DownloadTest : public UpdateInstallTest {
 protected:
  core::Result<std::string> download(const std::string& path_or_url) {
    gateway::DownloadOptions options;
    // Retries wait 20 ms, which keeps the tests with three failing attempts quick.
    options.pause = std::chrono::milliseconds(20);
    // Accepts every address, so these tests see the download's own errors and not a refusal by the
    // address rule.
    options.allowed = [](const std::string&) -> core::Result<void> { return {}; };
    const std::string url = path_or_url.starts_with("http") ? path_or_url : cloud().url() + path_or_url;
    std::promise<core::Result<std::string>> done;
    // The lambda takes url and options by reference and moves options out; both live on because
    // this function waits for the result.
    auto task = [&]() -> core::Task<void> { done.set_value(co_await gateway::download_file(url, std::move(options))); };
    boost::asio::co_spawn(core::Runtime::get().io(), task(), boost::asio::detached);
    return done.get_future().get();
  }
  // Adds one for each warning that starts with the attempt text. The log grows through the whole
  // test, so later counts include earlier downloads.
  int warnings() const {
    int n = 0;
    for (const auto& r : logs()) n += r.level == spdlog::level::warn && r.text.starts_with("download_file: attempt ");
    return n;
  }
};

TEST_F(DownloadTest, TwoFailedAnswersThenThePackage) {
  // Planned answers are used one per request: two 503s, then the registered bytes, which makes
  // three requests.
  const auto path = cloud().add_release("retry.deb", "!<arch>\nbody", core::Json::array({{{"status", 503}}, {{"status", 503}}}));
  const auto r = download(path);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(*r, "!<arch>\nbody");
  EXPECT_TRUE(logged(spdlog::level::warn, "download_file: attempt 1 failed: 服务器返回错误: 503 Service Unavailable"));
  EXPECT_TRUE(logged(spdlog::level::warn, "download_file: attempt 2 failed: 服务器返回错误: 503 Service Unavailable"));
  EXPECT_EQ(cloud().requests_of(path, since), 3);
}

TEST_F(DownloadTest, ThreeFailuresAnswerTheLastOnesText) {
  // No release was registered under this name, so the service answers 404, and that status is
  // retried like any other.
  const auto missing = download("/releases/none.deb");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "服务器返回错误: 404 Not Found");
  EXPECT_EQ(warnings(), 3) << "a bad status is logged on every attempt";

  const auto refused = download("http://127.0.0.1:1/x.deb");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text.rfind("下载失败: ", 0), 0u) << refused.error().text;
  // Three warnings from the 404 download plus two from this one make five.
  EXPECT_EQ(warnings(), 5) << "no answer is logged on the first two attempts only";
}

TEST_F(DownloadTest, ShortAndEmptyBodiesAreRefused) {
  const std::string thousand(1000, 'x');
  // The answer announces 1000 bytes and delivers 900. All three attempts need their own entry,
  // since a request beyond the list gets the full body.
  const auto shorter = cloud().add_release("short.deb", thousand,
                                           core::Json::array({{{"truncate", 900}}, {{"truncate", 900}}, {{"truncate", 900}}}));
  const auto r = download(shorter);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "文件不完整: 预期 1000 字节, 实际下载 900 字节");
  EXPECT_EQ(cloud().requests_of(shorter, since), 3);

  const auto once = cloud().add_release("once.deb", thousand, core::Json::array({{{"truncate", 10}}}));
  // value_or turns a failed download into an empty string, so a failure shows up as a mismatch
  // with the expected bytes.
  EXPECT_EQ(download(once).value_or(""), thousand) << "a short answer is retried";

  // An empty body has a text of its own, separate from the one for an incomplete file, and is
  // reported once all three planned answers are empty.
  const auto empty = cloud().add_release("empty.deb", thousand,
                                         core::Json::array({{{"empty", true}}, {{"empty", true}}, {{"empty", true}}}));
  const auto e = download(empty);
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().text, "下载的文件为空");
}

}  // namespace
