list(APPEND SWISH_PLAY_SOURCES
  game/aim_meter.cpp
  game/ball.cpp
  game/ball_holder.cpp
  game/basketball_player.cpp
  game/basketball_pole.cpp
  game/court_visuals.cpp
  game/register.cpp
  game/seams/free_throw_stand_in.cpp
  game/shoot_hint.cpp
  game/shooter.cpp
)
