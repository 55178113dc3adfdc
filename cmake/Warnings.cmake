# The warnings for the project's own code: every target built from our
# sources links lindra_warnings. Third-party code (Debian sources built for
# Windows, GoogleTest) is compiled without them.
add_library(lindra_warnings INTERFACE)
target_compile_options(lindra_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
if(LINDRA_WERROR)
  target_compile_options(lindra_warnings INTERFACE -Werror)
endif()
