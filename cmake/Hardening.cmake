# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its packages with: stack protector, fortified C
# library calls (they need the optimiser, and the sanitizers check the same
# faults better), position-independent executables, and a read-only
# relocation table resolved at start.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
if(NOT QUOTIDOR_SANITIZE AND NOT QUOTIDOR_FUZZ)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)

# No RUNPATH in what is installed: the program finds Qt where the system keeps it.
set(CMAKE_SKIP_INSTALL_RPATH ON)
