list(APPEND SWISH_PLAY_SOURCES
  shop/ad_controller.cpp
  shop/ad_controller_rewarded.cpp
  shop/bplayer_decal_groups.cpp
  shop/bplayer_decor_config.cpp
  shop/bplayer_decor_items.cpp
  shop/bplayer_decors.cpp
  shop/bplayer_select.cpp
  shop/decor_bus.cpp
  shop/pole_colors_config.cpp
  shop/register.cpp
  shop/rotate_and_look.cpp
  shop/shop_purchase.cpp
  shop/store_layer_manager.cpp
)
