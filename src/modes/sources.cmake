list(APPEND SWISH_PLAY_SOURCES
  modes/controller_dunk.cpp
  modes/game_controller_racks.cpp
  modes/mini_court.cpp
)
