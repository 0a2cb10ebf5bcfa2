// Two tiny scenes with small components that cover every kind of field, a reference list, methods,
// a button, an input field, a pointer probe and an object that survives scene loads.
//
// "Arena":  GameManager (Profile, survives loads)
//           Player (Gauge, tag "Player")        Bot, Bot (tag "Player": two siblings of one name)
//           Battle (Registry: Targets = Player, Bot, Bot[1])
//           Canvas (TouchProbe) / StartButton (TestButton), NameField (TestField),
//                                 Panel (hidden) / Label (Gauge)
// "Menu":   GameManager (a second Profile, which removes itself), Title
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/options.h"
#include "platform/core/fields.h"
#include "platform/core/instance.h"
#include "platform/core/widget_api.h"
#include "platform/core/world.h"

namespace driver_test {

enum class Mode { Calm = 0, Angry = 1 };

/// Every kind of field, and methods that count, rename, print and fail.
class Gauge : public platform::Component {
  TILEFALL_COMPONENT(Gauge)
 public:
  bool Flag = false;
  int Count = 0;
  float Speed = 1.5f;
  std::string Label = "gauge";
  platform::Vec2 Offset{1, 2};
  platform::Vec3 Spot{1, 2, 3};
  platform::Quat Turn{};
  platform::Color Tint{1, 0, 0, 1};
  platform::LayerMask Hits{};
  platform::TemplateRef Spawned;
  std::vector<int> Ints{1, 2};
  std::vector<float> Floats{0.5f};
  std::vector<std::string> Words{"a"};
  std::vector<platform::Vec3> Points;
  std::vector<platform::Color> Colors;
  platform::ObjectHandle Target;
  Mode Mood = Mode::Calm;

  void describe(platform::FieldVisitor& v) override;
};

/// The battle's registry of combatants; Leave loads "Menu" and then still writes to itself.
class Registry : public platform::Component {
  TILEFALL_COMPONENT(Registry)
 public:
  std::vector<platform::TransformHandle> Targets;
  int Leaves = 0;
  void Leave();
  void describe(platform::FieldVisitor& v) override;
};

/// The profile: survives scene loads, a second copy removes itself, stores the name on creation.
class Profile : public platform::Component {
  TILEFALL_COMPONENT(Profile)
 public:
  static inline platform::Instance<Profile> instance;
  std::string PlayerName = "Guest";
  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
};

/// A button: a press counts, and when asked loads "Menu" and then still writes to itself.
class TestButton : public platform::Component, public platform::Pressable {
  TILEFALL_COMPONENT(TestButton)
 public:
  int Presses = 0;
  bool LoadsMenu = false;
  bool press() override;
  void describe(platform::FieldVisitor& v) override;
};

/// A text input field with a character limit.
class TestField : public platform::Component, public platform::TextEntry {
  TILEFALL_COMPONENT(TestField)
 public:
  std::string Text;
  int CharacterLimit = 8;
  void type_text(std::string_view text) override;
  void describe(platform::FieldVisitor& v) override;
};

/// Writes down every pointer event the frame hands over, as "down 540 960".
class TouchProbe : public platform::Component {
  TILEFALL_COMPONENT(TouchProbe)
 public:
  std::vector<std::string> Seen;
  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
};

/// A world with the two scenes, the "Bullet" template and the layers "Bullet" and "ItemBox". The
/// settings live in `options.settings_dir`, or in memory when it is not given.
std::unique_ptr<platform::World> make_fixture_world(const platform::AppOptions& options);

}  // namespace driver_test
