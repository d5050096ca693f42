# How `cmake --install` lays the product out: the programs, the help pages and the icon in the product folder
# (<prefix>/lib/tarnwick), a link to each program in <prefix>/bin, and at the very end the uninstall log that lists
# every installed file for the uninstaller and the final uninstall step.

# The product folder, relative to the prefix.
set(TARNWICK_PRODUCT_DIR "lib/tarnwick")
# The name the desktop knows the program by: its menu entry, icon and AppStream file are named after it.
set(TARNWICK_APP_ID "example.tarnwick.Tarnwick")

# tarnwick_install_program(target): the program goes into the product folder; <prefix>/bin gets a relative link to
# it, so the installation can be moved as a whole.
function(tarnwick_install_program target)
    install(TARGETS ${target} DESTINATION ${TARNWICK_PRODUCT_DIR})
    set(name $<TARGET_FILE_NAME:${target}>)
    install(CODE "
        set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
        file(CREATE_LINK \"../${TARNWICK_PRODUCT_DIR}/${name}\" \"\${_link}\" SYMBOLIC)
        message(STATUS \"Installing: \${_link} -> ../${TARNWICK_PRODUCT_DIR}/${name}\")
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")
    ")
endfunction()

# tarnwick_install_uninstall_log(): call once, after every other install rule of the project.
function(tarnwick_install_uninstall_log)
    install(CODE "
        set(TARNWICK_PRODUCT_DIR \"${TARNWICK_PRODUCT_DIR}\")
        include(\"${PROJECT_SOURCE_DIR}/cmake/WriteUninstallLog.cmake\")
    ")
endfunction()

# tarnwick_check_links_only(target allowed...): once the whole project is read, fails the configuration when
# `target` links, directly or through any library it links, one of the project's own libraries that is not in
# `allowed`. Libraries from outside the project (Qt, SQLite) are not looked into.
function(tarnwick_check_links_only target)
    # A deferred call reads its arguments when it runs, so they are baked into its text now.
    list(JOIN ARGN " " allowed)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL _tarnwick_check_links_only ${target} ${allowed})")
endfunction()

function(_tarnwick_check_links_only target)
    set(allowed ${ARGN})
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(direct ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(item IN LISTS direct interface)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(NOT TARGET "${item}")
                continue()
            endif()
            get_target_property(imported ${item} IMPORTED)
            if(imported)
                continue()
            endif()
            if(NOT item IN_LIST allowed)
                message(FATAL_ERROR "${target} may link only ${allowed}, but ${current} links ${item}")
            endif()
            list(APPEND pending ${item})
        endforeach()
    endwhile()
endfunction()
