list(APPEND SWISH_PLAY_SOURCES
  shop/ad_controller.cpp
  shop/ad_controller_rewarded.cpp
  shop/bplayer_decor_config.cpp
  shop/bplayer_select.cpp
  shop/pole_colors_config.cpp
  shop/register.cpp
  shop/store_layer_manager.cpp
)
