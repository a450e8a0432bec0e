# Runs the runner once and checks what it did; see brisquel_replay_test (app/CMakeLists.txt).
# RUNNER, FOLDER, ARGS, EXPECT_EXIT, EXPECT_STDOUT, EXPECT_STDERR, EXPECT_FILES ('|'-separated).
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" stdout_fragments "${EXPECT_STDOUT}")
string(REPLACE "|" ";" stderr_fragments "${EXPECT_STDERR}")
string(REPLACE "|" ";" files "${EXPECT_FILES}")

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${RUNNER}" ${args}
                WORKING_DIRECTORY "${FOLDER}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                TIMEOUT 300)
file(WRITE "${FOLDER}/stdout.txt" "${out}")
file(WRITE "${FOLDER}/stderr.txt" "${err}")

set(problems "")
if(NOT status STREQUAL "${EXPECT_EXIT}")
    string(APPEND problems "exit status ${status}, expected ${EXPECT_EXIT}\n")
endif()

# Each fragment must appear after the one before it.
function(check_order stream text fragments)
    set(rest "${text}")
    foreach(fragment IN LISTS fragments)
        string(FIND "${rest}" "${fragment}" at)
        if(at EQUAL -1)
            set(problems "${problems}${stream} lacks \"${fragment}\" (in this order)\n" PARENT_SCOPE)
            return()
        endif()
        string(LENGTH "${fragment}" length)
        math(EXPR next "${at} + ${length}")
        string(SUBSTRING "${rest}" ${next} -1 rest)
    endforeach()
endfunction()
check_order("standard output" "${out}" "${stdout_fragments}")
check_order("standard error" "${err}" "${stderr_fragments}")

foreach(file IN LISTS files)
    if(NOT EXISTS "${FOLDER}/${file}")
        string(APPEND problems "no file ${file} in ${FOLDER}\n")
    endif()
endforeach()

if(problems)
    string(LENGTH "${err}" length)
    set(tail "${err}")
    if(length GREATER 4000)
        math(EXPR from "${length} - 4000")
        string(SUBSTRING "${err}" ${from} -1 tail)
    endif()
    message(FATAL_ERROR "${RUNNER} ${args}\n${problems}"
                        "(standard output and error are kept in ${FOLDER})\n"
                        "--- standard error, last part:\n${tail}")
endif()
