list(APPEND SWISH_PLAY_SOURCES
  levels/time_cd_block.cpp
)
