list(APPEND SWISH_PLAY_SOURCES
  shop/ad_controller.cpp
  shop/register.cpp
  shop/store_layer_manager.cpp
)
