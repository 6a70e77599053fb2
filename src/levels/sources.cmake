list(APPEND SWISH_PLAY_SOURCES
  levels/city_info.cpp
  levels/earth.cpp
  levels/level_grid_item.cpp
  levels/level_revive_panel.cpp
  levels/levels_layer_manager.cpp
  levels/levels_page_manager.cpp
  levels/register.cpp
  levels/total_star_num.cpp
)
