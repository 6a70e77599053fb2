find_package(nlohmann_json REQUIRED)

set(SWISH_PLAY_SOURCES "")
foreach(dir game modes levels main gamevs progression shop)
  include(${CMAKE_CURRENT_LIST_DIR}/${dir}/sources.cmake)
endforeach()

swish_library(swish_play
  SOURCES ${SWISH_PLAY_SOURCES}
  PUBLIC_LIBS
    swish_game_config swish_game_common swish_game_data swish_game_network swish_game_startup
    swish_engine_core swish_engine_scene swish_engine_time swish_engine_log
    swish_engine_physics swish_engine_anim swish_engine_view swish_engine_ui swish_engine_tween
    swish_engine_input swish_engine_audio swish_engine_platform swish_engine_net
  PRIVATE_LIBS nlohmann_json::nlohmann_json)
