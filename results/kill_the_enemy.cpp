#include "results/kill_the_enemy.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace {

/// The rich-text label on the panel's child at `index`, or null.
platform::ui::RichText* LabelOf(platform::Transform& panel, std::size_t index) {
  platform::Transform* child = panel.child(index);
  return child ? child->object().get<platform::ui::RichText>() : nullptr;
}

/// A colour from a driver call: "name" alone, or "name", r, g, b, a.
platform::Color ColourArgument(const platform::MethodCall& c) {
  if (c.size() < 5) return platform::Color::white();
  return {static_cast<float>(c.number(1)), static_cast<float>(c.number(2)), static_cast<float>(c.number(3)),
          static_cast<float>(c.number(4))};
}

}  // namespace

void KilltheEnemy::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, KillPanel);
  TILEFALL_FIELD(v, DefeatPanel);
  TILEFALL_FIELD(v, KillCount);
  TILEFALL_FIELD(v, RankCount);
  TILEFALL_FIELD(v, animator);
  TILEFALL_FIELD(v, KillHeadline);
  TILEFALL_FIELD(v, DefeatHeadline);
  TILEFALL_FIELD(v, NameColor);
  v.method("KilltheEnemyPanel", [this](const platform::MethodCall& c) { KilltheEnemyPanel(c.text(0), ColourArgument(c)); });
  v.method("DeathEnemyPanel", [this](const platform::MethodCall& c) { DeathEnemyPanel(c.text(0), ColourArgument(c)); });
}

void KilltheEnemy::on_created() {
  instance.claim(this);
  animator = object().get<platform::render::Animator>();
}

void KilltheEnemy::KilltheEnemyPanel(const std::string& _ainame, const platform::Color& /*_aiColor*/) {
  if (DefeatPanel) DefeatPanel->object().set_shown(false);
  if (KillPanel) FillPanel(*KillPanel, KillHeadline, _ainame);
  ++KillCount;
  PlayKillAnim();
}

void KilltheEnemy::DeathEnemyPanel(const std::string& _ainame, const platform::Color& /*_aiColor*/) {
  if (DefeatPanel) DefeatPanel->object().set_shown(true);
  if (DefeatPanel) FillPanel(*DefeatPanel, DefeatHeadline, _ainame);
  PlayKillAnim();
}

void KilltheEnemy::FillPanel(platform::Transform& panel, const std::string& headline, const std::string& name) const {
  platform::ui::RichText* headline_label = LabelOf(panel, 0);
  platform::ui::RichText* name_label = LabelOf(panel, 1);
  if (name_label) name_label->color = NameColor;
  if (headline_label) headline_label->text = headline;
  // A nickname is the players' text, never markup: "<color=...>" in it shows as typed.
  if (name_label) name_label->set_literal_text(name);
}

void KilltheEnemy::PlayKillAnim() {
  // An animator added to the object after this component was created still plays the feed.
  if (!animator) animator = object().get<platform::render::Animator>();
  if (animator) animator->set_trigger("KillAnim");
}
