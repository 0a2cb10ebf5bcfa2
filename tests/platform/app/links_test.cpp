#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/locale_sdl.h"
#include "platform/app/open_url.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

struct OpenerScope {
  std::vector<std::string> opened;
  OpenerScope() {
    set_log_quiet(true);
    set_url_opener([this](const std::string& u, platform::World*) { opened.push_back(u); return true; });
  }
  ~OpenerScope() { set_url_opener(nullptr); }
};

TEST(Links, OpensOnlyHttpAndHttpsAddresses) {
  const char* accepted[] = {"https://example.com", "http://example.com/a?b=c#d", "HTTPS://Example.com/",
                            "https://example.com:8443/x", "https://[::1]:8080/", "https://스토어.kr/"};
  const char* refused[] = {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "intent://x",
                           "mailto:a@b.c", "https:example.com", "https://", "https:///path", "//example.com",
                           "example.com", "https://exa mple.com", "https://example.com/\n--flag",
                           "https://example.com/\"", " https://example.com", "https://ex;ample.com",
                           "data:text/html,hi", "https://[::1/"};
  OpenerScope scope;
  for (const char* u : accepted) EXPECT_EQ(open_url(u), OpenUrlResult::Opened) << u;
  std::vector<std::string> lines;
  const int id = add_log_listener([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  for (const char* u : refused) EXPECT_EQ(open_url(u), OpenUrlResult::Refused) << u;
  remove_log_listener(id);
  EXPECT_EQ(scope.opened.size(), std::size(accepted));
  EXPECT_EQ(lines.size(), std::size(refused));  // one line per refusal
  for (auto& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos);
}

TEST(Links, AnOpenerThatCannotOpenThePageIsReportedAsAFailureNotAsOpened) {
  set_log_quiet(true);
  std::vector<std::string> asked;
  set_url_opener([&](const std::string& u, platform::World*) {
    asked.push_back(u);
    return false;
  });
  std::vector<std::string> lines;
  const int id = add_log_listener([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  EXPECT_EQ(open_url("https://example.com/tilefall"), OpenUrlResult::Failed);
  EXPECT_EQ(open_url("javascript:alert(1)"), OpenUrlResult::Refused) << "a refused address never reaches the opener";
  remove_log_listener(id);
  set_url_opener(nullptr);
  EXPECT_EQ(asked, std::vector<std::string>{"https://example.com/tilefall"});
  EXPECT_EQ(lines.size(), 2u) << "one line for the failure, one for the refusal";
}

TEST(Links, WithoutXdgOpenOnTheDesktopTheSystemOpenerFailsWithoutAskingSdl) {
  set_log_quiet(true);
  set_url_opener(nullptr);
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  // A folder that holds no xdg-open: nothing on this machine can be launched, let alone a browser.
  setenv("PATH", "/nonexistent-tilefall-path", 1);
  const OpenUrlResult r = open_url("https://example.com/tilefall");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(r, OpenUrlResult::Failed);
}

TEST(Locale, TheLanguageFlagWinsOverTheSystem) {
  EXPECT_EQ(choose_language(std::string("Korean")), "Korean");
  EXPECT_EQ(choose_language(std::string("English")), "English");
  // The system's language differs between machines, so the test asks only for some answer.
  EXPECT_FALSE(choose_language(std::nullopt).empty());
}

TEST(Locale, SdlReadsThePreferredLocaleFromTheEnvironment) {
  // SDL on Linux reads the preferred locales from LANGUAGE / LANG.
  setenv("LANGUAGE", "ko_KR", 1);
  auto lang = system_language_from_sdl();
  // Done before the assertion, which leaves the test on failure and would let the variable leak
  // into later tests.
  unsetenv("LANGUAGE");
  ASSERT_TRUE(lang);
  EXPECT_EQ(*lang, "Korean");
}

}  // namespace
