/*
 * Shares the first instance to wake through Instance; TakeSingleInstance makes it persistent and
 * destroys later copies.
 */
#include "gameplay/bolumbilgileri.h"

#include "engine/core/engine.h"
#include "engine/core/static_reset.h"

engine::Ref<bolumbilgileri> bolumbilgileri::Instance;

const bool bolumbilgileri::kStaticsRegistered =
    engine::RegisterStaticReset([] { Instance = nullptr; });

void bolumbilgileri::Awake() { gameplay::TakeSingleInstance(*this, Instance); }
