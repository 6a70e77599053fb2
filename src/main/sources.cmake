list(APPEND SWISH_PLAY_SOURCES
  main/button_mini_game.cpp
  main/menu_controller.cpp
  main/panel_locked.cpp
)
