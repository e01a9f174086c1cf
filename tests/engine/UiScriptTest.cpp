// A script drives the UI through the real pointer path: `click` a control by
// name or label, `expect` what the inspector's "ui" key shows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/Input.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UiScriptCommands.h"
#include "support/TestWorld.h"
#include "UiTestScene.h"

using namespace engine;

namespace {

// Feeds scripts from memory to a ScriptRunner and judges them by exit code and error text. SetUp
// builds the runner on the world, so the world has to exist first, and registers the commands and
// the scene that the scripts load. Run empties both streams beforehand, so they hold the output of
// one script.
class UiScript : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    WorldTest::SetUp();
    RegisterUiScriptCommands();
    testing_support::RegisterUiTestScene();
    runner = std::make_unique<ScriptRunner>(*world);
  }
  int Run(const std::string& script) {
    std::istringstream in(script);
    out.str("");
    err.str("");
    return runner->Run(in, out, err);
  }
  std::unique_ptr<ScriptRunner> runner;
  std::ostringstream out, err;
};

TEST_F(UiScript, ClicksNamedButtonsAndSeesTheirEffect) {
  // A click on Play opens the popup, which covers the button, so OK must come before the click on
  // PlayButton. Label and object name lead to the same control.
  const char* script = R"(load ui-test
wait 0.1
expect /ui/Counter/text "0"
expect /ui/PlayButton/text "Play"
expect /ui/Locked/interactable false
expect /ui/Popup/active false
click Play
expect /ui/Counter/text "1"
expect /ui/Popup/active true
expect /ui/Message/text "Well done!"
click OK
expect /ui/Popup/active false
click PlayButton
expect /ui/Counter/text "2"
)";
  ASSERT_EQ(Run(script), 0) << err.str();
}

TEST_F(UiScript, RefusesToClickWhatAPlayerCouldNot) {
  struct Case {
    const char* steps;
    int exitCode;
    const char* message;
  };
  // Exit code 1 stands for a click that was refused, 2 for a command written without its argument.
  const Case cases[] = {
      {"click Locked", 1, "click Locked: \"Locked\" is not interactable"},
      {"click OK", 1, "click OK: \"OK\" is hidden (\"Popup\" is inactive)"},
      {"click Play\nclick PlayButton", 1, "click PlayButton: \"PlayButton\" is covered by \"Popup\""},
      {"click Nobody", 1, "no control is named or labelled \"Nobody\""},
      {"click", 2, "usage: click NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    Restart();
    // The runner is tied to the world it was given, so it is built again after Restart.
    runner = std::make_unique<ScriptRunner>(*world);
    EXPECT_EQ(Run(std::string("load ui-test\nwait 0.1\n") + c.steps + "\n"), c.exitCode);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

}  // namespace
