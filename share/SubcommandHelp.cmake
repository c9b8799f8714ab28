# Writes OUT, a help2man include file with a section that holds the --help of
# each subcommand that `CLI --help` lists, so the manual page of the command
# line names every option. Run at build time: cmake -DCLI=... -DOUT=... -P
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE top RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} --help failed")
endif()
# The subcommands are the indented words under "Subcommands:".
string(FIND "${top}" "\nSubcommands:\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no subcommands found in the help of ${CLI}")
endif()
string(REGEX REPLACE ".*\nSubcommands:\n" "" listed "${top}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" words "${listed}")
set(text "[SUBCOMMANDS]\n")
foreach(word ${words})
    string(STRIP "${word}" sub)
    execute_process(COMMAND ${CLI} ${sub} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${CLI} ${sub} --help failed")
    endif()
    # Shown as written: troff's escape character and control lines defused.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REPLACE "-" "\\-" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(APPEND text ".SS \"${sub}\"\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${OUT} "${text}")
