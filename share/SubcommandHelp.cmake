# Writes OUT, a help2man include file with a section that holds the --help of
# each subcommand that `CLI --help` lists, so the manual page of the command
# line names every option. The help is turned into the page's own paragraphs
# and option lists, as help2man turns the program's, so that the page fills
# whatever width it is read at. Run at build time: cmake -DCLI=... -DOUT=... -P
cmake_policy(VERSION 3.22)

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

# Help text as the page shows it: troff's escape character and dashes
# written out, a line that would read as a request defused.
function(shown text var)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

set(text "[SUBCOMMANDS]\n")
foreach(word ${words})
    string(STRIP "${word}" sub)
    execute_process(COMMAND ${CLI} ${sub} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${CLI} ${sub} --help failed")
    endif()
    string(APPEND text ".SS \"${sub}\"\n")
    # Line by line: "  NAME  description" starts an entry of a list, a line
    # indented further goes on with the one above, a blank line ends a
    # paragraph, any other line is running text.
    set(rest "${help}")
    set(paragraph_due FALSE)
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n" end)
        if(end EQUAL -1)
            set(line "${rest}")
            set(rest "")
        else()
            string(SUBSTRING "${rest}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${rest}" ${end} -1 rest)
        endif()
        if(line STREQUAL "")
            set(paragraph_due TRUE)
        elseif(line MATCHES "^  ([^ ]+( [^ ]+)*)(  +(.*))?$")
            set(description "${CMAKE_MATCH_4}")
            shown("${CMAKE_MATCH_1}" name)
            string(APPEND text ".TP\n\\fB${name}\\fR\n")
            if(NOT description STREQUAL "")
                shown("${description}" description)
                string(APPEND text "${description}\n")
            endif()
            set(paragraph_due FALSE)
        elseif(line MATCHES "^   ")
            string(STRIP "${line}" line)
            shown("${line}" line)
            string(APPEND text "${line}\n")
        else()
            # The usage line stands apart from the description above it.
            if(paragraph_due OR line MATCHES "^Usage:")
                string(APPEND text ".PP\n")
            endif()
            shown("${line}" line)
            string(APPEND text "${line}\n")
            set(paragraph_due FALSE)
        endif()
    endwhile()
endforeach()
file(WRITE ${OUT} "${text}")
