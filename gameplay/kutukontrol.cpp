/*
 * Tells the level controller that the load fell when a box touches anything tagged neither kutular
 * nor Player.
 */
#include "gameplay/kutukontrol.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "gameplay/oyunkontrol.h"

void kutukontrol::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.CompareTag("kutular") || collision.CompareTag("Player")) return;
  engine::Log::Line(collision.name());
  if (oyunkontrol::Instance) oyunkontrol::Instance->yukdustu();
}
