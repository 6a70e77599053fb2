list(APPEND SWISH_PLAY_SOURCES
  main/balance_nodes.cpp
  main/counting_number.cpp
  main/register.cpp
  main/text_animate.cpp
  main/transformer.cpp
  main/ui_util.cpp
)
