list(APPEND SWISH_PLAY_SOURCES
  shop/ad_controller.cpp
  shop/bplayer_decor.cpp
  shop/register.cpp
)
