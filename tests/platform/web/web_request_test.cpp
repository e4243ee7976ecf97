/*
 * Exercises web requests end to end against a local test server and checks the outcome, status,
 * body, error text and trace line each one ends with. In the shared fixture a routine or the test
 * itself starts a request, frames are stepped until it ends, and the poll in each frame's clock
 * phase hands over what the transfer has brought. Trace lines about HTTP are collected on the side
 * and compared with what the request itself reported. Limits and time-outs are fixed when the web
 * system is built, so tests that need others derive a fixture that passes them up.
 */
#include "platform/web/web_request.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/game_object.hpp"
#include "platform/loop/frame_loop.hpp"
#include "platform/web/web_system.hpp"
#include "tiny_http_server.hpp"

namespace glide::platform {
namespace {

using webtest::TinyHttpServer;

/// Fetches one URL in a routine, the way the game's components do, and keeps what came back.
class Fetcher final : public Component {
 public:
  static constexpr const char* kTypeName = "Fetcher";

  // The URL is taken by value because the coroutine keeps its own copy across suspension, while a
  // reference could outlive the caller's string. The request is a local of the routine: its
  // results must be copied out before the routine ends, and destroying the routine early drops the
  // request with it.
  Routine fetch(std::string url) {
    WebRequest request(std::move(url));
    co_await request.send();
    finished = true;
    outcome = request.outcome();
    status = request.status();
    body = request.text();
    error = request.error();
    resumed_frame = world().time().frame();
  }

  bool finished = false;
  // Pending and a status of -1 differ from what a network error reports (status 0), so a routine
  // that did not resume cannot pass for a failed request.
  WebOutcome outcome = WebOutcome::Pending;
  long status = -1;
  std::string body;
  std::string error;
  std::uint64_t resumed_frame = 0;
};

/// A world whose frames poll the web system, as the frame loop's clock phase does.
class WebTest : public ::testing::Test {
 protected:
  explicit WebTest(WebSystemOptions options = {}) {
    world.log().set_quiet(true);
    web = &world.add_system(std::make_unique<WebSystem>(world, options));
    loop.on(FramePhase::Clock, [this](double) { web->poll(); });
    // The line is copied, since the listener gets a reference. Lines pile up for the whole test,
    // so tests look them up by URL.
    world.trace().set_listener([this](const nlohmann::json& line) {
      if (line["event"] == "http") {
        http.push_back(line);
      }
    });
  }

  /// Runs frames until `done` holds; false when it never did within a few seconds.
  bool run_until(const std::function<bool()>& done) {
    // At 2 ms of sleep per frame, 5000 frames allow at least 10 s of wall time, whatever the fixed
    // 1/60 s step says. The condition is tested after a frame, so at least one frame runs even
    // when it already holds.
    for (int frame = 0; frame < 5000; ++frame) {
      EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
      if (done()) {
        return true;
      }
      // The transfer needs real time; without the sleep the frames could be used up before the
      // server has answered.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // The routine runs up to its first wait inside start_routine, so the request is already under
  // way when this returns. The reference stays usable until the world destroys the object.
  Fetcher& fetch(const std::string& url) {
    Fetcher& f = world.create_object("fetcher").add_component<Fetcher>();
    f.start_routine(f.fetch(url));
    return f;
  }

  /// The trace line of the request for `url`, or null.
  const nlohmann::json* http_line(const std::string& url) const {
    // The first match wins, so a URL should be requested once per test. The pointer leads into the
    // vector, and a line added by a later frame can invalidate it.
    for (const auto& line : http) {
      if (line["url"] == url) {
        return &line;
      }
    }
    return nullptr;
  }

  // Must stay ahead of the loop, which is constructed from it: members are initialised in the
  // order of their declaration.
  World world;
  FrameLoop loop{world};
  WebSystem* web = nullptr;
  std::vector<nlohmann::json> http;
};

struct OutcomeCase {
  std::string url;  ///< a target on the test server when it starts with '/'
  WebOutcome outcome;
  long status;
  std::string body;
};

// All requests are in flight together, so this also covers several transfers at once. An answer
// with an error status keeps its body and has no error text, while a request that got no answer
// has status 0 and an error text.
TEST_F(WebTest, EachWayARequestCanEndIsReportedAndTraced) {
  TinyHttpServer server({
      {"/true", webtest::answer(200, "true")},
      {"/newline", webtest::answer(200, "true\n")},
      {"/empty", webtest::answer(200, "")},
      {"/missing", webtest::answer(404, "no such file")},
      {"/broken", webtest::answer(500, "oops")},
      {"/moved", webtest::redirect_to("/true")},
      {"/stream", webtest::unsized("TRUE")},
  });
  // The redirect row expects the final answer's 200 and body, yet its trace line is looked up
  // under the URL first asked for. Names under .invalid are reserved and do not resolve. The file
  // URL is well formed but must still be refused, not read.
  const std::vector<OutcomeCase> cases = {
      {"/true", WebOutcome::Body, 200, "true"},
      {"/newline", WebOutcome::Body, 200, "true\n"},
      {"/empty", WebOutcome::Body, 200, ""},
      {"/missing", WebOutcome::HttpError, 404, "no such file"},
      {"/broken", WebOutcome::HttpError, 500, "oops"},
      {"/moved", WebOutcome::Body, 200, "true"},
      {"/stream", WebOutcome::Body, 200, "TRUE"},
      {"http://127.0.0.1:" + std::to_string(webtest::closed_port()) + "/true", WebOutcome::NetworkError, 0, ""},
      {"http://glidelane-test.invalid/state.txt", WebOutcome::NetworkError, 0, ""},
      {"", WebOutcome::NetworkError, 0, ""},
      {"not a url", WebOutcome::NetworkError, 0, ""},
      {"file:///etc/hostname", WebOutcome::NetworkError, 0, ""},
  };
  // Both vectors run parallel to the cases: index i means the same request in all three.
  std::vector<Fetcher*> fetchers;
  std::vector<std::string> urls;
  for (const OutcomeCase& c : cases) {
    // Only server targets get the server's address in front; the empty string and the malformed
    // URLs must reach the request just as they are.
    urls.push_back(!c.url.empty() && c.url[0] == '/' ? server.url(c.url) : c.url);
    fetchers.push_back(&fetch(urls.back()));
  }
  // One wait for the whole set lets slow failures, such as the name lookup, overlap instead of
  // adding up.
  ASSERT_TRUE(run_until(
      [&] { return std::all_of(fetchers.begin(), fetchers.end(), [](const Fetcher* f) { return f->finished; }); }));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("url '" + urls[i] + "'");
    const Fetcher& f = *fetchers[i];
    EXPECT_EQ(f.outcome, cases[i].outcome);
    EXPECT_EQ(f.status, cases[i].status);
    if (cases[i].outcome != WebOutcome::NetworkError) {
      EXPECT_EQ(f.body, cases[i].body);
      EXPECT_TRUE(f.error.empty());
    } else {
      EXPECT_FALSE(f.error.empty());
    }
    const nlohmann::json* line = http_line(urls[i]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ((*line)["outcome"], outcome_name(cases[i].outcome));
    EXPECT_EQ((*line)["status"], cases[i].status);
    // The wait ends in the frame whose poll saw the end, not a frame later.
    EXPECT_EQ((*line)["frame"], f.resumed_frame);
  }
  // Every URL in the table is different and has been found above, so equal counts mean exactly one
  // trace line per request.
  EXPECT_EQ(http.size(), cases.size());
  EXPECT_EQ(web->active_count(), 0U);
}

TEST_F(WebTest, TheTransferRunsOffTheMainThreadAndTheAnswerWaitsForAPoll) {
  TinyHttpServer server({{"/true", webtest::answer(200, "true")}});
  Fetcher& f = fetch(server.url("/true"));
  // No frame runs: whatever reaches the server was sent by the web system's own thread.
  for (int i = 0; i < 2500 && server.requests().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(server.requests().size(), 1U);
  // Leaves time for the answer to travel back, so that a resume without a frame would have
  // happened by the checks below.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(f.finished) << "the routine resumes only in a frame, on the main thread";
  EXPECT_TRUE(http.empty());
  ASSERT_TRUE(run_until([&] { return f.finished; }));
  EXPECT_EQ(f.body, "true");
}

TEST_F(WebTest, TheUrlIsSentUnchangedWithNothingAdded) {
  // The server is given the target with its query and its escape as written, so a decoded or
  // trimmed target would not match this entry.
  TinyHttpServer server({{"/s/abc/state.txt?dl=1&x=%20y", webtest::answer(200, "true")}});
  Fetcher& f = fetch(server.url("/s/abc/state.txt?dl=1&x=%20y"));
  ASSERT_TRUE(run_until([&] { return f.finished; }));
  EXPECT_EQ(f.body, "true");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1U);
  std::istringstream head(requests[0]);
  std::string line;
  // getline removes the newline but leaves the carriage return, which is why the expected line
  // ends in one.
  std::getline(head, line);
  EXPECT_EQ(line, "GET /s/abc/state.txt?dl=1&x=%20y HTTP/1.1\r");
  std::set<std::string> names;
  while (std::getline(head, line)) {
    // A line without a colon is kept whole, because substr then receives npos, and would show up
    // as a stray name in the comparison.
    names.insert(line.substr(0, line.find(':')));
  }
  EXPECT_EQ(names, (std::set<std::string>{"Host", "Accept"}));
}

TEST_F(WebTest, ARequestDroppedWithItsRoutineStopsItsTransfer) {
  // The target must stay unanswered, so that the request is still active when its owner goes.
  TinyHttpServer server({{"/slow", webtest::hanging()}});
  GameObject& object = world.create_object("holder");
  Fetcher& f = object.add_component<Fetcher>();
  f.start_routine(f.fetch(server.url("/slow")));
  ASSERT_TRUE(run_until([&] { return !server.requests().empty(); }));
  EXPECT_EQ(web->active_count(), 1U);
  // Destroying the object takes its routine along, and with the routine the request inside it. One
  // frame is allowed for this before the counts are checked.
  world.destroy(object);
  EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  EXPECT_EQ(web->active_count(), 0U);
  EXPECT_EQ(world.routine_count(), 0U);
  // Further polls give a late completion the chance to show up as a trace line.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  }
  EXPECT_TRUE(http.empty());  // a dropped request never completes
}

TEST_F(WebTest, ARequestDroppedDuringItsNameLookupIsCleanedUp) {
  {
    // The block ends the request straight after its start, with no frame in between, so the count
    // has to fall in the destructor and not in some later poll.
    WebRequest request("http://glidelane-lookup.invalid/state.txt");
    request.start(world);
    EXPECT_EQ(web->active_count(), 1U);
  }
  EXPECT_EQ(web->active_count(), 0U);
  EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  EXPECT_TRUE(http.empty());
}

TEST_F(WebTest, AMovedRequestKeepsItsTransfer) {
  TinyHttpServer server({{"/true", webtest::answer(200, "true")}});
  WebRequest first(server.url("/true"));
  first.start(world);
  WebRequest second = std::move(first);
  // Still one: the move neither started a second transfer nor ended the first. From here on the
  // polls must deliver to the new object.
  EXPECT_EQ(web->active_count(), 1U);
  ASSERT_TRUE(run_until([&] { return second.done(); }));
  EXPECT_EQ(second.text(), "true");
  EXPECT_EQ(web->active_count(), 0U);
}

TEST(WebWithoutSystem, ARequestEndsAsANetworkErrorWithAWarning) {
  World world;
  world.log().set_quiet(true);
  WebRequest request("http://127.0.0.1:1/x");
  // With no web system in the world nothing would ever poll this request, so it has to end inside
  // start; the checks follow without a frame.
  request.start(world);
  EXPECT_TRUE(request.is_network_error());
  ASSERT_FALSE(world.log().lines().empty());
  EXPECT_NE(world.log().lines().back().text.find("http://127.0.0.1:1/x"), std::string::npos);
}

TEST(WebShutdown, ARequestThatOutlivesItsSystemEndsAsANetworkError) {
  TinyHttpServer server({{"/slow", webtest::hanging()}});
  // Declared outside the block, so it is still alive when the world and its web system are
  // destroyed. It must then be ended, not left pending.
  WebRequest request(server.url("/slow"));
  {
    World world;
    world.add_system(std::make_unique<WebSystem>(world));
    request.start(world);
    world.system<WebSystem>()->poll();
  }
  EXPECT_TRUE(request.is_network_error());
}

/// Small limits, so that a body of a few hundred kilobytes shows how they work.
class WebLimitsTest : public WebTest {
 protected:
  static constexpr std::size_t kPerPoll = 32 * 1024;
  // One network read can hand over this much in a single piece.
  static constexpr std::size_t kOneRead = 16 * 1024;
  // The first value caps the whole body at 262144 bytes, and the second bounds what one poll hands
  // over.
  WebLimitsTest() : WebTest(WebSystemOptions{256 * 1024, kPerPoll}) {}
};

std::string pattern_of(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // The i / 977 term shifts the letters by one every 977 bytes. Index 976 gives 's' and index
    // 977 gives 'y', where the plain cycle would give 'x'. A plain 26-letter cycle would hide a
    // piece lost or repeated in a multiple of 26 bytes.
    s[i] = static_cast<char>('a' + (i * 31 + i / 977) % 26);
  }
  return s;
}

TEST_F(WebLimitsTest, ALargeBodyArrivesInBoundedPiecesOverSeveralFrames) {
  const std::string big = pattern_of(200 * 1024);
  TinyHttpServer server({{"/big", webtest::answer(200, big)}, {"/big-unsized", webtest::unsized(big)}});
  for (const char* target : {"/big", "/big-unsized"}) {
    SCOPED_TRACE(target);
    WebRequest request(server.url(target));
    request.start(world);
    std::size_t before = 0;
    std::size_t largest_step = 0;
    int frames_with_data = 0;
    ASSERT_TRUE(run_until([&] {
      // This runs once after each frame, so the growth since the last call is what a single poll
      // delivered.
      const std::size_t now = request.text().size();
      largest_step = std::max(largest_step, now - before);
      frames_with_data += now > before ? 1 : 0;
      before = now;
      return request.done();
    }));
    EXPECT_EQ(request.outcome(), WebOutcome::Body);
    EXPECT_TRUE(request.text() == big);
    // A poll just below its limit can still take one whole read, so the bound is 32768 + 16384 =
    // 49152 bytes.
    EXPECT_LE(largest_step, kPerPoll + kOneRead);
    // 204800 / 49152 rounds down to 4, so the body must be spread over at least four frames.
    EXPECT_GE(frames_with_data, static_cast<int>(big.size() / (kPerPoll + kOneRead)));
  }
}

TEST_F(WebLimitsTest, AnAnswerOverTheCapArrivesCutNotFailed) {
  constexpr std::size_t kCap = 256 * 1024;
  const std::string huge = pattern_of(300 * 1024);
  // Exactly at the cap, to show that the limit is inclusive: 262144 bytes arrive whole and without
  // a warning.
  const std::string exact = pattern_of(kCap);
  TinyHttpServer server({{"/sized", webtest::answer(200, huge)},
                         {"/unsized", webtest::unsized(huge)},
                         {"/missing", webtest::answer(404, huge)},
                         {"/exact", webtest::unsized(exact)}});
  struct Case {
    const char* target;
    WebOutcome outcome;
    long status;
    bool truncated;
  };
  // A Content-Length over the cap is refused before any body byte; a body without one is cut
  // where it crosses the cap. Either way the server answered, and its status stands.
  const Case cases[] = {
      {"/sized", WebOutcome::Body, 200, true},
      {"/unsized", WebOutcome::Body, 200, true},
      {"/missing", WebOutcome::HttpError, 404, true},
      {"/exact", WebOutcome::Body, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The log grows over all cases, so each one is measured against its own starting count.
    const std::size_t lines_before = world.log().lines().size();
    WebRequest request(server.url(c.target));
    request.start(world);
    ASSERT_TRUE(run_until([&] { return request.done(); }));
    EXPECT_EQ(request.outcome(), c.outcome);
    EXPECT_EQ(request.status(), c.status);
    EXPECT_EQ(request.truncated(), c.truncated);
    if (c.truncated) {
      EXPECT_NE(request.error().find("longer than 262144 bytes"), std::string::npos) << request.error();
      EXPECT_LE(request.text().size(), kCap);
      // Comparing with a prefix of equal length works for any cut, including an empty text when
      // the length header alone led to the refusal.
      EXPECT_EQ(request.text(), huge.substr(0, request.text().size())) << "what is kept is the answer's start";
      ASSERT_EQ(world.log().lines().size(), lines_before + 1);
      EXPECT_NE(world.log().lines().back().text.find(server.url(c.target)), std::string::npos);
    } else {
      EXPECT_TRUE(request.text() == exact);
      EXPECT_TRUE(request.error().empty());
      EXPECT_EQ(world.log().lines().size(), lines_before);
    }
    const nlohmann::json* line = http_line(server.url(c.target));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ((*line)["outcome"], outcome_name(c.outcome));
  }
}

/// A short total time-out, so that a server that keeps a transfer alive shows it.
class WebTimeoutTest : public WebTest {
 protected:
  // The full trickle would take 200 × 20 ms = 4 s, so at 300 ms only some 15 of its bytes can have
  // arrived.
  WebTimeoutTest() : WebTest(WebSystemOptions{.total_timeout = std::chrono::milliseconds(300)}) {}
};

TEST_F(WebTimeoutTest, ATransferStillRunningAtTheTotalTimeOutEndsAsANetworkError) {
  // A byte every 20 ms is far above the stall limit's rate, so only the total time-out ends it.
  TinyHttpServer server({{"/trickle", webtest::trickling(std::string(200, 't'), 20)},
                         {"/silent", webtest::hanging()},
                         {"/quick", webtest::answer(200, "true")}});
  struct Case {
    const char* target;
    WebOutcome outcome;
  };
  const Case cases[] = {
      {"/trickle", WebOutcome::NetworkError},
      {"/silent", WebOutcome::NetworkError},
      {"/quick", WebOutcome::Body},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Fetcher& f = fetch(server.url(c.target));
    ASSERT_TRUE(run_until([&] { return f.finished; }));
    EXPECT_EQ(f.outcome, c.outcome);
    if (c.outcome == WebOutcome::NetworkError) {
      EXPECT_NE(f.error.find("timed out"), std::string::npos) << f.error;
      EXPECT_LT(f.body.size(), 200U) << "the trickle was cut off before its end";
    } else {
      EXPECT_EQ(f.body, "true");
    }
  }
  EXPECT_EQ(web->active_count(), 0U);
}

/// Sends its request from its start-up, as the game's activation check does.
class StartUpFetcher final : public Component {
 public:
  static constexpr const char* kTypeName = "StartUpFetcher";

  void start() override { start_routine(fetch()); }
  Routine fetch() {
    // The URL is read when the routine starts, not when the component is added, so a test may set
    // it in between.
    WebRequest request(url);
    co_await request.send();
    finished = true;
    body = request.text();
    resumed_frame = world().time().frame();
  }

  std::string url;
  bool finished = false;
  std::string body;
  std::uint64_t resumed_frame = 0;
};

TEST(WebFrames, AnAnswerIsHandedOverNoEarlierThanTheFrameAfterItsRequest) {
  TinyHttpServer server({{"/true", webtest::answer(200, "true")}});
  World world;
  world.log().set_quiet(true);
  WebSystem& web = world.add_system(std::make_unique<WebSystem>(world));
  FrameLoop loop(world);
  // The request goes out in the first frame's start-ups, before its clock phase: give the server
  // every chance to have answered before that frame's poll.
  loop.on(FramePhase::Clock, [&](double) {
    // Holds the first frame's clock phase until the server has seen the request. In later frames
    // the loop ends at once and only the pause below remains.
    for (int i = 0; i < 2500 && server.requests().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  // Registered second so that it runs after the waiting handler; polling first would not give the
  // answer time to arrive in the same frame.
  loop.on(FramePhase::Clock, [&](double) { web.poll(); });
  StartUpFetcher& f = world.create_object("fetcher").add_component<StartUpFetcher>();
  f.url = server.url("/true");
  EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  ASSERT_EQ(server.requests().size(), 1U);
  EXPECT_FALSE(f.finished) << "answered in the frame that sent it";
  // Each frame sleeps 50 ms in the waiting handler, so 100 frames allow about 5 s.
  for (int i = 0; i < 100 && !f.finished; ++i) {
    EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  }
  ASSERT_TRUE(f.finished);
  EXPECT_EQ(f.body, "true");
  EXPECT_EQ(f.resumed_frame, 2U) << "and handed over in the next one";
}

}  // namespace
}  // namespace glide::platform
