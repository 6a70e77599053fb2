list(APPEND SWISH_PLAY_SOURCES
  modes/controller_dunk.cpp
)
