list(APPEND SWISH_PLAY_SOURCES
  shop/ad_controller.cpp
)
