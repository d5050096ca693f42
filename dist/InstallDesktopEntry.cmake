# Writes the menu's desktop entry from its template (_template) for the prefix being installed to. The program's
# path goes into Exec quoted, with the characters that a desktop entry's quoting and its value escapes treat
# specially escaped, so a prefix holding blanks, quotes, dollars, backslashes or percent signs still starts it.
set(_program "${CMAKE_INSTALL_PREFIX}/bin/ravelin")
string(REPLACE "\\" "\\\\" _program "${_program}")
string(REPLACE "\"" "\\\"" _program "${_program}")
string(REPLACE "`" "\\`" _program "${_program}")
string(REPLACE "$" "\\$" _program "${_program}")
# The value escape: every backslash of the quoted word is written twice.
string(REPLACE "\\" "\\\\" _program "${_program}")
string(REPLACE "%" "%%" _program "${_program}")
set(TARNWICK_EXEC "\"${_program}\" %F")

set(_entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${TARNWICK_APP_ID}.desktop")
message(STATUS "Installing: ${_entry}")
configure_file("${_template}" "${_entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_entry}")
