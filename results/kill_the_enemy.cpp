#include "results/kill_the_enemy.h"

#include "platform/core/fields.h"

void KilltheEnemy::describe(platform::FieldVisitor& v) {
  v.field("KillCount", KillCount);
  v.field("RankCount", RankCount);
}

void KilltheEnemy::on_created() { instance.claim(this); }
