// The game in a real window on a virtual X display: it appears on every start, and it is driven
// as a person drives it: a look at the display's picture finds a red member, xdotool moves the
// mouse onto it and clicks, and the state line the game prints on request shows the kill and the
// score change. A display that is named but not there gives one line saying why, and the game
// plays as without a display.
//
// The window is this test program itself, started again with SKYFIST_WINDOW_CHILD set (the child
// test below plays in the window, exactly as the executable's window front end does).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "app/Run.h"
#include "render/SightProbe.h"

extern char** environ;

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int stdoutFd,
            int stderrFd = -1) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool waitExit(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr) {
  auto until = std::chrono::steady_clock::now() + limit;
  int st = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &st, WNOHANG) == pid) {
      if (status) *status = st;
      return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// A process of ours that is ended when the test ends, however it ends.
struct Child {
  pid_t pid = -1;
  ~Child() { stop(); }
  void stop() {
    if (pid > 0 && !waitExit(pid, 0ms)) {
      kill(pid, SIGTERM);
      if (!waitExit(pid, 2000ms)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    pid = -1;
  }
  /// Whether it has ended (then it is reaped and forgotten).
  bool ended() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
    return pid <= 0;
  }
};

// A virtual X server of the test's own. It picks a free display number itself and says it when
// it accepts connections, so tests running side by side never share one.
struct VirtualDisplay {
  Child server;
  std::string name;  // ":N"

  /// Starts the server; with `screenDir`, it keeps its screen there as a picture file. Two
  /// servers that start at the same moment may reach for the same free number, and the loser
  /// ends with "server already running": that one tries again.
  bool start(const fs::path& screenDir = {}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (startOnce(screenDir)) return true;
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(50 + 100 * attempt));
    }
    return false;
  }

 private:
  bool startOnce(const fs::path& screenDir) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", "720x1280x24",
                                  "-nolisten", "tcp"};
    if (!screenDir.empty()) args.insert(args.end(), {"-fbdir", screenDir.string()});
    server.pid = spawn(args, {}, -1);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (server.pid > 0 && poll(&p, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    name = ":" + number;
    return true;
  }
};

// A data folder of the test's own, gone when the test ends.
struct DataFolder {
  fs::path path;
  explicit DataFolder(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~DataFolder() { fs::remove_all(path); }
};

// Reads the game's stdout as it comes and hands back the state lines.
class StateReader {
 public:
  explicit StateReader(int fd) : fd_(fd) { fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK); }
  /// Asks `game` for a state line and waits for it.
  std::map<std::string, std::string> ask(pid_t game) {
    // Asked again every half second: a busy machine may start the game slowly.
    auto until = std::chrono::steady_clock::now() + 10s;
    auto resend = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
      if (std::chrono::steady_clock::now() >= resend) {
        kill(game, SIGUSR1);
        resend = std::chrono::steady_clock::now() + 500ms;
      }
      char buf[1024];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) pending_.append(buf, static_cast<std::size_t>(n));
      std::size_t nl;
      while ((nl = pending_.find('\n')) != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        if (line.rfind("state ", 0) == 0) return parse(line);
      }
      std::this_thread::sleep_for(10ms);
    }
    return {};
  }

 private:
  static std::map<std::string, std::string> parse(const std::string& line) {
    std::map<std::string, std::string> kv;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
      if (auto eq = word.find('='); eq != std::string::npos) kv[word.substr(0, eq)] = word.substr(eq + 1);
    return kv;
  }
  int fd_;
  std::string pending_;
};

// The window's part of the display's picture. Xvfb keeps its screen as an XWD file in the folder
// given by -fbdir: a header, a colour map and then the rows, 32 bits a pixel, blue first.
Picture windowPicture(const fs::path& screenFile, int x0, int y0, int width, int height) {
  Picture p;
  std::FILE* f = std::fopen(screenFile.c_str(), "rb");
  if (!f) return p;
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  auto field = [&](int i) -> std::uint32_t {
    const std::uint8_t* b = data.data() + i * 4;
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
  };
  if (data.size() < 100 || field(1) != 7 || field(11) != 32) return p;  // version 7, 32 bits a pixel
  const std::uint32_t headerSize = field(0), screenW = field(4), screenH = field(5), bytesPerLine = field(12),
                      colours = field(19);
  const std::size_t start = headerSize + colours * 12;
  if (x0 < 0 || y0 < 0 || x0 + width > static_cast<int>(screenW) || y0 + height > static_cast<int>(screenH) ||
      data.size() < start + static_cast<std::size_t>(bytesPerLine) * screenH)
    return p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* src = data.data() + start + static_cast<std::size_t>(y0 + y) * bytesPerLine + (x0 + x) * 4;
      std::uint8_t* dst = p.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = 255;
    }
  return p;
}

int number(const std::map<std::string, std::string>& s, const char* key) {
  auto it = s.find(key);
  return it == s.end() ? -1 : std::atoi(it->second.c_str());
}

TEST(WindowDrive, ChildPlaysInTheWindow) {
  const char* child = std::getenv("SKYFIST_WINDOW_CHILD");
  if (!child) GTEST_SKIP() << "runs only as the window of the other WindowDrive tests";
  fs::current_path(child);  // the picture a run without a window writes stays in the test's folder
  skyfist::Options o;
  o.dataDir = child;
  o.level = 0;
  if (const char* frames = std::getenv("SKYFIST_WINDOW_FRAMES")) o.maxFrames = std::atoll(frames);
  std::_Exit(skyfist::playInWindow(o));
}

TEST(WindowDrive, TheWindowAppearsOnEveryStart) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  VirtualDisplay x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  DataFolder data("skyfist-starts");
  // Each start is over once its window is seen: the window opens before the level loads.
  for (int start = 1; start <= 20; ++start) {
    Child game;
    game.pid = spawn({"/proc/self/exe", "--gtest_filter=WindowDrive.ChildPlaysInTheWindow"},
                     {"DISPLAY=" + x.name, "SKYFIST_WINDOW_CHILD=" + data.path.string()}, -1);
    ASSERT_GT(game.pid, 0);
    const std::string search = "DISPLAY=" + x.name + " xdotool search --all --onlyvisible --pid " +
                               std::to_string(game.pid) + " --name '^Skyfist$' 2>/dev/null";
    bool seen = false;
    for (auto until = std::chrono::steady_clock::now() + 15s;
         !seen && std::chrono::steady_clock::now() < until && !game.ended();) {
      seen = !run(search).empty();
      if (!seen) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(seen) << "start " << start << ": the game's window did not appear on " << x.name;
    // Ended at once: a polite request would wait for the game to finish loading.
    if (!game.ended()) {
      kill(game.pid, SIGKILL);
      waitpid(game.pid, nullptr, 0);
      game.pid = -1;
    }
  }
}

TEST(WindowDrive, ADisplayThatIsNotThereIsSaidAndTheGamePlaysWithoutIt) {
  // A display number nobody serves (servers that pick their own number start from the bottom).
  std::string name;
  for (int n = 5900; n < 6000 && name.empty(); ++n)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      name = ":" + std::to_string(n);
  ASSERT_FALSE(name.empty()) << "no free display number";
  DataFolder data("skyfist-nodisplay");
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  Child game;
  game.pid = spawn({"/proc/self/exe", "--gtest_filter=WindowDrive.ChildPlaysInTheWindow"},
                   {"DISPLAY=" + name, "SKYFIST_WINDOW_CHILD=" + data.path.string(), "SKYFIST_WINDOW_FRAMES=10"}, -1,
                   err[1]);
  close(err[1]);
  ASSERT_GT(game.pid, 0);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_TRUE(waitExit(game.pid, 30000ms, &status));
  game.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_NE(said.find("skyfist: no window on the X display " + name + " ("), std::string::npos) << said;
  EXPECT_NE(said.find("; running the headless autoplayer instead"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(data.path / "skyfist-autoplay.png")) << "the headless run draws its last frame";
}

TEST(WindowDrive, AClickOnARedMemberKillsItAndScores) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  // The folder of the display's picture outlives the server that writes it.
  DataFolder screenDir("skyfist-xvfb");
  VirtualDisplay x;
  ASSERT_TRUE(x.start(screenDir.path)) << "Xvfb did not start";
  const std::string& name = x.name;
  DataFolder data("skyfist-window");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  Child game;
  game.pid = spawn({"/proc/self/exe", "--gtest_filter=WindowDrive.ChildPlaysInTheWindow"},
                   {"DISPLAY=" + name, "SKYFIST_WINDOW_CHILD=" + data.path.string()}, out[1]);
  close(out[1]);
  ASSERT_GT(game.pid, 0);
  StateReader states(out[0]);

  const std::string xdo = "DISPLAY=" + name + " timeout 15 xdotool";
  const std::string window = run(xdo + " search --sync --onlyvisible --name '^Skyfist$' | head -1");
  ASSERT_FALSE(window.empty()) << "the game's window did not appear";

  auto before = states.ask(game.pid);
  ASSERT_FALSE(before.empty()) << "no state line";
  const int killsBefore = number(before, "red_kills"), scoreBefore = number(before, "score");
  EXPECT_EQ(killsBefore, 0);
  // Where the window is on the display, and how large.
  std::map<std::string, int> geometry;
  {
    std::istringstream lines(run(xdo + " getwindowgeometry --shell " + window));
    for (std::string line; std::getline(lines, line);)
      if (auto eq = line.find('='); eq != std::string::npos)
        geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  }
  ASSERT_GT(geometry["WIDTH"], 0) << "no window geometry";
  bool killed = false, scored = false;
  // A person would simply tap again if a tap did nothing; one tap should do.
  int clicks = 0;
  for (int attempt = 0; attempt < 3 && !(killed && scored); ++attempt) {
    // The red members as the display shows them: the largest red patch with a head on it.
    Picture seen = windowPicture(screenDir.path / "Xvfb_screen0", geometry["X"], geometry["Y"], geometry["WIDTH"],
                                 geometry["HEIGHT"]);
    ASSERT_GT(seen.width, 0) << "cannot read the display's picture in " << screenDir.path;
    std::vector<RedPatch> reds = findRedPatches(seen);
    ASSERT_FALSE(reds.empty()) << "no red member on the display: " << seen.save("window-seen.png");
    const RedPatch& target = *std::max_element(reds.begin(), reds.end(),
                                               [](const RedPatch& a, const RedPatch& b) { return a.area < b.area; });
    const std::string x = std::to_string(static_cast<int>(target.body.x)),
                      y = std::to_string(static_cast<int>(target.body.y));
    run(xdo + " mousemove --window " + window + " " + x + " " + y + " click 1");
    ++clicks;
    // The kill comes within a second; the score when the label has flown to the counter.
    for (int wait = 0; wait < (killed ? 40 : 12) && !(killed && scored); ++wait) {
      std::this_thread::sleep_for(250ms);
      auto after = states.ask(game.pid);
      killed = killed || number(after, "red_kills") > killsBefore;
      scored = scored || number(after, "score") > scoreBefore;
    }
  }
  EXPECT_TRUE(killed) << "no red member died of the clicks";
  EXPECT_EQ(clicks, 1) << "the first click on a red member did not kill it";
  EXPECT_TRUE(scored) << "the score did not change";

  run(xdo + " key --window " + window + " Escape");
  int status = 0;
  EXPECT_TRUE(waitExit(game.pid, 5000ms, &status)) << "Escape did not quit";
  if (WIFEXITED(status)) EXPECT_EQ(WEXITSTATUS(status), 0);
  game.pid = -1;
  close(out[0]);
}

}  // namespace
}  // namespace rendertest
