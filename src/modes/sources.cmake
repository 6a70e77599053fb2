list(APPEND SWISH_PLAY_SOURCES
  modes/game_controller_racks.cpp
)
