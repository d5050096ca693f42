# How `cmake --install` lays the product out: the programs, the help pages and the icon in the product folder
# (<prefix>/lib/tarnwick), a link to each program in <prefix>/bin, and at the very end the uninstall log that lists
# every installed file for the uninstaller and the final uninstall step.
#
# Every rule records what it installs, relative to the prefix (tarnwick_install_program, tarnwick_install_files,
# tarnwick_installed): the final uninstall step is built with that list and removes nothing else, whatever a log
# says. Installing a file that no rule recorded fails the installation.

# The product folder, relative to the prefix.
set(TARNWICK_PRODUCT_DIR "lib/tarnwick")
# The name the desktop knows the program by: its menu entry, icon and AppStream file are named after it.
set(TARNWICK_APP_ID "example.tarnwick.Tarnwick")

# tarnwick_install_program(target): the program goes into the product folder; <prefix>/bin gets a relative link to
# it, so the installation can be moved as a whole.
function(tarnwick_install_program target)
    install(TARGETS ${target} DESTINATION ${TARNWICK_PRODUCT_DIR})
    set(name $<TARGET_FILE_NAME:${target}>)
    tarnwick_installed(${TARNWICK_PRODUCT_DIR}/${name} bin/${name})
    install(CODE "
        set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
        file(CREATE_LINK \"../${TARNWICK_PRODUCT_DIR}/${name}\" \"\${_link}\" SYMBOLIC)
        message(STATUS \"Installing: \${_link} -> ../${TARNWICK_PRODUCT_DIR}/${name}\")
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")
    ")
endfunction()

# tarnwick_installed(path...): records paths, relative to the prefix, that a rule of our own (install(CODE), say)
# installs. Generator expressions are allowed.
function(tarnwick_installed)
    set_property(GLOBAL APPEND PROPERTY TARNWICK_INSTALLED_PATHS ${ARGN})
endfunction()

# tarnwick_install_files(DESTINATION folder [RENAME name] FILES file...): install(FILES), recorded.
function(tarnwick_install_files)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "DESTINATION;RENAME" "FILES")
    if(arg_RENAME)
        install(FILES ${arg_FILES} DESTINATION ${arg_DESTINATION} RENAME ${arg_RENAME})
        tarnwick_installed(${arg_DESTINATION}/${arg_RENAME})
        return()
    endif()
    install(FILES ${arg_FILES} DESTINATION ${arg_DESTINATION})
    foreach(file IN LISTS arg_FILES)
        get_filename_component(name "${file}" NAME)
        tarnwick_installed(${arg_DESTINATION}/${name})
    endforeach()
endfunction()

# The installation's own uninstall machinery: the log and the final step. A package leaves it out (its files are the
# package manager's).
set(TARNWICK_SETUP_COMPONENT setup)

# tarnwick_install_uninstall_log(): call once, after every other install rule of the project. Also writes the list
# of installed paths for the final step (InstalledPaths.inc in the build's generated/ folder).
function(tarnwick_install_uninstall_log)
    tarnwick_installed(${TARNWICK_PRODUCT_DIR}/ST5UNST.LOG)
    get_property(paths GLOBAL PROPERTY TARNWICK_INSTALLED_PATHS)
    list(REMOVE_DUPLICATES paths)
    list(JOIN paths "\",\n\"" quoted)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/generated/InstalledPaths.inc CONTENT "\"${quoted}\",\n")
    list(JOIN paths ";" listed)
    install(CODE "
        set(TARNWICK_PRODUCT_DIR \"${TARNWICK_PRODUCT_DIR}\")
        set(TARNWICK_INSTALLED_PATHS \"${listed}\")
        include(\"${PROJECT_SOURCE_DIR}/cmake/WriteUninstallLog.cmake\")
    " COMPONENT ${TARNWICK_SETUP_COMPONENT})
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
