# Fails when a class of JAR names one of the JDK's invokedynamic bootstraps: each one costs the
# process tens of milliseconds the first time it runs, which the launch would wait for before its
# first frame (string concatenation) or a callback in the middle of a frame (lambdas).
#   cmake -DJAR=file.jar -DFOLDER=scratch -P check_bootstraps.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${JAR} WORKING_DIRECTORY ${FOLDER}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${JAR}")
endif()
file(GLOB_RECURSE classes ${FOLDER}/*.class)
if(NOT classes)
    message(FATAL_ERROR "no classes in ${JAR}")
endif()
set(found "")
foreach(class ${classes})
    file(STRINGS ${class} names REGEX "java/lang/invoke/(StringConcatFactory|LambdaMetafactory)")
    if(names)
        file(RELATIVE_PATH name ${FOLDER} ${class})
        string(REGEX MATCHALL "(StringConcatFactory|LambdaMetafactory)" which "${names}")
        list(REMOVE_DUPLICATES which)
        list(APPEND found "${name} (${which})")
    endif()
endforeach()
if(found)
    string(REPLACE ";" "\n  " found "${found}")
    message(FATAL_ERROR "classes that bootstrap through invokedynamic:\n  ${found}")
endif()
