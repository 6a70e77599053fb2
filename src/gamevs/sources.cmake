list(APPEND SWISH_PLAY_SOURCES
  gamevs/ai_agent_arcade.cpp
  gamevs/controller_vs_arcade.cpp
  gamevs/controller_vs_arcade_player.cpp
  gamevs/controller_vs_player.cpp
  gamevs/game_vs_controller.cpp
  gamevs/game_vs_controller_end.cpp
  gamevs/panel_vs_complete.cpp
  gamevs/register.cpp
  gamevs/vs_agent_shooter.cpp
  gamevs/vs_controller.cpp
  gamevs/vs_emoji.cpp
  gamevs/vs_hud.cpp
  gamevs/vs_items.cpp
  gamevs/vs_panels.cpp
  gamevs/vs_player_data.cpp
)
