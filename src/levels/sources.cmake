list(APPEND SWISH_PLAY_SOURCES
  levels/level_revive_panel.cpp
  levels/register.cpp
)
