# Sounds and music of the game, made during the build by our own synthesizer (tools/synth):
#   build/data/Audio/*.wav   every sound effect (22,050 Hz, 16-bit mono PCM)
#   build/data/MP3/NN.mp3    the ten music tracks, composed as WAV and encoded with LAME
# The target data_audio makes them all.
find_program(LAME_EXECUTABLE lame REQUIRED)

# The synthesizer needs only the WAV writer of the media library, so it is built from that one
# source and does not wait for (or follow every change of) the game's libraries.
file(GLOB vsynth_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
add_executable(vsynth ${vsynth_srcs} ${CMAKE_SOURCE_DIR}/src/media/wav_file.cpp)
target_include_directories(vsynth PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools/synth)
# Always optimised and never instrumented: a sanitizer or debug build would otherwise spend
# minutes making the same music.
target_compile_options(vsynth PRIVATE -O2 -fno-sanitize=all)

set(VELMORA_AUDIO_DIR ${CMAKE_BINARY_DIR}/data/Audio)
set(VELMORA_MP3_DIR ${CMAKE_BINARY_DIR}/data/MP3)
set(VELMORA_MUSIC_WAV_DIR ${CMAKE_BINARY_DIR}/content/music)

# Every sound the game plays; vsynth makes each of them (the media tests check the list).
set(velmora_sounds
  Btn MsgOpen MsgClose MsgDown Eagle1 Eagle2 Eagle3 Eagle4 Eagle5 Eagle6 rain snow Winend OverLost
  Sword1 Sword2 Sword3 Sword4 WarBegin1 WarBegin2 WarBegin3 compelet
  Die1 Die2 Die3 Die4 Die5 Die6 Die7 Die8 Die9 Die10 Bow1 Bow2 Bow3 BMan1 BMan2 Horse1 Horse2
  death1 death2 death3 death4 BigBow1 RockFight1 StoneDown1 StoneDown2 StoneDown3 StoneDown4
  TopStart TopEnd1 TopEnd2 TopEnd3 TopEnd4 TopEnd5 TopEnd6 TopEnd7 TopEnd8 TopEnd9 TopEnd10)
set(velmora_sound_files "")
foreach(name ${velmora_sounds})
  list(APPEND velmora_sound_files ${VELMORA_AUDIO_DIR}/${name}.wav)
endforeach()

add_custom_command(OUTPUT ${velmora_sound_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_AUDIO_DIR}
  COMMAND vsynth sounds ${VELMORA_AUDIO_DIR}
  DEPENDS vsynth
  COMMENT "Synthesizing the sound effects"
  VERBATIM)

set(velmora_music_files "")
foreach(i RANGE 0 9)
  set(track "0${i}")
  set(wav ${VELMORA_MUSIC_WAV_DIR}/${track}.wav)
  set(mp3 ${VELMORA_MP3_DIR}/${track}.mp3)
  add_custom_command(OUTPUT ${mp3} ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MUSIC_WAV_DIR} ${VELMORA_MP3_DIR}
    COMMAND vsynth music ${i} ${wav}
    # 22,050 Hz mono at 64 kbit/s keeps the ten tracks near 8 MB; quality 7 encodes fast.
    COMMAND ${LAME_EXECUTABLE} --quiet --noreplaygain -q 7 -m m -b 64 ${wav} ${mp3}
    DEPENDS vsynth
    COMMENT "Composing music track ${track}"
    VERBATIM)
  list(APPEND velmora_music_files ${mp3})
endforeach()

add_custom_target(data_audio DEPENDS ${velmora_sound_files} ${velmora_music_files})

# The media tests read the generated sounds and music.
if(TARGET test_media)
  add_dependencies(test_media data_audio)
endif()
