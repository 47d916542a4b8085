# The Java bridge's build, included by engine/CMakeLists.txt.
# Desktop: the JDK that javac belongs to (or JAVA_HOME) gives the JNI headers; the engine's own
# Java side (trelix.engine.GameBridge) is compiled into a jar that desktop JVMs get on their class
# path. libjvm is opened at run time, so the engine's programs run and start without a JDK.
# Android: the NDK provides jni.h and SDL provides the JNI environment.
if(ANDROID)
  target_compile_definitions(engine PRIVATE ENGINE_HAVE_JNI=1)
  return()
endif()

find_package(Java COMPONENTS Development)
if(Java_FOUND AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  # Debian installs no default-java link: find the JDK through the javac on PATH.
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" _javac)
  get_filename_component(_jdk "${_javac}" DIRECTORY)
  get_filename_component(JAVA_HOME "${_jdk}" DIRECTORY)
endif()
find_package(JNI COMPONENTS JVM)
if(NOT (Java_FOUND AND JNI_FOUND))
  message(STATUS "Java bridge: no JDK found; Java calls will report that no bridge exists")
  return()
endif()

include(UseJava)
add_jar(engine_java
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/trelix/engine/GameBridge.java
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
get_target_property(ENGINE_JAVA_JAR engine_java JAR_FILE)
set(ENGINE_JAVA_JAR "${ENGINE_JAVA_JAR}" CACHE INTERNAL "the engine's Java side")
add_dependencies(engine engine_java)
target_include_directories(engine SYSTEM PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(engine PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(engine PRIVATE
  ENGINE_HAVE_JNI=1
  ENGINE_JVM_LIBRARY="${JAVA_JVM_LIBRARY}"
  ENGINE_JAVA_JAR="${ENGINE_JAVA_JAR}")
