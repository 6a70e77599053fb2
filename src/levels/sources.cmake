list(APPEND SWISH_PLAY_SOURCES
  levels/level_controller.cpp
  levels/level_controller_flow.cpp
  levels/level_controller_reflect.cpp
  levels/level_controller_revive.cpp
  levels/level_controller_rules.cpp
  levels/level_hud.cpp
  levels/level_revive_panel.cpp
  levels/panel_level_complete.cpp
  levels/panel_level_start.cpp
  levels/register.cpp
  levels/time_cd_block.cpp
)
