/*
 * Each enabling starts a coroutine that waits, then applies SetEnable to enableNext if there is
 * one.
 */
#include "ui/shell/TimeEnable.h"

#include "engine/core/GameObject.h"

void TimeEnable::OnEnable() { StartCoroutine(Later()); }

engine::Routine TimeEnable::Later() {
  co_await engine::WaitForSeconds(time);
  if (enableNext) enableNext->SetActive(SetEnable);
}
