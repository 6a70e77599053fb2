list(APPEND SWISH_PLAY_SOURCES
  main/balance_nodes.cpp
  main/button_slide_animation.cpp
  main/count_animation.cpp
  main/counting_number.cpp
  main/draw_panel.cpp
  main/page_view.cpp
  main/page_view_mark.cpp
  main/register.cpp
  main/screen_capture_test.cpp
  main/status_widgets.cpp
  main/text_animate.cpp
  main/text_vertical_gradient.cpp
  main/transformer.cpp
  main/ui_fader.cpp
  main/ui_util.cpp
  main/widgets_demo.cpp
)
