list(APPEND SWISH_PLAY_SOURCES
  levels/level_controller_racks.cpp
  levels/level_revive_panel.cpp
  levels/register.cpp
  levels/time_cd_block.cpp
)
