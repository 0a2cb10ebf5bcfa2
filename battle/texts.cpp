#include "battle/texts.h"

#include <array>

#include "platform/core/world.h"

namespace {

// The English column is exactly what an English system shows; a Korean player reads the other.
constexpr std::array kTable{
    // The menu.
    TextRow{"Your name", "이름 입력"},
    TextRow{"LEVEL", "레벨"},
    TextRow{"Tilefall", "타일폴"},
    TextRow{"START", "시작"},
    TextRow{"Skins", "스킨"},
    TextRow{"Shop", "상점"},
    TextRow{"More games", "더 많은 게임"},
    TextRow{"Settings", "설정"},
    TextRow{"Sound", "사운드"},
    TextRow{"Vibration", "진동"},
    TextRow{"ON", "켜짐"},
    TextRow{"OFF", "꺼짐"},
    TextRow{"Website", "웹사이트"},
    TextRow{"Privacy", "개인정보"},
    TextRow{"Close", "닫기"},
    TextRow{"Quit Tilefall?", "타일폴을 종료할까요?"},
    TextRow{"Quit", "종료"},
    TextRow{"Stay", "계속하기"},
    TextRow{"Coming soon!", "곧 만나요!"},
    TextRow{"Could not open the page", "페이지를 열 수 없어요"},
    // The battle.
    TextRow{"Drag to move", "드래그해서 이동"},
    TextRow{"Ready", "준비"},
    TextRow{"Go!", "시작!"},
    TextRow{"You", "나"},
    TextRow{"left", "남음"},
    TextRow{"You Killed", "처치!"},
    TextRow{"Defeated !", "쓰러짐!"},
    TextRow{"Paused", "일시 정지"},
    TextRow{"Tap to continue", "탭해서 계속하기"},
    // What a pickup says over its taker ("+1" reads alike in both).
    TextRow{"Faster", "더 빠르게"},
    TextRow{"Multishot", "멀티샷"},
    // The end of the battle.
    TextRow{"Victory!", "승리!"},
    TextRow{"Winner!", "우승!"},
    TextRow{"Continue", "계속"},
    TextRow{"Defeat", "패배"},
    TextRow{"Your place", "나의 순위"},
    TextRow{"Retry", "다시 하기"},
    TextRow{"Ranking in", "순위 공개까지"},
    TextRow{"No thanks", "괜찮아요"},
    // A placing's ending after its number: "1st" in English, "1위" in Korean.
    TextRow{"st", "위"},
    TextRow{"nd", "위"},
    TextRow{"rd", "위"},
    TextRow{"th", "위"},
};

}  // namespace

Texts::Texts(std::string_view language) : korean_(language == "Korean") {}

Texts Texts::Of(const platform::World& world) { return Texts(world.language()); }

std::span<const TextRow> Texts::Table() { return kTable; }

std::string_view Texts::Word(std::string_view english) const {
  if (!korean_) return english;
  for (const TextRow& row : kTable)
    if (row.english == english) return row.korean;
  return english;
}

std::string Texts::Say(std::string_view english) const {
  if (!korean_) return std::string(english);
  // Tags ("<color=#ff0000>") are copied; each run of words between them is one row's English.
  std::string out;
  std::size_t at = 0;
  while (at < english.size()) {
    if (english[at] == '<') {
      const std::size_t close = english.find('>', at);
      if (close != std::string_view::npos) {
        out += english.substr(at, close - at + 1);
        at = close + 1;
        continue;
      }
    }
    const std::size_t next = english.find('<', at + 1);
    const std::size_t end = next == std::string_view::npos ? english.size() : next;
    out += Word(english.substr(at, end - at));
    at = end;
  }
  return out;
}

std::string Texts::Placing(int placing) const {
  // Only 1, 2 and 3 take their own ending; 11, 12, 21 and anything at or below 0 take "th".
  const char* suffix = placing == 1 ? "st" : placing == 2 ? "nd" : placing == 3 ? "rd" : "th";
  return std::to_string(placing) + std::string(Word(suffix));
}
