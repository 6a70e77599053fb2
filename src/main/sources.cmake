list(APPEND SWISH_PLAY_SOURCES
  main/balance_nodes.cpp
  main/button_mini_game.cpp
  main/counting_number.cpp
  main/menu_controller.cpp
  main/panel_locked.cpp
  main/register.cpp
  main/text_animate.cpp
  main/transformer.cpp
  main/ui_util.cpp
)
