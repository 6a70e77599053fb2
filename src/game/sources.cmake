list(APPEND SWISH_PLAY_SOURCES
  game/adaptive_camera.cpp
  game/aim_meter.cpp
  game/ball.cpp
  game/ball_holder.cpp
  game/basketball_player.cpp
  game/basketball_pole.cpp
  game/court_visuals.cpp
  game/register.cpp
  game/shoot_hint.cpp
  game/shooter.cpp
  game/shot_effects.cpp
)
