# Reads packaging/release.env, the release metadata, into the variables of the same names:
# GYRELLE_VERSION (the project's version), GYRELLE_MAINTAINER, GYRELLE_HOMEPAGE and
# GYRELLE_BUGS (empty until a release builder sets them). Included before project(), which
# takes its version from here.
set(release_file ${CMAKE_SOURCE_DIR}/packaging/release.env)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${release_file})
file(STRINGS ${release_file} release_lines)
foreach(line IN LISTS release_lines)
    if(line MATCHES "^[ \t]*(#|$)")
        continue()
    endif()
    # The same rule as packaging/release.bash: a value that shell and CMake read alike.
    if(NOT line MATCHES "^(GYRELLE_[A-Z_]+)=\"([^\"$`\\\\]*)\"$")
        message(FATAL_ERROR "${release_file}: not NAME=\"value\": ${line}")
    endif()
    set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
if(NOT GYRELLE_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "${release_file}: GYRELLE_VERSION is not MAJOR.MINOR.PATCH")
endif()
