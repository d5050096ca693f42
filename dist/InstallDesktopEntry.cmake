# Writes desktop entries from their templates for the prefix being installed to. _entries lists them, each as
# "template|destination under the prefix|mode". The program's path goes into Exec quoted, with the characters that a
# desktop entry's quoting and its value escapes treat specially escaped, so a prefix holding blanks, quotes, dollars,
# backslashes or percent signs still starts it. Nemo reads its actions' Exec the same way: the key file's escapes
# undone, "%%" a percent sign, then the words split as a shell would.
set(_program "${CMAKE_INSTALL_PREFIX}/bin/ravelin")
string(REPLACE "\\" "\\\\" _program "${_program}")
string(REPLACE "\"" "\\\"" _program "${_program}")
string(REPLACE "`" "\\`" _program "${_program}")
string(REPLACE "$" "\\$" _program "${_program}")
# The value escape: every backslash of the quoted word is written twice.
string(REPLACE "\\" "\\\\" _program "${_program}")
string(REPLACE "%" "%%" _program "${_program}")
set(TARNWICK_EXEC "\"${_program}\" %F")

foreach(_item IN LISTS _entries)
    string(REPLACE "|" ";" _item "${_item}")
    list(GET _item 0 _template)
    list(GET _item 1 _destination)
    list(GET _item 2 _mode)
    set(_entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${_destination}")
    message(STATUS "Installing: ${_entry}")
    if(_mode STREQUAL "0755")
        set(_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
        set(_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    configure_file("${_template}" "${_entry}" @ONLY FILE_PERMISSIONS ${_permissions})
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_entry}")
endforeach()
