#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Downloads.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestImages.h"

namespace {

using engine::DownloadLimits;
using engine::DownloadResult;
using engine::Downloads;

std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The colour of the icons this file serves.
constexpr std::uint32_t kIconColour = 0xff0000ffu;

// A behaviour whose routine awaits one download.
class Fetcher : public engine::Behaviour {
 public:
  std::optional<DownloadResult> result;
  std::int64_t resumedInFrame = -1;
  engine::Routine Fetch(std::string address, DownloadLimits limits) {
    DownloadResult r = co_await Downloads::Start(address, limits);
    resumedInFrame = engine::Time::frameCount();
    result = std::move(r);
  }
};

class DownloadsTest : public EngineFixture {
 protected:
  // Runs frames until the download ends (at most 10 s of wall-clock time).
  DownloadResult Get(const std::string& address, DownloadLimits limits = {}) {
    std::optional<DownloadResult> out;
    Downloads::Start(address, limits, [&out](DownloadResult r) { out = std::move(r); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!out && std::chrono::steady_clock::now() < until) Step();
    EXPECT_TRUE(out.has_value()) << address;
    return out ? std::move(*out) : DownloadResult{"no answer", {}, {}};
  }

  LoopbackHttpServer server;
};

TEST_F(DownloadsTest, BytesAndPicturesArriveFromTheWebAndFromFiles) {
  server.Serve("/config.json", {200, "{\"a\": 1}", "", false});
  DownloadResult r = Get(server.Address("/config.json"));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(Text(r.bytes), "{\"a\": 1}");
  EXPECT_FALSE(r.image.has_value());

  server.Serve("/icon.png", {200, Png(3, 2, kIconColour), "", false});
  DownloadLimits picture;
  picture.decodeImage = true;
  r = Get(server.Address("/icon.png"), picture);
  ASSERT_EQ(r.error, "");
  ASSERT_TRUE(r.image.has_value());
  EXPECT_EQ(r.image->width, 3);
  EXPECT_EQ(r.image->height, 2);
  EXPECT_EQ(r.image->pixels[0], 0xff0000ffu);

  // A local file through its file:/// address, also with characters an address must encode.
  const auto path = dataDir / "a b#%?.png";
  const std::string png = Png(1, 1, kIconColour);
  ASSERT_TRUE(engine::Files::WriteAllBytes(
      path, {reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}));
  r = Get(Downloads::FileAddress(path), picture);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.image.has_value());
}

TEST_F(DownloadsTest, BadAnswersEndInAnErrorAndNoBytes) {
  std::string big(5000, 'x');
  server.Serve("/big", {200, big, "", false});
  server.Serve("/big-unannounced", {200, big, "", false, /*noLength=*/true});
  server.Serve("/garbage.png", {200, "this is not a picture at all", "", false});
  const std::string png = Png(8, 8, kIconColour);
  server.Serve("/truncated.png", {200, png.substr(0, png.size() / 2), "", false});
  server.Serve("/huge.png", {200, Png(engine::Image::kMaxSide + 1, 1, kIconColour), "", false});
  server.Redirect("/loop", "/loop");
  server.Redirect("/to-file", "file:///etc/passwd");
  server.Redirect("/to-ftp", "ftp://127.0.0.1/x");
  // /r6 is six redirects away from /config, /r5 five.
  for (int i = 1; i <= 6; ++i) {
    server.Redirect("/r" + std::to_string(i), i == 1 ? "/config" : "/r" + std::to_string(i - 1));
  }
  server.Serve("/config", {200, "ok", "", false});

  struct Case {
    std::string address;
    bool picture;
    std::string error;  // a part of the error text
  };
  const Case cases[] = {
      {server.Address("/missing"), false, "HTTP status 404"},
      {server.Address("/big"), false, "larger than 1000 bytes"},
      {server.Address("/big-unannounced"), false, "larger than 1000 bytes"},
      {server.Address("/garbage.png"), true, "not an image"},
      {server.Address("/truncated.png"), true, "damaged image"},
      {server.Address("/huge.png"), true, "larger than 4096 by 4096"},
      {server.Address("/loop"), false, "more than 5 redirects"},
      {server.Address("/r6"), false, "more than 5 redirects"},
      {server.Address("/to-file"), false, "redirected to a scheme other than http or https"},
      {server.Address("/to-ftp"), false, "redirected to a scheme other than http or https"},
      {"ftp://127.0.0.1/x", false, "refused: only http, https and file:///"},
      {"/etc/passwd", false, "refused"},
      {"file://host/etc/passwd", false, "refused"},
      {"http://127.0.0.1:1/closed", false, "Download of \"http://127.0.0.1:1/closed\" failed"},
  };
  for (const Case& c : cases) {
    DownloadLimits limits;
    limits.maxBytes = c.picture ? DownloadLimits::kImageBytes : 1000;
    limits.decodeImage = c.picture;
    const DownloadResult r = Get(c.address, limits);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.address << ": " << r.error;
    EXPECT_TRUE(r.bytes.empty()) << c.address;
    EXPECT_FALSE(r.image.has_value()) << c.address;
  }
  EXPECT_EQ(server.requests("/config"), 0);  // the sixth redirect was never followed
  const DownloadResult five = Get(server.Address("/r5"));
  EXPECT_EQ(five.error, "");
  EXPECT_EQ(Text(five.bytes), "ok");
}

// Counts the frames whose updates ran.
class UpdateCounter : public engine::Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// The frame never waits for the network: once a server has sent its headers and then says
// nothing, every frame still runs its updates while the download stays in flight (a frame that
// waited on the socket would hang here); the same silence past a download's limit ends it.
TEST_F(DownloadsTest, AStallingServerHoldsNoFrameAndTimesOut) {
  server.Serve("/stall", {200, "", "", true});
  auto* counter = engine::GameObject::Create("counter")->AddComponent<UpdateCounter>();
  DownloadLimits patient;
  patient.totalTimeoutMs = 600000;
  std::optional<engine::Download> silent = Downloads::Start(server.Address("/stall"), patient);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.requests("/stall") == 0 && std::chrono::steady_clock::now() < until) Step();
  ASSERT_EQ(server.requests("/stall"), 1);
  const int before = counter->updates;
  Step(300);
  EXPECT_EQ(counter->updates, before + 300);
  EXPECT_FALSE(silent->done());
  EXPECT_EQ(Downloads::InFlight(), 1);
  silent.reset();  // let go: the transfer stops
  Step();
  EXPECT_EQ(Downloads::InFlight(), 0);

  DownloadLimits limits;
  limits.totalTimeoutMs = 300;
  EXPECT_NE(Get(server.Address("/stall"), limits).error.find("timed out"), std::string::npos);
}

// Downloads move on in frames: while one is in flight an idle window sleeps only a few
// milliseconds, and the long sleeps come back when it has ended.
TEST_F(DownloadsTest, AnIdleWindowKeepsADownloadInFlightMoving) {
  constexpr std::int64_t kLongest = 1000000;
  server.Serve("/stall", {200, "", "", true});
  DownloadLimits limits;
  limits.totalTimeoutMs = 300;
  bool ended = false;
  Downloads::Start(server.Address("/stall"), limits, [&ended](DownloadResult) { ended = true; });
  Step();
  EXPECT_LE(engine::Engine::IdleMicros(kLongest), 5000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < until) Step();
  ASSERT_TRUE(ended);
  Step();
  EXPECT_EQ(engine::Engine::IdleMicros(kLongest), kLongest);
}

TEST_F(DownloadsTest, ARoutineGoesOnInTheFrameThatSawTheDownloadEnd) {
  MakeCamera();
  server.Serve("/a", {200, "hello", "", false});
  auto* f = engine::GameObject::Create("fetcher")->AddComponent<Fetcher>();
  Step();
  f->StartRoutine(f->Fetch(server.Address("/a"), {}));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!f->result && std::chrono::steady_clock::now() < until) Step();
  ASSERT_TRUE(f->result.has_value());
  EXPECT_EQ(f->result->error, "");
  EXPECT_EQ(Text(f->result->bytes), "hello");
  EXPECT_EQ(Downloads::InFlight(), 0);

  // A routine that goes away mid-download cancels the transfer.
  server.Serve("/stall", {200, "", "", true});
  auto* g = engine::GameObject::Create("gone")->AddComponent<Fetcher>();
  Step();
  g->StartRoutine(g->Fetch(server.Address("/stall"), {}));
  Step(3);
  EXPECT_EQ(Downloads::InFlight(), 1);
  engine::Destroy(g->gameObject());
  Step(3);
  EXPECT_EQ(Downloads::InFlight(), 0);
}

// Four transfers at most: the downloads started beyond them wait and start in their order as
// places free up; one let go while waiting is never started, one refused answers in its turn.
TEST_F(DownloadsTest, AtMostFourRunAndTheRestStartInTheirOrder) {
  // A port that takes connections into its backlog and never answers: transfers to it run
  // until they are let go, and the test server stays free for the others.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(silent, 16), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &length), 0);
  const std::string stall = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/";
  std::vector<engine::Download> stalls;
  for (int i = 0; i < Downloads::kMaxInFlight; ++i) stalls.push_back(Downloads::Start(stall));
  std::vector<std::string> order;
  auto start = [&order](const std::string& address, const std::string& name) {
    Downloads::Start(address, {}, [&order, name](engine::DownloadResult r) {
      order.push_back(r.error.empty() ? name : name + " refused");
    });
  };
  for (const char* name : {"a", "b"}) {
    server.Serve(std::string("/") + name, {200, name, "", false});
    start(server.Address(std::string("/") + name), name);
  }
  std::optional<engine::Download> dropped = Downloads::Start(server.Address("/a"));
  start("ftp://127.0.0.1/c", "c");
  start(server.Address("/b"), "b again");
  Step(5);
  EXPECT_EQ(Downloads::Running(), 4);
  EXPECT_EQ(Downloads::InFlight(), 9);
  EXPECT_EQ(server.requests("/a"), 0) << "nothing past the four has started";

  // One place: the waiting downloads go through it one after the other.
  dropped.reset();
  stalls.pop_back();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (order.size() < 4 && std::chrono::steady_clock::now() < until) Step();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c refused", "b again"}));
  EXPECT_EQ(server.requests("/a"), 1) << "the one let go was never started";
  EXPECT_EQ(Downloads::Running(), 3);

  stalls.clear();
  Step(3);
  EXPECT_EQ(Downloads::InFlight(), 0);
  ::close(silent);
}

TEST(ImageTest, EncodesAndDecodesAndRefusesDamagedData) {
  engine::Image image;
  image.width = 2;
  image.height = 2;
  image.pixels = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0x80ffffffu};
  const auto png = image.EncodePng();
  std::string error;
  const auto back = engine::Image::Decode(png, error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(back->pixels, image.pixels);

  for (std::size_t cut : {std::size_t{0}, std::size_t{8}, png.size() - 12}) {
    EXPECT_FALSE(engine::Image::Decode({png.data(), cut}, error).has_value()) << cut;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(engine::Image::Decode(png, error, /*maxSide=*/1).has_value());
  EXPECT_TRUE(engine::Image{}.EncodePng().empty());
}

}  // namespace

// A headless session answers every download in the frame after the one that started it,
// however slow the machine or the network: an answer, a refusal, a picture and a stalled server
// alike (the stall ends by its own time limit, not later).
TEST_F(DownloadsTest, ASettlingSessionAnswersEveryDownloadInTheNextFrame) {
  backend->settleDownloads = true;
  MakeCamera();
  server.Serve("/a", {200, "hello", "", false});
  server.Serve("/picture", {200, Png(3, 2, kIconColour), "", false});
  server.Serve("/missing", {404, "", "", false});
  server.Serve("/stall", {200, "", "", true});
  DownloadLimits stall;
  stall.totalTimeoutMs = 300;
  DownloadLimits picture;
  picture.maxBytes = DownloadLimits::kImageBytes;
  picture.decodeImage = true;
  struct Case {
    const char* path;
    DownloadLimits limits;
    const char* error;  // part of the error, "" for none
  };
  const Case cases[] = {
      {"/a", {}, ""},
      {"/picture", picture, ""},
      {"/missing", {}, "HTTP status 404"},
      {"/stall", stall, "timed out"},
  };
  std::vector<Fetcher*> fetchers;
  for (const Case& c : cases) {
    auto* f = engine::GameObject::Create(c.path)->AddComponent<Fetcher>();
    fetchers.push_back(f);
  }
  Step();
  const std::int64_t started = engine::Time::frameCount();
  for (std::size_t i = 0; i < fetchers.size(); ++i) {
    fetchers[i]->StartRoutine(fetchers[i]->Fetch(server.Address(cases[i].path), cases[i].limits));
  }
  Step();
  for (std::size_t i = 0; i < fetchers.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    ASSERT_TRUE(fetchers[i]->result.has_value());
    EXPECT_EQ(fetchers[i]->resumedInFrame, started + 1);
    EXPECT_NE(fetchers[i]->result->error.find(cases[i].error), std::string::npos)
        << fetchers[i]->result->error;
    if (cases[i].error[0] == '\0') {
      EXPECT_EQ(fetchers[i]->result->error, "");
    }
  }
  EXPECT_TRUE(fetchers[1]->result->image.has_value());
  EXPECT_EQ(Downloads::InFlight(), 0);
}
