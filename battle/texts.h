// The game's texts in every language it speaks: one table, an English and a Korean column.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform {
class World;
}

/// One text of the interface: the English words players see today and their Korean.
struct TextRow {
  std::string_view english;
  std::string_view korean;
};

/// The interface's words in the world's language. English systems, and every language the game has
/// no column for, read the English column; Korean systems read the Korean one. Words the table
/// does not hold (names typed by the player, bots' nicknames, numbers) pass through unchanged.
///
/// To add a text: append a row {"English words", "Korean words"} to the table in texts.cpp, with
/// the English exactly as the designer values or the code write it; the scenes' label builders
/// (`Label`, `Caption`, `Words`, `ButtonUnder`) say every text they are given through the table,
/// and a behaviour that writes words at run time writes `Texts::Of(world()).Say("Faster")`.
class Texts {
 public:
  /// The texts of `language` ("English", "Korean", ...).
  explicit Texts(std::string_view language);
  /// The texts of the world's language, chosen when the world was set up.
  static Texts Of(const platform::World& world);

  /// Every row, in the table's order.
  static std::span<const TextRow> Table();

  /// Whether this reads the Korean column.
  bool korean() const { return korean_; }
  /// `english` in this language: its row's column, or `english` itself when no row holds it. In
  /// rich text only the words between the markup are looked up, so colour tags stay as they are.
  std::string Say(std::string_view english) const;
  /// A placing as the board and the defeat panel show it: "1st", "2nd", "3rd", "4th" in English.
  std::string Placing(int placing) const;

 private:
  std::string_view Word(std::string_view english) const;
  bool korean_ = false;
};
