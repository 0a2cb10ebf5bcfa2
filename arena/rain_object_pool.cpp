#include "arena/rain_object_pool.h"

#include "arena/rain_script.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

void RainObjectPool::on_created() {
  Instance.set(this);
  Initalize(RainCount);
}

void RainObjectPool::Initalize(int initCount) {
  for (int i = 0; i < initCount; ++i) {
    RainScript* drop = CreateNewObject();
    if (!drop) return;  // a broken template gives the same answer every time
    poolingObjectQueue.emplace_back(drop);
  }
}

RainScript* RainObjectPool::CreateNewObject() {
  platform::GameObject* obj = world().spawn(poolingObjectPrefab);
  if (!obj) return nullptr;
  auto* drop = obj->get<RainScript>();
  if (!drop) {
    platform::log_error("RainObjectPool: the drop template '{}' has no RainScript",
                        poolingObjectPrefab ? poolingObjectPrefab->name : std::string("(none)"));
    world().destroy(obj);
    return nullptr;
  }
  obj->set_shown(false);
  obj->set_parent(&object());
  // An empty colour list leaves the template's own colour on the drop.
  if (!colors.empty()) drop->rainColor = colors[world().random().range(0, static_cast<int>(colors.size()))];
  return drop;
}

RainScript* RainObjectPool::GetObject(platform::World& world) {
  RainObjectPool* pool = Instance.in(world);
  if (!pool) {
    platform::log_warning("RainObjectPool: GetObject with no pool in the scene");
    return nullptr;
  }
  // Skip drops that were destroyed while they waited in the queue.
  while (!pool->poolingObjectQueue.empty()) {
    RainScript* drop = pool->poolingObjectQueue.front().get();
    pool->poolingObjectQueue.pop_front();
    if (!drop || drop->object().destroying()) continue;
    drop->object().set_parent(nullptr);
    drop->object().set_shown(true);
    return drop;
  }
  RainScript* drop = pool->CreateNewObject();
  if (!drop) return nullptr;
  drop->object().set_shown(true);
  drop->object().set_parent(nullptr);
  return drop;
}

void RainObjectPool::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, poolingObjectPrefab);
  // Tools see the queue as a list, front first; a list they write back becomes the queue.
  std::vector<platform::Handle<RainScript>> queue(poolingObjectQueue.begin(), poolingObjectQueue.end());
  v.field("poolingObjectQueue", queue);
  poolingObjectQueue.assign(queue.begin(), queue.end());
  TILEFALL_FIELD(v, RainCount);
  TILEFALL_FIELD(v, colors);
  v.method("GetObject", [this](const platform::MethodCall&) { GetObject(world()); });
  v.method("Initalize", [this](const platform::MethodCall& c) { Initalize(c.integer(0)); });
  v.method("CreateNewObject", [this](const platform::MethodCall&) { CreateNewObject(); });
}
