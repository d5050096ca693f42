# Runs at the end of `cmake --install`, in the install script's own scope: writes ST5UNST.LOG into the product
# folder, one line `PrivateFile: "<path>"` for every file installed so far (the links in bin/ included) and one for
# the log itself. The paths are the ones the installed programs will see: without DESTDIR, and, when installing in
# place, with the links in the prefix resolved, as the main program finds its own path.
set(_destdir "$ENV{DESTDIR}")
set(_prefix "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/+$" "" _prefix "${_prefix}")
set(_seen_prefix "${_prefix}")
if(_destdir STREQUAL "")
    file(REAL_PATH "${_prefix}/" _seen_prefix)
    string(REGEX REPLACE "/+$" "" _seen_prefix "${_seen_prefix}")
endif()

set(_log "${_destdir}${_prefix}/${TARNWICK_PRODUCT_DIR}/ST5UNST.LOG")
set(_files ${CMAKE_INSTALL_MANIFEST_FILES})
list(REMOVE_DUPLICATES _files)
list(REMOVE_ITEM _files "${_log}")
set(_text "")
foreach(_file IN LISTS _files)
    set(_rest "")
    foreach(_installed_under IN ITEMS "${_destdir}${_prefix}/" "${_prefix}/")
        string(LENGTH "${_installed_under}" _length)
        string(SUBSTRING "${_file}" 0 ${_length} _start)
        if(_start STREQUAL _installed_under)
            string(SUBSTRING "${_file}" ${_length} -1 _rest)
            set(_file "${_seen_prefix}/${_rest}")
            break()
        endif()
    endforeach()
    # The final step removes only the paths it was built with: a file that no rule recorded would stay behind.
    list(FIND TARNWICK_INSTALLED_PATHS "${_rest}" _recorded)
    if(_recorded EQUAL -1)
        message(FATAL_ERROR "${_file} is installed by a rule that does not record it: install it with "
            "tarnwick_install_files or tarnwick_install_program, or record it with tarnwick_installed "
            "(cmake/TarnwickInstall.cmake), so that the final uninstall step removes it")
    endif()
    string(APPEND _text "PrivateFile: \"${_file}\"\n")
endforeach()
string(APPEND _text "PrivateFile: \"${_seen_prefix}/${TARNWICK_PRODUCT_DIR}/ST5UNST.LOG\"\n")

message(STATUS "Installing: ${_log}")
file(WRITE "${_log}" "${_text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_log}")
