#include "results/ranking_check.h"

#include "platform/core/fields.h"

void RankingCheck::UpSort(bool B) {
  ++UpSortCalls;
  LastUpSortVictory = B;
}

void RankingCheck::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, UpSortCalls);
  TILEFALL_FIELD(v, LastUpSortVictory);
  v.method("UpSort", [this](const platform::MethodCall& c) { UpSort(c.boolean(0)); });
}

void RankingCheck::on_created() { instance.claim(this); }
